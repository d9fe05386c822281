// The classic editor widget's painter: field, gutter with line numbers, the lines in view with
// their syntax colours, the current-line tint, the selection, the caret, both scroll bars and the
// focus ring, all inside the widget and the clip it was called under.
#include "gadra/editor_paint.h"

#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/caret.h"
#include "gadra/editor_store.h"
#include "gadra/editor_syntax.h"
#include "gadra/editor_view.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// Rows and columns start 2 pixels inside the frame; the numbers end 6 pixels left of the
// separator.
constexpr uint64_t TEXT_INSET = 2;
constexpr uint64_t NUMBER_GAP = 6;
constexpr uint64_t CARET_W = 2;
// The current line's tint, in eighths of the way from the field's colour to the selection's.
constexpr uint64_t TINT_EIGHTHS = 1;
constexpr uint64_t HTHUMB_MIN = 12;
constexpr uint64_t HTHUMB_INSET = 2;

struct clip {
  int64_t x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  void apply() const { base::surface_set_clip(x0, y0, x1, y1); }
};

clip current_clip() {
  return {base::surface_clip_x0(), base::surface_clip_y0(), base::surface_clip_x1(),
          base::surface_clip_y1()};
}

clip intersect(const clip& c, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return {std::max(c.x0, x0), std::max(c.y0, y0), std::min(c.x1, x1), std::min(c.y1, y1)};
}

// What one paint needs of the widget and its editor.
struct view {
  uint64_t e;
  uint64_t x, y, w, h;
  uint64_t lh, cw, gw, sb, nv, columns;
  uint64_t first_line, first_column, count;
  uint64_t font_px, ascent;
  uint64_t tx() const { return x + gw + TEXT_INSET; }
  uint64_t row_top(uint64_t r) const { return y + TEXT_INSET + r * lh; }
};

void draw_number(const view& v, uint64_t t, uint64_t top, bool cursor_line) {
  char digits[EDITOR_DECIMAL_DIGITS];
  const uint64_t n = editor_format_decimal(t + 1, digits);
  const int64_t left = int64_t(v.x + v.gw) - int64_t(NUMBER_GAP) - int64_t(n * v.cw);
  tarn::glyph_draw_text(tarn::FAMILY_MONO, v.font_px, left, int64_t(top + v.ascent), digits, n,
                        wpaint_role(cursor_line ? theme::ROLE_WINDOW_TEXT : theme::ROLE_TEXT_MUTED));
}

void draw_band(const view& v, uint64_t t, uint64_t top) {
  const editor_set& s = editor_classic();
  uint64_t start = 0, end = 0;
  if (!editor_band_columns(s, v.e, t, &start, &end) || end <= v.first_column) return;
  const uint64_t left = start < v.first_column ? v.tx() : v.tx() + (start - v.first_column) * v.cw;
  const uint64_t right = v.tx() + (end - v.first_column) * v.cw;
  if (right > left) bridge_fill_rect(left, top, right - left, v.lh, wpaint_role(theme::ROLE_SELECT_BG));
}

void draw_tokens(const view& v, uint64_t t, uint64_t top) {
  const editor_set& s = editor_classic();
  const uint8_t* text = editor_row_text(s, v.e, t);
  const uint64_t stop = v.first_column + v.columns + 1;
  const uint32_t selected = static_cast<uint32_t>(theme::role_select_text_colour());
  for (editor_run run = editor_first_run(s, v.e, t);
       run.column < stop && editor_take_run(s, v.e, t, &run); editor_step_run(&run)) {
    const uint32_t colour = editor_byte_selected(s, v.e, t, run.byte)
                                ? selected
                                : static_cast<uint32_t>(editor_token_colour(run.cls));
    tarn::glyph_draw_text(tarn::FAMILY_MONO, v.font_px,
                          int64_t(v.tx() + (run.column - v.first_column) * v.cw),
                          int64_t(top + v.ascent), text + run.byte, run.bytes, colour);
  }
}

void draw_caret(const view& v, uint64_t widget) {
  const uint64_t* w = editor_words(editor_classic(), v.e);
  const uint64_t line = w[ED_CURSOR_LINE];
  if (widget_focused() != widget || !wconf_caret_visible()) return;
  if (line < v.first_line || line - v.first_line >= v.nv) return;
  const uint64_t c = editor_chars_before(editor_classic(), v.e, line, w[ED_CURSOR_COLUMN]);
  if (c < v.first_column) return;
  bridge_fill_rect(v.tx() + (c - v.first_column) * v.cw, v.row_top(line - v.first_line), CARET_W,
                   v.lh, wpaint_role(theme::ROLE_ACCENT));
}

view view_of(uint64_t widget, uint64_t e) {
  const uint64_t* w = editor_words(editor_classic(), e);
  const widget_box b = wpaint_box(widget);
  view v{};
  v.e = e;
  v.x = b.x, v.y = b.y, v.w = b.w, v.h = b.h;
  v.lh = editor_line_height();
  v.cw = editor_char_width();
  v.gw = editor_gutter_width(e);
  v.sb = wpaint_scrollbar_width();
  v.nv = editor_visible_lines(widget);
  v.columns = editor_visible_columns(widget, e);
  v.first_line = w[ED_FIRST_LINE];
  v.first_column = w[ED_FIRST_COLUMN];
  v.count = editor_lines_of(editor_classic(), e);
  v.font_px = base::surface_mono_font_px();
  v.ascent = uint64_t(std::max<int64_t>(tarn::glyph_ascent(tarn::FAMILY_MONO, v.font_px), 0));
  return v;
}

// The rows and the caret, under the text area's clip.
void draw_rows(const view& v, uint64_t widget, const clip& widget_clip, const clip& text_clip) {
  const uint64_t cursor_line = editor_words(editor_classic(), v.e)[ED_CURSOR_LINE];
  const bool selection = editor_has_selection(editor_classic(), v.e);
  const uint32_t tint = static_cast<uint32_t>(editor_mix(
      wpaint_role(theme::ROLE_INPUT_BG), wpaint_role(theme::ROLE_SELECT_BG), TINT_EIGHTHS));
  for (uint64_t r = 0; r < v.nv && v.first_line + r < v.count; r++) {
    const uint64_t t = v.first_line + r, top = v.row_top(r);
    draw_number(v, t, top, t == cursor_line);
    text_clip.apply();
    if (t == cursor_line && !selection)
      bridge_fill_rect(v.x + v.gw + 1, top, sat_sub(v.w, v.gw + 2 + v.sb), v.lh, tint);
    draw_band(v, t, top);
    draw_tokens(v, t, top);
    widget_clip.apply();
  }
  text_clip.apply();
  draw_caret(v, widget);
  widget_clip.apply();
}

void draw_bars(const view& v) {
  if (v.count > v.nv)
    wpaint_scrollbar(v.x + sat_sub(v.w, v.sb + 1), v.y + 1, sat_sub(v.h, 2 + v.sb), v.first_line,
                     v.nv, v.count);
  const uint64_t longest = editor_longest_line(editor_classic(), v.e, v.nv);
  if (longest > v.columns)
    editor_hscrollbar(v.x + v.gw + 1, v.y + sat_sub(v.h, v.sb + 1), sat_sub(v.w, v.gw + 2 + v.sb),
                      v.first_column, v.columns, longest);
}

}  // namespace

void editor_paint(uint64_t widget) {
  const uint64_t e = widget_get(widget, WD_VALUE);
  if (e >= EDITOR_COUNT) return;
  const view v = view_of(widget, e);
  const clip entry = current_clip();
  const clip widget_clip =
      intersect(entry, int64_t(v.x), int64_t(v.y), int64_t(v.x + v.w), int64_t(v.y + v.h));
  if (widget_clip.empty()) return;
  widget_clip.apply();
  bridge_round_fill_plain(v.x, v.y, v.w, v.h, wpaint_role(theme::ROLE_INPUT_BG));
  bridge_round_outline(v.x, v.y, v.w, v.h,
                       wanim_radius(WANIM_PART_FIELD, WANIM_RADIUS_INPUT, v.w, v.h), wpaint_border(),
                       wpaint_role(theme::ROLE_BORDER));
  if (v.gw > 0) {
    bridge_fill_rect(v.x + 1, v.y + 1, v.gw, sat_sub(v.h, 2), wpaint_role(theme::ROLE_HEADER_BG));
    bridge_fill_rect(v.x + v.gw, v.y + 1, 1, sat_sub(v.h, 2), wpaint_role(theme::ROLE_BORDER));
  }
  // An editor never loaded has no line to number or place a caret on: only its frame shows.
  if (v.count > 0) {
    const clip text_clip = intersect(widget_clip, int64_t(v.x + v.gw + 1), int64_t(v.y + 1),
                                     int64_t(v.x + sat_sub(v.w, 1 + v.sb)),
                                     int64_t(v.y + sat_sub(v.h, 1 + v.sb)));
    if (!text_clip.empty()) draw_rows(v, widget, widget_clip, text_clip);
    // A band that holds only the bars' rows still draws them: band painting would otherwise
    // leave them out whenever a band starts below the text.
    draw_bars(v);
  }
  wpaint_focus_ring(widget);
  entry.apply();
}

uint64_t editor_longest_visible_line(uint64_t e) {
  const uint64_t widget = editor_widget_get(e);
  if (e >= EDITOR_COUNT || widget >= widget_count()) return 0;
  return editor_longest_line(editor_classic(), e, editor_visible_lines(widget));
}

void editor_hscrollbar(uint64_t x, uint64_t y, uint64_t w, uint64_t first, uint64_t visible,
                       uint64_t total) {
  const uint64_t sb = wpaint_scrollbar_width();
  bridge_fill_rect(x, y, w, sb, wpaint_role(theme::ROLE_SCROLL_TRACK));
  if (total == 0 || visible >= total) return;
  uint64_t length = uint64_t(static_cast<unsigned __int128>(w) * visible / total);
  length = std::min(std::max(length, std::min(HTHUMB_MIN, w)), w);
  // Scrolling has no right clamp, so the first column can lie past the last page; the thumb
  // still stays on its track.
  const uint64_t last = total - visible;
  const uint64_t offset =
      uint64_t(static_cast<unsigned __int128>(std::min(first, last)) * (w - length) / last);
  const uint64_t th = wpaint_thumb_width();
  bridge_round_fill(x + offset, y + HTHUMB_INSET, length, th,
                    wanim_radius(WANIM_PART_THUMB, WANIM_RADIUS_PILL, length, th),
                    wpaint_role(theme::ROLE_SCROLL_THUMB), 0, 0);
}

}  // namespace gadra
