// A file fork opened through the platform, closed when it goes out of scope.
#pragma once
#include "platform/files/files.h"

namespace wst {

struct Fork {
  int16_t ref = 0;
  ~Fork() {
    if (ref) FSClose(ref);
  }
  // Closes now and reports the result (a write may fail only at close).
  OSErr Close() {
    const OSErr e = ref ? FSClose(ref) : OSErr(noErr);
    ref = 0;
    return e;
  }
};

}  // namespace wst
