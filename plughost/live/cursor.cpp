// The pointer's shape over a shown window: the areas under it are asked
// (their cursor event) at each idle time, and the cursor they set is shown:
// the system's arrow, text and wait cursors for those ids, else a cursor
// made from the 16 x 16 picture and mask they set.
#include "plughost/live/live_internal.h"

namespace plughost::live {
namespace {

struct Shown {
  int16_t id = 0;
  Cursor bits{};
  SDL_Cursor* cursor = nullptr;
};

Shown& Current() {
  static Shown shown;
  return shown;
}

bool SameBits(const Cursor& a, const Cursor& b) {
  for (int i = 0; i < 16; ++i)
    if (a.data[i] != b.data[i] || a.mask[i] != b.mask[i]) return false;
  return a.hotSpot.h == b.hotSpot.h && a.hotSpot.v == b.hotSpot.v;
}

SDL_Cursor* Make(int16_t id, const Cursor& c) {
  switch (id) {
    case 0: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    case 1: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    case 4: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    default: break;
  }
  // Both keep a row in two bytes, most significant bit leftmost; a set bit
  // of the data is black, of the mask opaque.
  Uint8 data[32], mask[32];
  for (int i = 0; i < 16; ++i) {
    data[2 * i] = Uint8(c.data[i] >> 8), data[2 * i + 1] = Uint8(c.data[i]);
    mask[2 * i] = Uint8(c.mask[i] >> 8), mask[2 * i + 1] = Uint8(c.mask[i]);
  }
  return SDL_CreateCursor(data, mask, 16, 16, c.hotSpot.h, c.hotSpot.v);
}

}  // namespace

void ShowAreaCursor(LiveWindow& w) {
  if (SDL_GetMouseFocus() != w.sdl || !w.form || !w.form->window) return;  // dialogs have no form
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  int s = S().scale;
  int16_t id = CursorForm(*w.form, Point{static_cast<int16_t>(y / s), static_cast<int16_t>(x / s)});
  const Cursor& bits = CurrentCursor();
  Shown& shown = Current();
  if (shown.cursor && id == shown.id && (id != -1 || SameBits(bits, shown.bits))) return;
  SDL_Cursor* made = Make(id, bits);
  if (!made) return;
  SDL_SetCursor(made);
  if (shown.cursor) SDL_FreeCursor(shown.cursor);
  shown = Shown{id, bits, made};
}

void ReleaseAreaCursor() {
  Shown& shown = Current();
  if (shown.cursor) SDL_FreeCursor(shown.cursor);
  shown = Shown{};
}

}  // namespace plughost::live
