// The compositor and the PNG writer (libpng).
#include "host/compositor.h"

#include <png.h>

#include <cstdio>

#include "host/display.h"
#include "host/log.h"
#include "host/windows.h"

namespace host {
namespace {

void draw_window(std::vector<uint32_t>& screen, uint64_t sw, uint64_t sh, const host_window& w) {
  for (uint64_t row = 0; row < w.height; row++) {
    const int64_t y = w.y + static_cast<int64_t>(row);
    if (y < 0 || static_cast<uint64_t>(y) >= sh) continue;
    for (uint64_t col = 0; col < w.width; col++) {
      const int64_t x = w.x + static_cast<int64_t>(col);
      if (x < 0 || static_cast<uint64_t>(x) >= sw) continue;
      screen[static_cast<uint64_t>(y) * sw + static_cast<uint64_t>(x)] = w.surface[row * w.width + col];
    }
  }
}

}  // namespace

std::vector<uint32_t> compositor_screen() {
  const uint64_t sw = display_width();
  const uint64_t sh = display_height();
  std::vector<uint32_t> screen(sw * sh, DESKTOP_COLOUR);
  const uint64_t bar = sh < TASKBAR_HEIGHT ? sh : TASKBAR_HEIGHT;
  for (uint64_t y = sh - bar; y < sh; y++) {
    for (uint64_t x = 0; x < sw; x++) screen[y * sw + x] = TASKBAR_COLOUR;
  }
  for (uint64_t i = 0; i < MAX_WINDOWS; i++) {
    const host_window* w = window_row(i);
    if (w->handle != 0 && !w->hidden) draw_window(screen, sw, sh, *w);
  }
  return screen;
}

bool png_write_rgb(const char* path, const uint32_t* pixels, uint64_t width, uint64_t height) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(width * 3);
  bool ok = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint64_t y = 0; y < height; y++) {
      for (uint64_t x = 0; x < width; x++) {
        const uint32_t p = pixels[y * width + x];
        row[x * 3] = static_cast<png_byte>(p >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return fclose(f) == 0 && ok;
}

bool compositor_shot(const char* path) {
  const std::vector<uint32_t> screen = compositor_screen();
  const bool ok = png_write_rgb(path, screen.data(), display_width(), display_height());
  if (ok) {
    log("shot %s", path);
  } else {
    log("shot %s failed", path);
  }
  return ok;
}

}  // namespace host
