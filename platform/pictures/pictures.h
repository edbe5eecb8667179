// Pictures (PICT version 2), JPEG data in picture handles, and icons.
//
// A picture handle starts with a 16-bit size and the frame rectangle (top,
// left, bottom, right), both in the machine's byte order, the way callers
// read a picture's frame straight from the handle; the opcodes that follow
// are big-endian PICT version 2. Reading also accepts pictures whose size
// and frame are big-endian (picture files from other systems): the byte
// order that gives a valid frame wins, the machine's first.
//
// A handle whose data is JPEG (it starts with FF D8) is a picture too: it is
// drawn through libjpeg-turbo, and its frame is the image size at (0, 0).
//
// Recording: between OpenPicture and ClosePicture, drawing on the current
// port is recorded instead of shown: rectangles and ovals (frame, paint,
// erase, invert, fill), lines, text and CopyBits into the port, with the pen,
// colours and text settings they use.
#pragma once
#include "platform/core/mactypes.h"
#include "platform/graphics/quickdraw.h"

using PicHandle = Handle;

PicHandle OpenPicture(const Rect* picFrame);
void ClosePicture();
void KillPicture(PicHandle pic);

// Draws the picture scaled from its frame into dstRect on the current port.
// A truncated or malformed picture draws nothing; QDError reports it.
void DrawPicture(PicHandle pic, const Rect* dstRect);
OSErr QDError();

// The frame of a picture (or of JPEG data); false when there is none.
bool GetPictureFrame(PicHandle pic, Rect* frame);

// Icons. 'ICON': 32 x 32 bits, drawn in the fore colour on the back colour.
// Colour icons ('cicn'): the resource's pixel map, drawn through its mask.
Handle GetIcon(int16_t iconId);  // a copy of the 'ICON' resource
void PlotIcon(const Rect* r, Handle iconData);
using CIconHandle = Handle;
CIconHandle GetCIcon(int16_t iconId);  // a copy of the 'cicn' resource
void DisposeCIcon(CIconHandle icon);
void PlotCIcon(const Rect* r, CIconHandle icon);
// Draws icon data from memory; false (nothing drawn) when it is malformed.
bool PlotCIconData(const Rect* r, const void* data, size_t size);
