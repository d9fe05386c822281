/*
 * Works out where the window belongs and moves it there. launcher_use_head sets the work area that
 * launcher_place_x and launcher_place_y read, so it has to run before a move, as launcher_replace
 * does. The host's own report of the free area, when usable, then overrides the computed place.
 */
#include "launcher/launcher_place.h"

#include "base/host_calls.h"
#include "base/surface.h"
#include "gadra/windows.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "tarn/form/form_life.h"

namespace launcher {

// A screen of 1920 by 1080 gives 125830200. The height must stay below 65536 or it would run into
// the width.
uint64_t launcher_screen_word() {
  return base::surface_screen_width() << 16 | base::surface_screen_height();
}

uint64_t launcher_place_x(uint64_t width) {
  const uint64_t x = base::surface_work_x();
  if (!state().taskbar_centred) return x + LAUNCHER_PLACE_GAP;
  const uint64_t area = base::surface_work_width();
  // The comparison keeps the unsigned difference from wrapping. An area of 1920 at x 0 puts a
  // window of 640 at 640; a window wider than the area starts at its left edge.
  return area > width ? x + (area - width) / 2 : x;
}

// With a bottom of 1080, a taskbar of 48 and a height of 452 the result is 572. Each subtraction
// is checked first because the values are unsigned; without enough room the window goes to 0.
uint64_t launcher_place_y(uint64_t height) {
  const uint64_t bottom = base::surface_work_y() + base::surface_work_height();
  const uint64_t taskbar = state().taskbar_height * base::surface_ui_scale();
  if (bottom <= taskbar) return 0;
  if (bottom - taskbar > height + LAUNCHER_PLACE_GAP) return bottom - taskbar - height - LAUNCHER_PLACE_GAP;
  return 0;
}

void launcher_use_head(uint64_t head) {
  if (base::surface_head_count() <= 1 || !base::surface_head_valid(head)) {
    base::surface_set_work_area(0, 0, 0, 0);
    return;
  }
  const auto field = [head](uint64_t f) { return static_cast<uint64_t>(base::surface_head_field(head, f)); };
  base::surface_set_work_area(field(base::HEAD_X), field(base::HEAD_Y), field(base::HEAD_WIDTH),
                              field(base::HEAD_HEIGHT));
}

void launcher_place_by_host(uint64_t width, uint64_t height) {
  const uint64_t handle = tarn::form_window_handle();
  if (handle == 0) return;
  const int64_t top = gadra::win_os_prop12(handle);
  const int64_t area = gadra::win_os_prop14(handle);
  // A negative property or an empty area leaves the window where it stands, as does an area
  // reaching below the screen.
  if (top < 0 || area <= 0) return;
  const uint64_t bottom = static_cast<uint64_t>(top) + static_cast<uint64_t>(area);
  if (bottom > base::surface_screen_height()) return;
  const uint64_t y = bottom > height + LAUNCHER_PLACE_GAP ? bottom - height - LAUNCHER_PLACE_GAP
                                                          : static_cast<uint64_t>(top);
  gadra::win_os_move(handle, launcher_place_x(width), y);
}

void launcher_move_window() {
  const launcher_state& s = state();
  const uint64_t handle = tarn::form_window_handle();
  if (handle == 0) return;
  // This place stands when the host reports no usable area; otherwise the next call moves the
  // window again.
  gadra::win_os_move(handle, launcher_place_x(s.width), launcher_place_y(s.height));
  launcher_place_by_host(s.width, s.height);
}

void launcher_replace(uint64_t screen) {
  launcher_use_head(state().display_head);
  launcher_move_window();
  launcher_trace("launcher: place scr=");
  launcher_trace_number(static_cast<int64_t>(screen));
  launcher_trace_end();
}

void launcher_hide() {
  launcher_state& s = state();
  if (!s.visible) return;
  tarn::form_set_window_hidden(true);
  s.visible = 0;
  s.closed = 1;
  launcher_trace("launcher: zugemacht");
  launcher_trace_end();
}

}  // namespace launcher
