// PNG snapshots of ports through libpng.
#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/graphics/port_internal.h"
#include "platform/windows/windows.h"

// Reads every pixel through the port's colour lookup and keeps the high byte of each 16-bit
// channel, packed row-major as 0x00RRGGBB. For example, red {0xFFFF, 0, 0} becomes 0xFF0000. A
// null port gives an empty vector.
std::vector<uint32_t> PortPixelsRGB(GrafPtr port) {
  std::vector<uint32_t> out;
  if (!port) return out;
  out.resize(size_t(port->width) * size_t(port->height));
  for (int32_t y = 0; y < port->height; ++y)
    for (int32_t x = 0; x < port->width; ++x) {
      RGBColor c = qd::ColorOf(port, qd::ReadPixel(port, x, y));
      out[size_t(y) * port->width + x] = (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
    }
  return out;
}

OSErr SnapshotPort(GrafPtr port, const char* path) {
  if (!port || !path) return paramErr;
  if (port->width <= 0 || port->height <= 0) return paramErr;
  // The file is closed by the unique_ptr on every return, including the libpng error path below.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "wb"), &std::fclose);
  if (!f) return fnfErr;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return memFullErr;
  png_infop info = png_create_info_struct(png);
  // The pixels and the row buffer are built before setjmp. When libpng jumps back, it returns into
  // a frame where both already exist, and they are destroyed normally on return.
  std::vector<uint32_t> px = PortPixelsRGB(port);
  std::vector<uint8_t> row(size_t(port->width) * 3);
  // libpng reports a write error by jumping back here with a non-zero setjmp result. A missing
  // info struct takes the same cleanup path and also gives ioErr.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ioErr;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, uint32_t(port->width), uint32_t(port->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Each row unpacks 0x00RRGGBB into R, G, B bytes to match the 8-bit RGB header. For example,
  // 0xFF8000 becomes FF 80 00.
  for (int32_t y = 0; y < port->height; ++y) {
    for (int32_t x = 0; x < port->width; ++x) {
      uint32_t v = px[size_t(y) * port->width + x];
      row[size_t(x) * 3] = uint8_t(v >> 16);
      row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(v);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The status comes from the flush. The close happens afterwards, in the unique_ptr.
  return std::fflush(f.get()) == 0 ? noErr : ioErr;
}

OSErr SnapshotWindow(WindowPtr window, const char* path) {
  if (!IsWindow(window)) return paramErr;
  return SnapshotPort(window, path);
}

OSErr ReadPNGPixels(const char* path, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels) {
  if (!path || !width || !height || !pixels) return paramErr;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  // Any failure to open the file or read its header is reported as fnfErr.
  if (!png_image_begin_read_from_file(&img, path)) return fnfErr;
  // Asking for PNG_FORMAT_RGB makes libpng convert whatever the file stores to 3 bytes per pixel.
  // PNG_IMAGE_SIZE depends on the format, so the buffer is sized after it is set.
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&img);
    return ioErr;
  }
  *width = int32_t(img.width);
  *height = int32_t(img.height);
  // Repacks each 3-byte triple into the 0x00RRGGBB form that PortPixelsRGB produces, so the two
  // vectors compare directly.
  pixels->resize(size_t(img.width) * img.height);
  for (size_t i = 0; i < pixels->size(); ++i)
    (*pixels)[i] = (uint32_t(buf[3 * i]) << 16) | (uint32_t(buf[3 * i + 1]) << 8) | buf[3 * i + 2];
  return noErr;
}
