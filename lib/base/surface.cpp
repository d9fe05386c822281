// The display surface record and its operations.
#include "base/surface.h"

#include "base/osapi.h"
#include "base/syscall.h"
#include "base/theme_hook.h"

namespace base {
namespace {

constexpr uint64_t PIXEL_BYTES = 4;
constexpr uint64_t FONT_PX = 15;
constexpr uint64_t MONO_FONT_PX = 16;
constexpr uint64_t ICON_PX = 16;

surface_state state = {};

// A size word of the host: 0 for an error, so that both count as no screen.
uint64_t ask_display(uint64_t sub) {
  const int64_t r = sys_trap3(CALL_DISPLAY, sub, 0, 0);
  return sys_is_error(r) ? 0 : static_cast<uint64_t>(r);
}

// As many whole rows as fit in 1 MiB, but no more than the screen has: width 1920 gives 1048576 /
// 7680 = 136 rows, width 8192 gives 32. Callers rule out width 0 first, since it is the divisor.
uint64_t rows_for(uint64_t width, uint64_t height) {
  const uint64_t rows = BAND_MAX_BYTES / (PIXEL_BYTES * width);
  return rows < height ? rows : height;
}

void* map_band(uint64_t bytes) {
  const int64_t r = mem_map_anon(bytes);
  if (sys_is_error(r) || r == 0) return nullptr;
  return reinterpret_cast<void*>(r);
}

}  // namespace

surface_state& surface_get() { return state; }

int64_t surface_init(bool no_clipboard) {
  // A repeated call changes nothing, so its no_clipboard argument has no effect either.
  if (state.initialised) return 1;
  const uint64_t width = ask_display(DISPLAY_SUB_WIDTH);
  const uint64_t height = ask_display(DISPLAY_SUB_HEIGHT);
  // A failed start keeps no size: the callers that read it before a later start see no screen.
  if (width == 0 || width > SCREEN_MAX_WIDTH || height == 0) return 0;
  const uint64_t rows = rows_for(width, height);
  const uint64_t bytes = rows * width * PIXEL_BYTES;
  void* band = map_band(bytes);
  if (!band) return 0;
  // The record is filled only once the band is mapped, so each failure return above leaves it as
  // it was.
  state.screen_width = width;
  state.screen_height = height;
  state.band_pixels = static_cast<uint32_t*>(band);
  state.band_capacity = bytes;
  state.band_stride = width;
  state.band_rows = rows;
  if (no_clipboard) state.no_clipboard = 1;
  // The size and band are in place here but initialised is still 0, so a size getter called at
  // this point returns the stored size without asking the host again.
  surface_load_theme();
  state.initialised = 1;
  return 1;
}

// After set-up, this read asks the host and may re-size the band. Band pixels, stride, rows and
// origin fetched before the call can therefore be out of date after it.
uint64_t surface_screen_width() {
  if (state.initialised) surface_refresh_size();
  return state.screen_width;
}

uint64_t surface_screen_height() {
  if (state.initialised) surface_refresh_size();
  return state.screen_height;
}

int64_t surface_refresh_size() {
  const uint64_t width = ask_display(DISPLAY_SUB_WIDTH);
  const uint64_t height = ask_display(DISPLAY_SUB_HEIGHT);
  // A failed query keeps the last known size rather than replacing it with 0.
  if (width == 0 || height == 0) return 0;
  if (width == state.screen_width && height == state.screen_height) return 0;
  // The new size is kept even when the band cannot follow (wider than 8192, or no memory):
  // callers lay out for the screen they see, and every band writer bounds itself by the stride.
  state.screen_width = width;
  state.screen_height = height;
  surface_resize_band();
  return 1;
}

void surface_resize_band() {
  const uint64_t width = state.screen_width;
  if (!state.initialised || width == 0 || width > SCREEN_MAX_WIDTH) return;
  const uint64_t rows = rows_for(width, state.screen_height);
  // The first band is mapped to fit its screen exactly, so even a narrower screen can need more:
  // 1920 x 1080 maps 1044480 bytes, while 1024 x 768 needs 256 rows, or 1048576 bytes. Growth goes
  // straight to the maximum, so it happens at most once after a given set-up.
  if (state.band_capacity < rows * width * PIXEL_BYTES) {
    void* band = map_band(BAND_MAX_BYTES);
    // Returning here leaves the old pixels, stride, rows and capacity, which still belong
    // together.
    if (!band) return;
    state.band_pixels = static_cast<uint32_t*>(band);
    state.band_capacity = BAND_MAX_BYTES;
  }
  state.band_stride = width;
  state.band_rows = rows;
  // Pixels drawn with the old stride no longer line up, so the band starts again at window row 0.
  state.band_origin = 0;
}

uint64_t surface_ui_scale() {
  if (state.ui_scale == 0) {
    const uint64_t s = ask_display(DISPLAY_SUB_SCALE);
    // The stored value is 1 to 4 and so never 0, which is what keeps the host from being asked
    // again. An answer of 5 is stored as 1.
    state.ui_scale = (s == 0 || s > UI_SCALE_MAX) ? 1 : s;
  }
  return state.ui_scale;
}

// The three sizes follow the scale: at scale 2 they are 30, 32 and 32 pixels.
uint64_t surface_font_px() { return FONT_PX * surface_ui_scale(); }
uint64_t surface_mono_font_px() { return MONO_FONT_PX * surface_ui_scale(); }
uint64_t surface_icon_px() { return ICON_PX * surface_ui_scale(); }

uint32_t* surface_band_pixels() { return state.band_pixels; }
uint64_t surface_band_stride() { return state.band_stride; }
uint64_t surface_band_rows() { return state.band_rows; }
uint64_t surface_band_origin() { return state.band_origin; }
void surface_set_band_origin(uint64_t row) { state.band_origin = row; }

void surface_set_clip(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  state.clip_x0 = x0;
  state.clip_y0 = y0;
  state.clip_x1 = x1;
  state.clip_y1 = y1;
}
int64_t surface_clip_x0() { return state.clip_x0; }
int64_t surface_clip_y0() { return state.clip_y0; }
int64_t surface_clip_x1() { return state.clip_x1; }
int64_t surface_clip_y1() { return state.clip_y1; }

// The rectangle is in window coordinates, and only its rows are shifted by the band origin. With
// origin 100 and 136 rows, y = 200 and h = 80 start at band row 100, and h is cut to 36.
int64_t surface_present_rows(uint64_t window, int64_t x, int64_t y, int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return 0;
  const int64_t origin = static_cast<int64_t>(state.band_origin);
  const int64_t rows = static_cast<int64_t>(state.band_rows);
  const int64_t stride = static_cast<int64_t>(state.band_stride);
  // A rectangle that begins above the band is not trimmed to fit; nothing is sent.
  if (y < origin) return 0;
  const int64_t r = y - origin;
  if (r >= rows) return 0;
  if (r + h > rows) h = rows - r;
  // The band may be narrower than the screen after a re-size it could not follow: never hand the
  // host columns beyond the stride.
  if (x < 0) {
    // The width gives up the columns left of the window: x = -10 with w = 50 becomes x = 0 with w
    // = 40. The sign test on w further down catches a rectangle that lay wholly outside.
    w += x;
    x = 0;
  }
  if (x >= stride || w <= 0) return 0;
  if (w > stride - x) w = stride - x;
  // This uses the trimmed x and the band row r, whereas the packed position below carries the
  // window row y. The stride is passed too, since w may be less than a full band row.
  const uint32_t* first = state.band_pixels + r * stride + x;
  // The first coordinate goes in the upper half: x = 10 and y = 200 pack to 655560.
  const uint64_t pos = static_cast<uint64_t>(clamp_packed(x) << 16 | clamp_packed(y));
  const uint64_t size = static_cast<uint64_t>(clamp_packed(w) << 16 | clamp_packed(h));
  return sys_trap5(CALL_PRESENT_ROWS, window, pos, size, sys_word(first), state.band_stride);
}

uint64_t surface_head_count() {
  const uint64_t n = ask_display(DISPLAY_SUB_HEAD_COUNT);
  // An error reads as 0 from ask_display, so a host that cannot answer counts as having one head.
  return n == 0 ? 1 : n;
}

int64_t surface_head_field(uint64_t head, uint64_t field) {
  return sys_trap3(CALL_DISPLAY, DISPLAY_SUB_HEAD_FIELD, head, field);
}

int64_t surface_select_head(uint64_t head) {
  // The first argument picks the action: 1 selects the given head, and 0, as in
  // surface_current_head, asks for the current one.
  return sys_trap3(CALL_DISPLAY, DISPLAY_SUB_HEAD, 1, head);
}

uint64_t surface_current_head() {
  const int64_t r = sys_trap3(CALL_DISPLAY, DISPLAY_SUB_HEAD, 0, 0);
  return sys_is_error(r) ? 0 : static_cast<uint64_t>(r);
}

// A host error is negative, so it counts as not valid.
bool surface_head_valid(uint64_t head) { return surface_head_field(head, HEAD_VALID) == 1; }

void surface_set_work_area(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  state.work_x = x;
  state.work_y = y;
  state.work_width = w;
  state.work_height = h;
}
uint64_t surface_work_x() { return state.work_x; }
uint64_t surface_work_y() { return state.work_y; }
uint64_t surface_work_width() {
  // A work width of 0 means none was set, and the whole screen is used. That path may re-size the
  // band, as surface_screen_width does.
  return state.work_width != 0 ? state.work_width : surface_screen_width();
}
uint64_t surface_work_height() {
  return state.work_height != 0 ? state.work_height : surface_screen_height();
}

void surface_set_cursor(uint64_t shape) { sys_trap3(CALL_POINTER_SHAPE, shape, 0, 0); }
void surface_hold_cursor() { state.cursor_held = 1; }
bool surface_cursor_held() { return state.cursor_held != 0; }

void surface_forget_for_tests() { state = surface_state{}; }

}  // namespace base
