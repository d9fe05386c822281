// Window painting: the direct present from a window's own buffer, the band path, the paint
// bracket around a pass over every window, and the paint statistics.
#include "gadra/paint.h"

#include <x86intrin.h>

#include <algorithm>

#include "base/osapi.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/popup.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "gadra/windows.h"
#include "gadra/wrect.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// The statistics report waits behind a one-byte build switch in read-only data; this system is
// built with it off, so the line is never written.
constexpr char PAINT_REPORT_SWITCH[] = "0";
// The report comes once, after this many counted frames: enough for an average.
constexpr uint64_t PAINT_REPORT_FRAME = 32;

paint_stats stats{};

// A window past the table or a closed one has no handle.
bool open(uint64_t window) { return win_handle(window) != 0; }

// A window that shows straight from its own buffer. A drop-target ring or the drag tooltip is
// drawn only on the band, and a popup menu paints its items only there.
bool shows_directly(uint64_t window) {
  return win_own_buffer(window) != nullptr && widget_is_none(wevent_drop_target()) &&
         win_is_none(popup_tooltip_window()) && win_get(window, WIN_LIB_TYPE) != WTYPE_MENU;
}

bool meets_rows(uint64_t id, uint64_t y, uint64_t y_end) {
  const uint64_t top = widget_get(id, WD_Y);
  return top < y_end && y < top + widget_get(id, WD_H);
}

// What the window holds over the band's rows, after its background.
void paint_content(uint64_t window, uint64_t y, uint64_t y_end) {
  if (win_get(window, WIN_LIB_TYPE) == WTYPE_MENU) {
    popup_paint_menu(window);
  } else if (window == popup_tooltip_window()) {
    popup_paint_tooltip(window);
  } else {
    for (uint64_t id = 0; id < widget_count(); id++) {
      if (widget_get(id, WD_WINDOW) == window && meets_rows(id, y, y_end)) wpaint_widget(id);
    }
  }
}

uint64_t paint_bands(uint64_t window, wrect r) {
  const uint64_t rows = base::surface_band_rows();
  // Without a band (no screen was set up) there is nowhere to paint, and no band would ever end.
  if (rows == 0) return 0;
  const uint64_t w = r.x1 - r.x0;
  uint64_t area = 0;
  for (uint64_t y = r.y0; y < r.y1;) {
    const uint64_t y_end = std::min(y + rows, r.y1);
    base::surface_set_band_origin(y);
    base::surface_set_clip(static_cast<int64_t>(r.x0), static_cast<int64_t>(y),
                           static_cast<int64_t>(r.x1), static_cast<int64_t>(y_end));
    wpaint_window_bg(window, r.x0, y, w, y_end - y);
    paint_content(window, y, y_end);
    base::surface_present_rows(win_handle(window), static_cast<int64_t>(r.x0),
                               static_cast<int64_t>(y), static_cast<int64_t>(w),
                               static_cast<int64_t>(y_end - y));
    area += w * (y_end - y);
    y = y_end;
  }
  return area;
}

uint64_t paint_open_windows() {
  uint64_t area = 0;
  for (uint64_t window = 0; window < WIN_MAX; window++) area += wpaint_window(window);
  return area;
}

void damage_open_windows() {
  for (uint64_t window = 0; window < WIN_MAX; window++) {
    if (open(window)) damage_window(window);
  }
}

void report_stats() {
  char* line = wpaint_trace_line();
  uint64_t n = wpaint_trace_append(line, 0, "gadra: paint");
  n = wpaint_trace_field(line, n, " frames=", stats.frames);
  n = wpaint_trace_field(line, n, " avg_kcyc=", stats.total_cycles / stats.frames / 1000);
  n = wpaint_trace_field(line, n, " max_kcyc=", stats.max_cycles / 1000);
  n = wpaint_trace_field(line, n, " prims=", bridge_rect_ops());
  wpaint_trace_write(line, n);
}

}  // namespace

uint64_t wpaint_window(uint64_t window) {
  if (!open(window)) return 0;
  win_refresh_pos(window);
  wrect rects[DAMAGE_MAX_RECTS];
  const uint64_t n = damage_take(window, rects);
  uint64_t area = 0;
  for (uint64_t i = 0; i < n; i++) {
    area += wpaint_rect(window, rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1);
  }
  return area;
}

uint64_t wpaint_rect(uint64_t window, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  const wrect r{x0, y0, x1, y1};
  if (wrect_empty(r)) return 0;
  if (shows_directly(window)) {
    const int64_t shown = base::osapi_win_update(
        win_handle(window), static_cast<int64_t>(x0), static_cast<int64_t>(y0),
        static_cast<int64_t>(x1 - x0), static_cast<int64_t>(y1 - y0));
    if (!base::sys_is_error(shown)) return wrect_area(r);
  }
  return paint_bands(window, r);
}

uint64_t wpaint_all_windows() {
  wanim_frame_reset();
  theme::role_freeze_for_paint();
  uint64_t area = paint_open_windows();
  if (theme::role_thaw_after_paint()) {
    // Some of this frame went out in the old colours: all of it again, in the new.
    theme::role_freeze_for_paint();
    damage_open_windows();
    area += paint_open_windows();
    theme::role_thaw_after_paint();
  }
  return area;
}

uint64_t wpaint_all() {
  const uint64_t start = __rdtsc();
  const uint64_t area = wpaint_all_windows();
  const uint64_t cycles = __rdtsc() - start;
  if (area == 0) return 0;
  stats.frames++;
  stats.total_cycles += cycles;
  stats.max_cycles = std::max(stats.max_cycles, cycles);
  if (stats.frames == PAINT_REPORT_FRAME && !stats.reported && PAINT_REPORT_SWITCH[0] == '1') {
    stats.reported = true;
    report_stats();
  }
  return area;
}

uint64_t wpaint_repaint_all() {
  damage_open_windows();
  return wpaint_all();
}

paint_stats wpaint_statistics() { return stats; }

}  // namespace gadra
