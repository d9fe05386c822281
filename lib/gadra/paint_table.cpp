// The table painter: a header band from the text's first line, rows of tab-separated fields cut
// to their columns, and the scroll bar, all inside the widget's rectangle.
#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/icons.h"
#include "gadra/paint_list.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// The header is a row and 4 pixels high; its text stands 3 pixels below its top.
constexpr uint64_t HEADER_EXTRA = 4;
constexpr uint64_t HEADER_TEXT_TOP = 3;
constexpr uint64_t ROWS_INSET = 4;
constexpr uint64_t ROW_TOP = 5;
constexpr uint64_t COLUMN_X = 6;
// A separator stands this far left of the next column; a field stops this far short of its
// column's end.
constexpr uint64_t SEPARATOR_BACK = 4;
constexpr uint64_t FIELD_TRIM = 6;
constexpr uint64_t ROW_BAND_TRIM = 16;

// Where column i starts: the widths before it added up, saturating.
uint64_t column_x(uint64_t id, uint64_t x, uint64_t i) {
  uint64_t at = x + COLUMN_X;
  for (uint64_t k = 0; k < i; ++k) {
    const uint64_t w = wpaint_column_width(id, k);
    at = at + w < at ? ~uint64_t{0} : at + w;
  }
  return at;
}

void draw_header(uint64_t id, const widget_box& b, uint64_t hh, uint64_t inset) {
  const uint64_t columns = widget_get(id, WD_COLUMNS);
  const char* header = wpaint_line_at(wpaint_widget_text(id), 0);
  const uint64_t length = wpaint_line_len(header);
  const uint64_t baseline = b.y + HEADER_TEXT_TOP + wpaint_ascent();
  const uint32_t text = wpaint_role(theme::ROLE_WINDOW_TEXT);
  const uint32_t bg = wpaint_role(theme::ROLE_HEADER_BG);
  const uint32_t border = wpaint_role(theme::ROLE_BORDER);
  for (uint64_t i = 0; i < columns; ++i) {
    if (const char* field = wpaint_field_at(header, length, i)) {
      const uint64_t n = wpaint_field_len(field, length - uint64_t(field - header));
      wpaint_text(tarn::FAMILY_SANS, base::surface_font_px(), column_x(id, b.x, i) + (i ? 0 : inset),
                  baseline, wpaint_column_width(id, i), field, n, text, ALIGN_LEFT);
      wpaint_trace_drawn(widget_get(id, WD_WINDOW), TRACE_TABLE_HEADER, baseline, text, bg, field, n);
    }
    if (i + 1 < columns)
      bridge_vline(sat_sub(column_x(id, b.x, i + 1), SEPARATOR_BACK), b.y + 1, hh, border);
  }
}

void draw_row(uint64_t id, const widget_box& b, uint64_t r, uint64_t ry, uint64_t c, uint64_t inset) {
  const bool current = r == widget_get(id, WD_VALUE);
  uint32_t colour = wpaint_role(theme::ROLE_WINDOW_TEXT);
  if (current || wpaint_sel_test(id, r)) {
    bridge_round_fill_plain(b.x + 1, ry, sat_sub(b.w, ROW_BAND_TRIM), c, wpaint_role(theme::ROLE_SELECT_BG));
    colour = static_cast<uint32_t>(theme::role_select_text_colour());
  }
  const uint64_t s = base::surface_icon_px();
  if (const uint64_t icon = wpaint_row_icon(id, r))
    icon_glyph_draw(icon, int64_t(b.x + COLUMN_X), int64_t(s >= c ? ry + 2 : ry + (c - s) / 2), s, colour);
  const char* line = wpaint_line_at(wpaint_widget_text(id), r + 1);
  const uint64_t length = wpaint_line_len(line);
  const uint64_t px = base::surface_font_px();
  const uint64_t baseline = wpaint_row_baseline(ry, c);
  const uint32_t muted = wpaint_role(theme::ROLE_TEXT_MUTED);
  const uint64_t columns = widget_get(id, WD_COLUMNS);
  for (uint64_t k = 0; k < columns; ++k) {
    const char* field = wpaint_field_at(line, length, k);
    if (!field) break;
    const uint64_t n = wpaint_field_len(field, length - uint64_t(field - line));
    const int64_t limit = int64_t(sat_sub(wpaint_column_width(id, k), FIELD_TRIM));
    const uint64_t shown = tarn::glyph_index_at_x(tarn::FAMILY_SANS, px, field, n, limit);
    tarn::glyph_draw_text(tarn::FAMILY_SANS, px, int64_t(column_x(id, b.x, k) + (k ? 0 : inset)),
                          int64_t(baseline), field, shown, k == 0 || current ? colour : muted);
  }
}

}  // namespace

void wpaint_table(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t c = wpaint_row_height();
  const uint64_t hh = c + HEADER_EXTRA;
  const uint64_t visible = sat_sub(sat_sub(b.h, ROWS_INSET), hh) / c;
  const uint64_t inset = wpaint_table_icon_inset(id);
  const uint64_t first = widget_get(id, WD_FIRST_ROW);
  const uint64_t total = sat_sub(widget_get(id, WD_LINES), 1);

  // Column widths are the program's: their sum may pass the widget, and nothing of the table may
  // reach the widgets beside it.
  {
    const clip_to_box clip(b);

    bridge_round_fill(b.x, b.y, b.w, b.h, wanim_radius(WANIM_PART_TABLE, WANIM_RADIUS_INPUT, b.w, b.h),
                      wpaint_role(theme::ROLE_INPUT_BG), 0, 0);
    bridge_round_fill_plain(b.x + 1, b.y + 1, sat_sub(b.w, 2), hh, wpaint_role(theme::ROLE_HEADER_BG));
    draw_header(id, b, hh, inset);
    bridge_hline(b.x + 1, b.y + hh, sat_sub(b.w, 2), wpaint_role(theme::ROLE_BORDER));
    for (uint64_t j = 0; j < visible; ++j) {
      const uint64_t r = first + j;
      if (r < total) draw_row(id, b, r, b.y + c * (j + 1) + ROW_TOP, c, inset);
  }
  bridge_frame(b.x, b.y, b.w, b.h, wpaint_role(theme::ROLE_BORDER));
  wpaint_scrollbar(sat_sub(b.x + b.w, 1 + wpaint_scrollbar_width()), b.y + c + ROW_TOP,
                   sat_sub(sat_sub(b.h, hh), 2), first, visible, total);
  }
  wpaint_focus_ring(id);
}

}  // namespace gadra
