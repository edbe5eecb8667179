// The plug-in's commands by number. FourDPack hands every command selector
// (3..6 and 8..91) to RunCommand, which finds the command's entry here and
// calls its handler; each handler lives in the file that owns the command.
// Every command the host declares has its entry and its handler.
#pragma once
#include <cstdint>
#include <span>

#include "host/command_args.h"

namespace gridora {

using CommandHandler = void (*)(const CommandCall& c);

struct CommandEntry {
  int16_t number;
  const char* name;    // as the host declares it
  const char* params;  // the parameter kinds it reads, declared so without var and out marks
  CommandHandler run;
};

constexpr int kLastCommand = 91;

// Every command, in number order.
std::span<const CommandEntry> CommandTable();
// The entry of a command number; nullptr for a number without a command.
const CommandEntry* FindCommand(int32_t selector);
// Whether the host passes the parameters a command reads (see
// HostPassesKinds); true for a selector that is no command.
bool HostPassesParameters(int32_t selector);
// Runs the command's handler; a number without a command does nothing.
void RunCommand(int32_t selector, void* params, void* result);

}  // namespace gridora
