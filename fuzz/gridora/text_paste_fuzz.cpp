// Text pasted from the clipboard into a cell entry: the entry's editor takes
// any bytes as they come (control characters, returns, long runs without a
// space), lays them out, draws them and finds offsets and points in them; the
// entry then reads the same text as a number, a date and a time. The first
// byte chooses the decimal character, wrapping and where the paste lands.
#include <cstdlib>
#include <string>

#include "fuzz/drawing_port.h"
#include "gridora/input/entry_values.h"
#include "platform/clipboard/scrap.h"
#include "platform/graphics/quickdraw.h"
#include "platform/text/text.h"
#include "platform/text/textedit.h"

namespace {
GWorldPtr world = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = MakeDrawingPort(Rect{0, 0, 60, 120});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gridora;
  if (size < 1 || size > 40000) return 0;
  const uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  SetPort(world);

  Rect box{4, 4, 56, 116};
  TEPtr te = TENew(&box, &box);
  if (!te) std::abort();
  TESetWrap(options & 1, te);
  TESetText("12.5", 4, te);
  // The paste replaces the whole text, a middle part, or goes at the end.
  switch ((options >> 1) & 3) {
    case 0: TESelectAll(te); break;
    case 1: TESetSelect(1, 3, te); break;
    default: TESetSelect(4, 4, te); break;
  }
  ZeroScrap();
  if (PutScrap(int32_t(text.size()), FourCC("TEXT"), text.data()) != noErr) std::abort();
  TEActivate(te);
  if (TEPaste(te) != !text.empty()) std::abort();
  const std::string& got = TEGetText(te);
  if (got.size() > size_t(te->maxLength) || te->selStart < 0 || te->selEnd > int32_t(got.size())) std::abort();
  TEUpdate(&box, te);
  for (Point p : {Point{0, 0}, Point{30, 60}, Point{200, -50}}) {
    const int32_t at = TEGetOffset(p, te);
    if (at < 0 || at > int32_t(got.size())) std::abort();
    (void)TEGetPoint(at, te);
  }
  TEKey(kDownArrowChar, 0, te);
  TEKey(kEndChar, 0, te);
  TEUndo(te);
  TEDispose(te);

  const uint8_t decimal = (options & 8) ? ',' : '.';
  const double n = EntryNumber(text, decimal);
  (void)EntryInteger(n);
  int16_t day = -1, month = -1, year = -1;
  if (ParseEntryDate(text, &day, &month, &year) &&
      !((day == 0 && month == 0 && year == 0) || (day >= 1 && day <= 31 && month >= 1 && month <= 12)))
    std::abort();
  const int32_t seconds = EntryTimeValue(text);
  (void)EntryTimeText(seconds, options & 16);
  return 0;
}
