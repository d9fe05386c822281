// The library's own borderless windows: the drag tooltip that follows the pointer while list rows
// are dragged, and the popup menu.
#pragma once

#include <cstdint>

namespace gadra {

// The tooltip's text buffer: a row's first cell, cut to leave room for the NUL.
constexpr uint64_t POPUP_TEXT_BYTES = 96;
constexpr uint64_t POPUP_TEXT_MAX = POPUP_TEXT_BYTES - 2;
// The tooltip's width without a text, and the range its text's width is held to.
constexpr uint64_t TOOLTIP_EMPTY_W = 96;
constexpr uint64_t TOOLTIP_MIN_W = 48;
constexpr uint64_t TOOLTIP_MAX_W = 320;
// It stands this far right of and below the pointer, so that it never takes the pointer's input.
constexpr uint64_t TOOLTIP_OFFSET = 14;

// A borderless window of library type 3, shown above the others and never active, damaged
// whole; WIN_NONE when none can be made.
uint64_t popup_open_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title);
// Destroyed; the newest window's row is free for the next window.
void popup_close_window(uint64_t window);
// Row `item` of a list or table (a table's header is no row) up to its first TAB, at most
// POPUP_TEXT_MAX bytes, in the one text buffer; null for a widget or item past the widget table
// or a missing row.
const char* popup_item_text(uint64_t widget, uint64_t item);
uint64_t popup_tooltip_width(const char* text);

// Screen coordinates of the pointer. A show while a tooltip is open changes nothing; the text is
// kept by reference.
void popup_show_tooltip(const char* text, uint64_t x, uint64_t y);
void popup_move_tooltip(uint64_t x, uint64_t y);
void popup_close_tooltip();
// The drag tooltip's window, or WIN_NONE while none is shown.
uint64_t popup_tooltip_window();
// Band painters, called with the band's clip set.
void popup_paint_tooltip(uint64_t window);
void popup_paint_menu(uint64_t window);

// Tests only: the tooltip's window.
void popup_set_tooltip_window_for_tests(uint64_t window);

}  // namespace gadra
