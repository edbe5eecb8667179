// The parameter kinds each command of the module reads, by command number,
// written as the host-side resource file declares them, without var and out
// marks. A command checks them with the host before it reads anything.
#pragma once
#include <cstdint>

// nullptr for a number without a command.
const char* CommandParameterKinds(int32_t command);
