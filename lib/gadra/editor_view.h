// The classic editor's geometry: line height, character width, gutter and the rows and columns a
// widget shows, the source of visible rows and columns that scrolling the classic set uses, and
// placing the cursor at a window position. All sizes are whole pixels of the band.
#pragma once

#include <cstdint>

#include "gadra/editor_model.h"

namespace gadra {

uint64_t editor_line_height();
uint64_t editor_char_width();
// At least 1.
uint64_t editor_visible_lines(uint64_t widget);
uint64_t editor_gutter_width(uint64_t e);
// The digits the gutter has room for: the line count's, 3 to 7.
uint64_t editor_gutter_digits(const editor_set& s, uint64_t e);
// 1 when the widget is too narrow for any text; may be 0 when it is only a little wider.
uint64_t editor_visible_columns(uint64_t widget, uint64_t e);

// The classic set's view source: the widget in the editor's `editor_widget` word, false when
// that word names no created widget. The classic entries install it before they scroll.
bool editor_widget_view(const editor_set& s, uint64_t e, uint64_t* rows, uint64_t* columns);
void editor_use_widget_view();

// Places the cursor of the widget's editor at window position (x, y); the anchor stays, so that
// the press handler decides whether a selection grows.
void editor_pointer(uint64_t widget, uint64_t x, uint64_t y);

}  // namespace gadra
