// What the widget painters share, as far as the pointer and key handlers read it too: lines of a
// widget's text, and the sizes every painter derives from the theme metrics (scaled by the UI
// scale; a difference of sizes stops at 0).
#pragma once

#include <cstdint>

namespace gadra {

// Line n of a text whose lines end in LF: null when the text is null, has fewer than n LFs, or
// line n starts at the terminating NUL.
const char* wpaint_line_at(const char* text, uint64_t n);
// The bytes up to the next LF or NUL.
uint64_t wpaint_line_len(const char* line);
// Field n of a line of length bytes (after its n-th TAB); null when it has fewer TABs.
const char* wpaint_field_at(const char* line, uint64_t length, uint64_t n);
// The bytes up to the first TAB within length, else length.
uint64_t wpaint_field_len(const char* field, uint64_t length);

// A theme metric scaled by the UI scale; a negative one reads as 0.
uint64_t wpaint_metric(uint64_t i);
// The metric "row", at least 1: a shape file may set it to 0, and lists divide by it.
uint64_t wpaint_row_height();
// The metric "ctrl_h", less 4 from 8 on.
uint64_t wpaint_control_box();
uint64_t wpaint_half_pad();
uint64_t wpaint_text_inset();
// The metric "row" (not held to 1), minus 6 from 10 on.
uint64_t wpaint_scrollbar_width();
uint64_t wpaint_thumb_width();
uint64_t wpaint_check_size();
// A list's rows are taller with two lines each (word WD_TWO_LINE).
uint64_t wpaint_list_row_height(uint64_t id);
// The baseline that centres one line in a band of h rows from y.
uint64_t wpaint_row_baseline(uint64_t y, uint64_t h);
uint64_t wpaint_list_icon_x(uint64_t id);
// What centres an item of item_h in a row of row_h, when both the row metric and the item are
// lower than the row; else 3.
uint64_t wpaint_row_centre_offset(uint64_t row_h, uint64_t item_h);
// The room before a row's text that its icon or image takes; 0 without either.
uint64_t wpaint_list_icon_inset(uint64_t id);
uint64_t wpaint_table_icon_inset(uint64_t id);

// A widget's rectangle in its window's client area, and its text.
struct widget_box {
  uint64_t x, y, w, h;
};
widget_box wpaint_box(uint64_t id);
const char* wpaint_widget_text(uint64_t id);

// The sans face's ascent and line height at the font size, and the metric "border".
uint64_t wpaint_ascent();
uint64_t wpaint_line_height();
uint64_t wpaint_border();

// A colour role as the drawing bridge takes it.
uint32_t wpaint_role(uint64_t role);
// 3 disabled, else 2 pressed, else 1 hovered, else 0: the bridge's face states.
uint64_t wpaint_visual_state(uint64_t id);
// The focus ring's line width, the metric "focus".
uint64_t wpaint_focus_width();
// Only around the focused widget, and only for a rectangle that is not empty.
void wpaint_focus_ring(uint64_t id);
void wpaint_focus_ring_at(uint64_t id, uint64_t x, uint64_t y, uint64_t w, uint64_t h);
// A vertical bar of wpaint_scrollbar_width at x; the thumb stays on the track whatever the
// position. The track's or the thumb's answer from the bridge.
bool wpaint_scrollbar(uint64_t x, uint64_t y, uint64_t h, uint64_t position, uint64_t visible,
                      uint64_t total);

// The band's clip narrowed to a box while it lives, for painters whose parts can pass their
// widget (columns, shrunken tabs, items): the neighbours stay untouched.
class clip_to_box {
 public:
  explicit clip_to_box(const widget_box& b);
  ~clip_to_box();
  clip_to_box(const clip_to_box&) = delete;
  clip_to_box& operator=(const clip_to_box&) = delete;

 private:
  int64_t x0_, y0_, x1_, y1_;
};

}  // namespace gadra
