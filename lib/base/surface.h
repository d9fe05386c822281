// The display surface: the program's view of the screen (size, UI scale, heads, work area), the
// band framebuffer that windows without their own buffer are painted through, band presenting,
// and the pointer shape.
//
// The band holds whole screen rows of 32-bit pixels 0x00RRGGBB (bit 24 marks pixels that stay
// opaque on translucent windows), never more than 1 MiB; row 0 holds window row `band_origin`.
// The surface is set up once and never torn down; a grown band replaces the old one, which stays
// mapped.
#pragma once

#include <cstdint>

namespace base {

constexpr uint64_t CALL_DISPLAY = 1805;
constexpr uint64_t DISPLAY_SUB_WIDTH = 0;
constexpr uint64_t DISPLAY_SUB_HEIGHT = 1;
constexpr uint64_t DISPLAY_SUB_SCALE = 6;
constexpr uint64_t DISPLAY_SUB_HEAD_COUNT = 7;
constexpr uint64_t DISPLAY_SUB_HEAD_FIELD = 8;
constexpr uint64_t DISPLAY_SUB_HEAD = 9;
constexpr uint64_t CALL_PRESENT_ROWS = 1800;
constexpr uint64_t CALL_POINTER_SHAPE = 1806;

enum head_field : uint64_t { HEAD_X = 0, HEAD_Y = 1, HEAD_WIDTH = 2, HEAD_HEIGHT = 3, HEAD_VALID = 4 };
enum pointer_shape : uint64_t { POINTER_ARROW = 0, POINTER_TEXT = 1, POINTER_HAND = 2, POINTER_COLUMN = 3 };

constexpr uint64_t BAND_MAX_BYTES = 1048576;
// A band row of the widest screen still leaves room for 32 rows in the 1 MiB.
constexpr uint64_t SCREEN_MAX_WIDTH = 8192;
// The UI scale is a whole factor 1..UI_SCALE_MAX, as far as the scene theme's scale goes (4000 per
// mille). A larger answer, 0 or an error reads as 1, from the host and from the theme's scale source.
constexpr uint64_t UI_SCALE_MAX = 4;
// Packed coordinates travel as 16-bit halves of one word; each is held to 0..PACKED_COORD_MAX
// first, so that one half never spills into the other.
constexpr int64_t PACKED_COORD_MAX = 65535;
constexpr int64_t clamp_packed(int64_t v) { return v < 0 ? 0 : v > PACKED_COORD_MAX ? PACKED_COORD_MAX : v; }

// The one process-wide record; every field is a 64-bit word. The band raster reads the clip.
struct surface_state {
  uint32_t* band_pixels;
  uint64_t band_stride;    // pixels per band row: the screen width at the last (re)size
  uint64_t band_rows;
  uint64_t band_capacity;  // bytes mapped
  uint64_t band_origin;    // the window row held by band row 0
  uint64_t screen_width;
  uint64_t screen_height;
  int64_t clip_x0, clip_y0, clip_x1, clip_y1;  // x1 and y1 exclusive
  uint64_t initialised;
  uint64_t no_clipboard;
  uint64_t cursor_held;
  uint64_t ui_scale;       // 0 until first asked
  uint64_t last_shm_fd;    // kept by osapi_shm_create
  uint64_t work_x, work_y, work_width, work_height;
};

// The record itself, for the band raster and the host-service wrappers that keep fields in it.
surface_state& surface_get();

// 1 on success (or when already set up), 0 without a usable screen or without memory for the band.
int64_t surface_init(bool no_clipboard);
uint64_t surface_screen_width();
uint64_t surface_screen_height();
// Re-reads the size; 1 when it changed (the band is then re-sized), else 0.
int64_t surface_refresh_size();
void surface_resize_band();

// Asked once and kept for the life of the process: 1..4.
uint64_t surface_ui_scale();
uint64_t surface_font_px();
uint64_t surface_mono_font_px();
uint64_t surface_icon_px();

uint32_t* surface_band_pixels();
uint64_t surface_band_stride();
uint64_t surface_band_rows();
uint64_t surface_band_origin();
void surface_set_band_origin(uint64_t row);
void surface_set_clip(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
int64_t surface_clip_x0();
int64_t surface_clip_y0();
int64_t surface_clip_x1();
int64_t surface_clip_y1();
// Shows window rows y..y+h-1, columns x..x+w-1, from the band: the host's raw result, or 0 when
// nothing was sent. The rectangle is cut to the rows the band holds and to its stride.
int64_t surface_present_rows(uint64_t window, int64_t x, int64_t y, int64_t w, int64_t h);

uint64_t surface_head_count();
int64_t surface_head_field(uint64_t head, uint64_t field);
int64_t surface_select_head(uint64_t head);
uint64_t surface_current_head();
bool surface_head_valid(uint64_t head);

void surface_set_work_area(uint64_t x, uint64_t y, uint64_t w, uint64_t h);
uint64_t surface_work_x();
uint64_t surface_work_y();
uint64_t surface_work_width();
uint64_t surface_work_height();

void surface_set_cursor(uint64_t shape);
void surface_hold_cursor();
bool surface_cursor_held();

// Tests only: forgets the whole record (a band already mapped stays mapped), so that one test
// program can set the surface up more than once.
void surface_forget_for_tests();

}  // namespace base
