// The compositor and the PNG writer (libpng).
#include "host/compositor.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "host/display.h"
#include "host/log.h"
#include "host/window_stack.h"
#include "host/windows.h"

namespace host {
namespace {

// Keeps the colour bytes and drops the top byte, so the composed screen holds plain 0x00RRGGBB
// words.
constexpr uint32_t RGB_MASK = 0x00FFFFFF;

// The part of a that lies in b; empty (w or h 0) when none does.
host_rect intersect(const host_rect& a, const host_rect& b) {
  // Edges are half-open. A redraw of {100, 1000, 50, 60} against a bar of {0, 1040, 1920, 40}
  // gives x 100..150 and y 1040..1060, so {100, 1040, 50, 20}. The emptiness test must come before
  // the subtractions, which are unsigned and would wrap.
  const uint64_t x0 = std::max(a.x, b.x);
  const uint64_t y0 = std::max(a.y, b.y);
  const uint64_t x1 = std::min(a.x + a.w, b.x + b.w);
  const uint64_t y1 = std::min(a.y + a.h, b.y + b.h);
  if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Does no clipping of its own: r must already lie inside the screen. An empty r draws nothing.
void fill(std::vector<uint32_t>& screen, uint64_t sw, const host_rect& r, uint32_t colour) {
  for (uint64_t y = r.y; y < r.y + r.h; y++) {
    std::fill_n(screen.begin() + static_cast<int64_t>(y * sw + r.x), r.w, colour);
  }
}

void draw_window(std::vector<uint32_t>& screen, uint64_t sw, const host_rect& clip,
                 const host_window& w) {
  // Signed, because a window may start left of or above the screen. With w.x = -30 and a clip from
  // 0, x0 is 0 and the first pixel read is src[30]. A window wholly outside the clip ends with x1
  // <= x0 or y1 <= y0, and no pixel is touched.
  const int64_t x0 = std::max(w.x, static_cast<int64_t>(clip.x));
  const int64_t y0 = std::max(w.y, static_cast<int64_t>(clip.y));
  const int64_t x1 =
      std::min(w.x + static_cast<int64_t>(w.width), static_cast<int64_t>(clip.x + clip.w));
  const int64_t y1 =
      std::min(w.y + static_cast<int64_t>(w.height), static_cast<int64_t>(clip.y + clip.h));
  for (int64_t y = y0; y < y1; y++) {
    const uint32_t* src = &w.surface[static_cast<uint64_t>(y - w.y) * w.width];
    uint32_t* dst = &screen[static_cast<uint64_t>(y) * sw];
    for (int64_t x = x0; x < x1; x++) dst[x] = src[x - w.x] & RGB_MASK;
  }
}

}  // namespace

uint64_t compositor_taskbar_height() {
  // The cap keeps `display_height() - bar` from wrapping in compositor_compose when the scaled
  // strip is taller than the screen.
  return std::min(TASKBAR_HEIGHT * display_scale(), display_height());
}

desktop_part compositor_part_at(int64_t x, int64_t y) {
  const int64_t bar = static_cast<int64_t>(compositor_taskbar_height());
  const int64_t top = static_cast<int64_t>(display_height()) - bar;
  if (y < top || y >= static_cast<int64_t>(display_height()) || x < 0 ||
      x >= static_cast<int64_t>(display_width())) {
    return DESKTOP_BACKGROUND;
  }
  // On a 1080-line screen at scale 1 the strip starts at y 1040: x 0..39 is the start square, x 40
  // onwards the taskbar.
  return x < bar ? DESKTOP_START : DESKTOP_TASKBAR;
}

std::vector<uint32_t> compositor_screen() {
  const uint64_t sw = display_width();
  const uint64_t sh = display_height();
  std::vector<uint32_t> screen(sw * sh);
  compositor_compose(screen, {0, 0, sw, sh});
  return screen;
}

void compositor_compose(std::vector<uint32_t>& screen, host_rect r) {
  const uint64_t sw = display_width();
  const uint64_t sh = display_height();
  const uint64_t bar = compositor_taskbar_height();
  // Cut first, since fill and draw_window index the screen without checks. An empty cut has w 0,
  // so testing w is enough.
  r = intersect(r, {0, 0, sw, sh});
  if (r.w == 0) return;
  // Painted back to front: each later layer overwrites the earlier ones, so the start square must
  // follow the strip, and windows may cover both.
  fill(screen, sw, r, DESKTOP_COLOUR);
  fill(screen, sw, intersect(r, {0, sh - bar, sw, bar}), TASKBAR_COLOUR);
  fill(screen, sw, intersect(r, {0, sh - bar, std::min(bar, sw), bar}), START_COLOUR);
  for (const uint64_t number : stack_drawing_order()) {
    const host_window* w = window_by_number(number);
    if (w && w->open && !w->hidden) draw_window(screen, sw, r, *w);
  }
}

bool png_write_rgb(const char* path, const uint32_t* pixels, uint64_t width, uint64_t height) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Built before setjmp, so that a libpng error jumping back there skips no constructor or
  // destructor.
  std::vector<png_byte> row(width * 3);
  bool ok = false;
  // With no error handlers given, libpng reports a failure by jumping back here with a non-zero
  // value. The block is then skipped, ok stays false and the cleanup below still runs.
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
  // fclose comes first so that the file is closed even after a failed write. It also flushes the
  // last buffered bytes, so a full disk may show only here.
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
