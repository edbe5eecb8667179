// QuickDraw-style drawing on pixel buffers.
//
// A graphics port is a pixel buffer (32-bit RGB or 8-bit indexed) with a
// local coordinate system, a clip and a visible region, a pen, fore and back
// colours and text settings. Every drawing call works on the current port
// (`SetPort`). Rectangles exclude their right and bottom edges; the pen hangs
// below and to the right of its position. Any 16-bit coordinate is accepted:
// drawing is clipped to the buffer, never written outside it, and a rectangle
// whose right is left of its left (or bottom above top) is simply empty.
//
// Regions and polygons are handles (32-bit ids) holding their data, so they
// can be stored in handles and 32-bit fields; a region handle holds a 16-bit
// size, the bounding box, and then the region's rectangles.
#pragma once
#include "platform/core/mactypes.h"
#include "platform/memory/handles.h"

struct GrafPort;
using GrafPtr = GrafPort*;
using CGrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;

using RgnHandle = Handle;
using PolyHandle = Handle;

struct Pattern {
  uint8_t pat[8];
};

struct PenState {
  Point pnLoc;
  Point pnSize;
  int16_t pnMode = 0;
  Pattern pnPat{};
};

// Transfer modes.
enum : int16_t {
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  notSrcCopy = 4,
  notSrcOr = 5,
  notSrcXor = 6,
  notSrcBic = 7,
  patCopy = 8,
  patOr = 9,
  patXor = 10,
  patBic = 11,
  notPatCopy = 12,
  notPatOr = 13,
  notPatXor = 14,
  notPatBic = 15,
};

// Error codes of this family.
enum : OSErr {
  rgnOverflowErr = -147,
  pixmapTooDeepErr = -148,
  cMatchErr = -150,
  noMemForPictPlaybackErr = -145,
  pictInfoVersionErr = -11000,
  pictureDataErr = -11005,
};

// Standard patterns.
extern const Pattern kBlackPat;
extern const Pattern kWhitePat;
extern const Pattern kGrayPat;
extern const Pattern kLtGrayPat;
extern const Pattern kDkGrayPat;

// ---- Rectangle arithmetic -------------------------------------------------
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect(Rect* r, int16_t dh, int16_t dv);
void InsetRect(Rect* r, int16_t dh, int16_t dv);
// Intersection; false (and an all-zero rectangle) when it is empty.
bool SectRect(const Rect* a, const Rect* b, Rect* out);
void UnionRect(const Rect* a, const Rect* b, Rect* out);
bool PtInRect(Point pt, const Rect* r);
bool EqualRect(const Rect* a, const Rect* b);
bool EmptyRect(const Rect* r);
void SetPt(Point* pt, int16_t h, int16_t v);
void AddPt(Point src, Point* dst);
void SubPt(Point src, Point* dst);

// ---- Ports and off-screen worlds -----------------------------------------
void SetPort(GrafPtr port);
void GetPort(GrafPtr* port);
GrafPtr CurrentPort();

// An off-screen world of depth 8 (indexed, the default 8-bit colour table:
// index 0 white, 255 black) or 32 (RGB), covering `bounds` (its top-left is
// the port's origin). Pixels start white.
OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds);
void DisposeGWorld(GWorldPtr world);
void GetGWorld(CGrafPtr* port);
void SetGWorld(CGrafPtr port);

// A 32-bit token for a port, for records that keep a port in a 32-bit field.
// The same port always gives the same token; PortFromToken gives nullptr for
// an unknown token or a port that has been disposed.
uint32_t GetPortToken(GrafPtr port);
GrafPtr PortFromToken(uint32_t token);

void GetPortBounds(GrafPtr port, Rect* r);
int16_t GetPortDepth(GrafPtr port);
// The 256-entry colour table of an 8-bit port (nullptr for 32-bit ports).
const RGBColor* GetPortColorTable(GrafPtr port);

// Moves the local coordinate system so that the top-left of the port
// rectangle becomes (h, v); the clip stays in local coordinates, the visible
// region stays on the same pixels.
void SetOrigin(int16_t h, int16_t v);
void ClipRect(const Rect* r);
void SetClip(RgnHandle rgn);
void GetClip(RgnHandle rgn);
// Drawing anywhere in a port for the length of a scope: the port becomes the
// current one with its whole rectangle as the clip; its clip and pen, and
// the caller's current port, come back at the end.
class WholePortScope {
 public:
  explicit WholePortScope(GrafPtr port);
  ~WholePortScope();
  WholePortScope(const WholePortScope&) = delete;
  WholePortScope& operator=(const WholePortScope&) = delete;

 private:
  GrafPtr saved_ = nullptr;
  RgnHandle clip_ = 0;
  PenState pen_{};
};
// The visible region, in local coordinates.
void SetPortVisibleRegion(GrafPtr port, RgnHandle rgn);
void GetPortVisibleRegion(GrafPtr port, RgnHandle rgn);

// ---- Pen and colours -----------------------------------------------------
void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void LineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);
void GetPen(Point* pt);
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
void PenPat(const Pattern* pat);
void PenNormal();
void HidePen();
void ShowPen();
void GetPenState(PenState* state);
void SetPenState(const PenState* state);
void BackPat(const Pattern* pat);

void RGBForeColor(const RGBColor* c);
void RGBBackColor(const RGBColor* c);
void GetForeColor(RGBColor* c);
void GetBackColor(RGBColor* c);
// Whether colour drawing is available (true unless a test turns it off).
bool HasColorQD();
void SetColorQDAvailable(bool on);

// Pixel access in local coordinates; outside the buffer GetCPixel gives white.
void GetCPixel(int16_t h, int16_t v, RGBColor* c);
void SetCPixel(int16_t h, int16_t v, const RGBColor* c);

// ---- Shapes ----------------------------------------------------------------
// Frame draws the outline with the pen; Paint fills with the pen pattern and
// mode; Erase fills with the background pattern in pattern copy; Invert
// inverts the pixels (twice restores them); Fill paints with a given pattern
// in pattern copy.
void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);

void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern* pat);

void FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void EraseRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void InvertRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void FillRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const Pattern* pat);

// Polygons: OpenPoly starts recording the pen's lines into a new polygon,
// ClosePoly ends it. A polygon handle holds the 16-bit size, the bounding
// box and the points.
PolyHandle OpenPoly();
void ClosePoly();
void KillPoly(PolyHandle poly);
void OffsetPoly(PolyHandle poly, int16_t dh, int16_t dv);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);
void ErasePoly(PolyHandle poly);
void InvertPoly(PolyHandle poly);
void FillPoly(PolyHandle poly, const Pattern* pat);

// Arcs of the oval in r: startAngle in degrees clockwise from 12 o'clock,
// arcAngle the sweep (negative: counter-clockwise); angles are measured
// against the rectangle, so 45 degrees points at its top-right corner.
// FrameArc draws only the curved edge.
void FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void EraseArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void InvertArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void FillArc(const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* pat);

// Patterns from resources: 'PAT ' by id, and entry `index` (from 1) of a
// 'PAT#' list. False (pattern unchanged) when missing.
bool GetPattern(int16_t patID, Pattern* pat);
bool GetIndPattern(Pattern* pat, int16_t patListID, int16_t index);

void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern* pat);

// ---- Regions ---------------------------------------------------------------
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void CopyRgn(RgnHandle src, RgnHandle dst);
void SetEmptyRgn(RgnHandle rgn);
void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom);
void RectRgn(RgnHandle rgn, const Rect* r);
void OvalRgn(RgnHandle rgn, const Rect* r);
void PolyRgn(RgnHandle rgn, PolyHandle poly);
// Region recording: between OpenRgn and CloseRgn the frames of rectangles,
// ovals, rounded rectangles, polygons and regions and the pen's lines draw
// nothing; they become outlines, and the closed region is what they enclose
// (a point is inside when it is enclosed an odd number of times).
void OpenRgn();
void CloseRgn(RgnHandle dst);
void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
// Shrinks (positive) or grows (negative) the region by dh and dv on each side.
void InsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
bool PtInRgn(Point pt, RgnHandle rgn);
bool RectInRgn(const Rect* r, RgnHandle rgn);  // does r touch the region?
bool EqualRgn(RgnHandle a, RgnHandle b);
bool EmptyRgn(RgnHandle rgn);
void GetRegionBounds(RgnHandle rgn, Rect* bounds);

// ---- Moving pixels ---------------------------------------------------------
// Shifts the pixels inside r (clipped) by (dh, dv); the uncovered part is
// erased with the background and stored in updateRgn (when not 0).
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn);
// Copies srcRect of src (its local coordinates) to dstRect of dst, scaling
// when the sizes differ, through dst's clip and visible region and, when not
// 0, maskRgn (dst's local coordinates). Modes srcCopy to notSrcBic.
void CopyBits(GrafPtr src, GrafPtr dst, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn);
