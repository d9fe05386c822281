// The popup menu: text rows on a card drawn over the canvas (no window of its own). While open it
// takes every input event of the step: the pointer or the arrow keys move the highlighted row, a
// press on a row or Enter chooses (the step then answers FORM_POPUP_CHOSEN and the app takes the
// row), Escape or a press off the rows closes it. Rebuilds leave it open.
#pragma once

#include <cstdint>

#include "tarn/form/frame.h"

namespace tarn {

// The step's answer when a row was chosen: -2 in the low 32 bits.
constexpr uint64_t FORM_POPUP_CHOSEN = 0xFFFFFFFE;
// Logical units: a row's height, and the card's margin around the rows.
constexpr uint64_t FORM_POPUP_ROW = 28;
constexpr uint64_t FORM_POPUP_MARGIN = 4;

// items: count NUL-terminated strings one after another, borrowed while the menu is open. The
// card is moved left and up to end at the canvas edge, or to 0 when larger than the canvas.
void form_popup_open(uint64_t x, uint64_t y, uint64_t w, const char* items, uint64_t count);
bool form_popup_is_open();
// The chosen row + 1 (0 = none), then none.
uint64_t form_popup_take();
// 0 or FORM_POPUP_CHOSEN.
uint64_t form_popup_event(const form_event* ev);
void form_popup_paint();
// The row under the point, or FORM_NONE.
uint64_t form_popup_row_at(uint64_t x, uint64_t y);
const char* form_popup_item(uint64_t i);
uint64_t form_popup_row_height();
uint64_t form_popup_height();
void form_popup_row(double x, double y, double w, double h, const char* text, bool hovered);
void form_popup_accent_bar(double x, double y, double h);

}  // namespace tarn
