// Text through FreeType and fontconfig.
//
// Mac font names and numbers map to faces from the Debian font packages the
// project installs (fonts-dejavu-core, fonts-liberation2):
//
//   number  name            family used
//   0       Chicago         DejaVu Sans        (the system font)
//   1       (application)   DejaVu Sans        (same as Geneva)
//   2       New York        DejaVu Serif
//   3       Geneva          DejaVu Sans
//   4       Monaco          DejaVu Sans Mono
//   5       Venice          DejaVu Serif
//   6       London          DejaVu Serif
//   7       Athens          DejaVu Serif
//   8       San Francisco   DejaVu Sans
//   9       Toronto         DejaVu Sans
//   11      Cairo           DejaVu Sans
//   12      Los Angeles     DejaVu Sans
//   16      Palatino        DejaVu Serif
//   20      Times           Liberation Serif
//   21      Helvetica       Liberation Sans
//   22      Courier         Liberation Mono
//   23      Symbol          DejaVu Sans
//   24      Mobile          DejaVu Sans
//   1000    Arial           Liberation Sans
//   1001    Times New Roman Liberation Serif
//   1002    Courier New     Liberation Mono
//   1003    Verdana         DejaVu Sans
//   1004    Tahoma          DejaVu Sans
//   1005    MS Sans Serif   DejaVu Sans
//   1006    Lucida Grande   DejaVu Sans
//   1007    Georgia         DejaVu Serif
//   1008    Charcoal        DejaVu Sans
//   1009    Monospace       DejaVu Sans Mono
//
// Names match without regard to case. Bold and italic use the family's own
// bold and italic faces; underline, outline, shadow, condense (one pixel
// less per character) and extend (one more) are drawn. Glyphs are rendered
// with fixed FreeType settings, so a given font file always gives the same
// pixels. Text bytes are Mac Roman.
#pragma once
#include <string>

#include "platform/core/mactypes.h"
#include "platform/graphics/quickdraw.h"

enum : int16_t {
  systemFont = 0,
  applFont = 1,
  newYork = 2,
  geneva = 3,
  monaco = 4,
  venice = 5,
  london = 6,
  athens = 7,
  sanFran = 8,
  toronto = 9,
  cairo = 11,
  losAngeles = 12,
  palatino = 16,
  times = 20,
  helvetica = 21,
  courier = 22,
  symbol = 23,
  mobile = 24,
};

// Style bits.
enum : int16_t {
  normal = 0,
  bold = 1,
  italic = 2,
  underline = 4,
  outline = 8,
  shadow = 16,
  condense = 32,
  extend = 64,
};

// TETextBox justification.
enum : int16_t { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2 };

struct FontInfo {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t widMax = 0;
  int16_t leading = 0;
};

// Font of the current port: number, size in pixels (0 means 12), style,
// transfer mode for text (srcOr unless set).
void TextFont(int16_t font);
void TextSize(int16_t size);
void TextFace(int16_t face);
void TextMode(int16_t mode);
// The text settings of a port (0 for a null port).
int16_t GetPortTextFont(GrafPtr port);
int16_t GetPortTextSize(GrafPtr port);
int16_t GetPortTextFace(GrafPtr port);

// Font number of a name (counted string); 0 when the name is unknown (0 is
// also the system font's number: compare the name with the system font's to
// tell them apart). FindFontNumber says whether the name is known.
void GetFNum(ConstStringPtr name, int16_t* familyID);
bool FindFontNumber(const char* name, int16_t* familyID);
// Name of a font number; empty when unknown.
void GetFontName(int16_t familyID, Str255 name);
// Adds or replaces a font: a number, a name and a font file. A file that
// cannot be loaded makes text in that font use the system font's face.
void RegisterFontFile(int16_t familyID, const char* name, const char* path);
// The font file text in this font and style is drawn with.
std::string FontFileFor(int16_t familyID, int16_t face);

void GetFontInfo(FontInfo* info);
int16_t CharWidth(int16_t ch);
int16_t TextWidth(const void* textBuf, int16_t firstByte, int16_t byteCount);
int16_t StringWidth(ConstStringPtr s);

// Draw at the pen (its v is the baseline) and move the pen by the width.
void DrawChar(int16_t ch);
void DrawText(const void* textBuf, int16_t firstByte, int16_t byteCount);
void DrawString(ConstStringPtr s);

// Erases box and draws the text in it, word-wrapped (CR also ends a line),
// clipped to the box, with the justification given.
void TETextBox(const void* text, int32_t length, const Rect* box, int16_t just);
