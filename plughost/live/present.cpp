// Uploading the windows' pixels to the screen: only what changed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "plughost/live/live.h"
#include "plughost/live/live_internal.h"

namespace plughost::live {
namespace {

// Copies a band of the port (device rectangle x0..x1, y0..y1) to the window
// surface, magnified by the scale; returns the surface rectangle touched
// (empty when outside a clamped window).
SDL_Rect Blit(SDL_Surface* surf, const uint32_t* px, int stride, int x0, int y0, int x1, int y1, int scale) {
  SDL_Rect r{x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
  r.w = std::min(r.w, surf->w - r.x);
  r.h = std::min(r.h, surf->h - r.y);
  if (r.w <= 0 || r.h <= 0) return SDL_Rect{0, 0, 0, 0};
  if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
  auto* dst = static_cast<uint8_t*>(surf->pixels) + r.y * surf->pitch + r.x * surf->format->BytesPerPixel;
  if (scale == 1) {
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, px + y0 * stride + x0, stride * 4, surf->format->format, dst,
                      surf->pitch);
  } else {
    std::vector<uint32_t> row(static_cast<size_t>(r.w));
    for (int y = 0; y < r.h; ++y) {
      const uint32_t* src = px + (y0 + y / scale) * stride + x0;
      for (int x = 0; x < r.w; ++x) row[static_cast<size_t>(x)] = src[x / scale];
      SDL_ConvertPixels(r.w, 1, SDL_PIXELFORMAT_RGB888, row.data(), r.w * 4, surf->format->format,
                        dst + y * surf->pitch, surf->pitch);
    }
  }
  if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
  return r;
}

// Uploads the pixels that differ from what is on screen, band by band of
// changed rows (each band as wide as its changes).
void Present(LiveWindow& w) {
  if (!StillOpen(w)) return;
  GrafPort* port = w.port;
  int scale = S().scale;
  if (port->width != w.width || port->height != w.height) {
    // The script or an area resized the window.
    w.width = port->width;
    w.height = port->height;
    SDL_SetWindowSize(w.sdl, w.width * scale, w.height * scale);
    w.full = true;
  }
  size_t count = static_cast<size_t>(w.width) * static_cast<size_t>(w.height);
  if (w.shown.size() != count) w.shown.assign(count, 0), w.full = true;
  std::vector<uint32_t> converted;
  const uint32_t* px;
  int stride;
  if (port->depth == 32) {
    px = reinterpret_cast<const uint32_t*>(port->pixels.data());
    stride = port->rowBytes / 4;
  } else {
    converted = PortPixelsRGB(port);
    px = converted.data();
    stride = w.width;
  }
  SDL_Surface* surf = SDL_GetWindowSurface(w.sdl);
  if (!surf) return;
  std::vector<SDL_Rect> rects;
  auto take = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      std::memcpy(&w.shown[static_cast<size_t>(y * w.width + x0)], px + y * stride + x0,
                  static_cast<size_t>(x1 - x0) * 4);
    SDL_Rect r = Blit(surf, px, stride, x0, y0, x1, y1, scale);
    if (r.w > 0) rects.push_back(r);
  };
  if (w.full) {
    if (w.width > 0 && w.height > 0) take(0, 0, w.width, w.height);
    w.full = false;
  } else {
    size_t rowBytes = static_cast<size_t>(w.width) * 4;
    auto changed = [&](int y) {
      return std::memcmp(&w.shown[static_cast<size_t>(y * w.width)], px + y * stride, rowBytes) != 0;
    };
    for (int y = 0; y < w.height;) {
      if (!changed(y)) {
        ++y;
        continue;
      }
      int y0 = y, x0 = w.width, x1 = 0;
      for (; y < w.height && changed(y); ++y) {
        const uint32_t* src = px + y * stride;
        const uint32_t* old = &w.shown[static_cast<size_t>(y * w.width)];
        int a = 0, b = w.width;
        while (a < b && src[a] == old[a]) ++a;
        while (b > a && src[b - 1] == old[b - 1]) --b;
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
      }
      take(x0, y0, x1, y);
    }
  }
  if (!rects.empty()) SDL_UpdateWindowSurfaceRects(w.sdl, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace

void PresentAll() {
  for (auto& w : S().windows)
    if (w->sdl) Present(*w);
}

}  // namespace plughost::live
