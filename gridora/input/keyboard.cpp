#include "gridora/input/keyboard.h"

namespace gridora {

bool KeyboardTakesKey(AreaRecord*, const EventRecord&) { return false; }

}  // namespace gridora
