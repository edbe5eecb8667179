// The plug-in's name and version as the form editor shows them.
#pragma once

namespace gridora {

// Counted strings (Mac Roman).
inline constexpr unsigned char kProductName[] = "\x07gridora";
inline constexpr unsigned char kVersionText[] = "\x04 2.0";
inline constexpr unsigned char kCopyrightText[] = "\x1egridora, the self-drawing grid";

}  // namespace gridora
