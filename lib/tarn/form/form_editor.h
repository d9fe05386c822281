// The form layer's copy of the text editor, for editor nodes: two editors of its own (0 and 1)
// over the widget library's one editor implementation, with tables, snapshots and a copy and
// paste buffer apart from the classic editors'. Its state rows have two words more, the rows and
// columns in view, which the node's layout writes before every paint; its sizes follow the UI
// scale, its scrolling always acts, its keys make no repaint request (the step asks for one after
// every key it hands over), and its token colours come from the scene theme's palette.
//
// Every shared operation of the editor runs on this copy through `editor2_set`; the entries here
// are the ones the form layer and its apps call by editor number.
#pragma once

#include <cstdint>

#include "gadra/editor_model.h"

namespace tarn {

// The two words past the classic row; 0 reads as 1.
constexpr uint64_t ED2_ROWS = 15;
constexpr uint64_t ED2_COLUMNS = 16;
constexpr uint64_t EDITOR2_STATE_WORDS = 17;

const gadra::editor_set& editor2_set();

uint64_t editor2_state_get(uint64_t e, uint64_t w);
void editor2_state_set(uint64_t e, uint64_t w, uint64_t v);
// Replaces the whole text; the bytes taken (see gadra::editor_load).
uint64_t editor2_load(uint64_t e, const uint8_t* text, uint64_t length);

// ---- sizes, in canvas pixels ----

uint64_t editor2_scale();
uint64_t editor2_line_height();
uint64_t editor2_char_width();
uint64_t editor2_gutter_width(uint64_t e);
uint64_t editor2_scrollbar_width();
uint64_t editor2_visible_lines(uint64_t e);
uint64_t editor2_visible_columns(uint64_t e);
void editor2_scroll_to_cursor(uint64_t e);
uint64_t editor2_longest_visible_line(uint64_t e);

// ---- keys and colours ----

// One key with Shift and Ctrl of the last decoded key; nothing for an editor above 1.
void editor2_key(uint64_t e, uint64_t key);
void editor2_on_key(uint64_t e, uint64_t key);
// Per channel (a x (8 - w) + b x w) / 8, in whatever channel order both share.
uint64_t editor2_mix(uint64_t a, uint64_t b, uint64_t w);
// A token class's colour from the palette's words, in the palette's channel order.
uint32_t editor2_token_colour(uint64_t cls, const uint32_t* palette);

// Tests only: both editors given back and as at program start.
void editor2_forget_for_tests();

}  // namespace tarn
