// The tab strip's painter: faces, the current tab's accent line, centred labels shortened to
// their tab, the row edges and the ring, over the geometry of the width cache.
#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_tabs.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "tarn/text/band_raster.h"
#include "tarn/text/font_set.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// A label keeps 4 pixels free on each side of its tab.
constexpr uint64_t LABEL_MARGIN = 8;

struct tab_box {
  uint64_t i, x, y, w, h;
};

// The trace line of one tab: where it is in the window and on the screen, and its label.
void trace_tab(uint64_t window, const tab_box& t, const char* label, uint64_t length,
               uint64_t shown) {
  if (!wconf_trace_on()) return;
  char* line = wpaint_trace_line();
  uint64_t n = wpaint_trace_field(line, 0, "gadra: tab i=", t.i);
  n = wpaint_trace_field(line, n, " x=", t.x);
  n = wpaint_trace_field(line, n, " y=", t.y);
  n = wpaint_trace_field(line, n, " w=", t.w);
  n = wpaint_trace_field(line, n, " h=", t.h);
  n = wpaint_trace_field(line, n, " ax=", win_get(window, WIN_SCREEN_X) + t.x);
  n = wpaint_trace_field(line, n, " ay=", win_get(window, WIN_SCREEN_Y) + t.y);
  n = wpaint_trace_field(line, n, " nq=", shown);
  n = wpaint_trace_field(line, n, " nv=", length);
  // The label ends at its LF, not at a NUL: copied out, cut where the line would pass its end.
  char text[TRACE_LINE_BYTES] = {};
  std::copy_n(label, std::min(length, TRACE_LINE_BYTES - 1), text);
  n = wpaint_trace_append(line, wpaint_trace_append(line, n, " t="), text);
  wpaint_trace_write(line, n);
}

void draw_tab(uint64_t id, const tab_box& t, const char* label, bool current) {
  const uint32_t face = wpaint_role(current ? theme::ROLE_WINDOW_BG : theme::ROLE_PANEL_BG);
  const uint32_t fg = wpaint_role(current ? theme::ROLE_WINDOW_TEXT : theme::ROLE_TEXT_MUTED);
  const uint32_t border = wpaint_role(theme::ROLE_BORDER);
  bridge_round_fill(t.x, t.y, t.w, t.h, wanim_radius(WANIM_PART_TAB, WANIM_RADIUS_BUTTON, t.w, t.h),
                    face, 0, 0);
  bridge_vline(t.x, t.y, t.h, border);
  if (current) {
    const uint32_t accent = wpaint_role(theme::ROLE_ACCENT);
    bridge_hline(t.x, t.y, t.w, accent);
    bridge_hline(t.x, t.y + 1, t.w, accent);
  } else {
    bridge_hline(t.x, sat_sub(t.y + t.h, 1), t.w, border);
  }

  const uint64_t px = base::surface_font_px();
  const uint64_t length = wpaint_line_len(label);
  const uint64_t cut =
      wpaint_ellipsis(tarn::FAMILY_SANS, px, label, length, sat_sub(t.w, LABEL_MARGIN));
  const char* shown = cut ? wpaint_ellipsis_text() : label;
  const uint64_t shown_len = cut ? cut : length;
  const uint64_t source_shown = cut ? cut - 3 : length;
  const uint64_t baseline = t.y + sat_sub(t.h, wpaint_line_height()) / 2 + wpaint_ascent();
  wpaint_text(tarn::FAMILY_SANS, px, t.x, baseline, t.w, shown, shown_len, fg, ALIGN_CENTRE);
  const uint64_t window = widget_get(id, WD_WINDOW);
  wpaint_trace_drawn_n(window, TRACE_TAB, baseline, fg, face, shown, shown_len, source_shown, length);
  trace_tab(window, t, label, length, source_shown);
}

tab_box tab_of(uint64_t id, uint64_t i, uint64_t rh) {
  return {i, wpaint_tab_x(id, i), wpaint_tab_y(id, i), wpaint_tab_width(id, i), rh};
}

}  // namespace

void wpaint_tab_strip(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t rh = wpaint_tab_row_height(id);
  const uint64_t current = widget_get(id, WD_VALUE);
  const char* text = wpaint_widget_text(id);
  {
    // Tabs held at their least width can pass the strip's right edge.
    const clip_to_box clip(b);
    bridge_round_fill_plain(b.x, b.y, b.w, b.h, wpaint_role(theme::ROLE_PANEL_BG));
    uint64_t count = 0;
    for (; count < TAB_STRIP_MAX_TABS; ++count) {
      const char* label = wpaint_line_at(text, count);
      if (!label) break;
      draw_tab(id, tab_of(id, count, rh), label, count == current);
    }
    const uint64_t rows = wpaint_tab_rows(id);
    for (uint64_t j = 1; j <= rows && count > 0; ++j) {
      const uint64_t last = j < rows ? wpaint_tab_split(id) - 1 : count - 1;
      const uint64_t end = wpaint_tab_x(id, last) + wpaint_tab_width(id, last);
      bridge_hline(end, b.y + rh * j - 1, sat_sub(b.x + b.w, end), wpaint_role(theme::ROLE_BORDER));
    }
  }
  if (current < TAB_STRIP_MAX_TABS) {
    const tab_box t = tab_of(id, current, rh);
    wpaint_focus_ring_at(id, t.x, t.y, t.w, t.h);
  }
  tarn::band_mark_opaque_rect(b.x, b.y, b.w, b.h);
}

}  // namespace gadra
