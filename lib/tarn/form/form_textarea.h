// The multi-line text area: one per form instance, a text of LF-separated lines in the form
// context that survives rebuilds, shown by a text-field node the build makes again each time.
// It scrolls by whole lines to keep the caret in sight; the step hands it the keys of its focused
// node and every press. Lines are drawn and measured through a scratch copy, so only the first
// FORM_TEXTAREA_LINE_MAX bytes of a longer line (cut back to a character's start) ever show.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"
#include "tarn/scene/scene_tree.h"

namespace tarn {

// The longest text, with room for its NUL.
constexpr uint64_t FORM_TEXTAREA_CAP = FORM_TEXTAREA_BYTES - 1;
// The longest part of a line the scratch hands on, with room for a NUL and one spare byte.
constexpr uint64_t FORM_TEXTAREA_LINE_MAX = FORM_TEXTAREA_LINE_BYTES - 2;
// Logical units: a line's height and the inset above the first line (and below the last).
constexpr uint64_t FORM_TEXTAREA_LINE_HEIGHT = 22;
constexpr uint64_t FORM_TEXTAREA_INSET = 6;

// The area's node, w x h logical units under parent with the user id, linked as this build's
// text area. FORM_NONE when the tree is full (the link stays none).
uint64_t form_add_textarea(uint64_t parent, uint64_t id, uint64_t w, uint64_t h);
// At most FORM_TEXTAREA_CAP bytes, cut back to a character's start; the caret and the first
// visible line at the start, a repaint.
void form_textarea_set_text(const char* text);

char* form_textarea_text();
// In pixels.
uint64_t form_textarea_line_height();
uint64_t form_textarea_line_count();
// Just after the n-th LF, or the end of the text when it has fewer lines.
uint64_t form_textarea_line_start(uint64_t n);
// Bytes from offset to the next LF or the end.
uint64_t form_textarea_line_length(uint64_t offset);
uint64_t form_textarea_caret_line();
// For a node h pixels high; at least 1.
uint64_t form_textarea_visible_lines(uint64_t h);
// The first visible line moves the least that shows the caret's line.
void form_textarea_keep_caret_visible(uint64_t h);
// The column is a byte column, clamped to the line and moved back to a character's start.
void form_textarea_set_caret(uint64_t line, uint64_t column);

// min(length, max) for the first length bytes of text, moved back to a character's start where
// max cuts one, so that no broken tail is kept, drawn or measured.
uint64_t form_textarea_whole_prefix(const char* text, uint64_t length, uint64_t max);

// One key of the focused area; h is its node's height in pixels.
void form_textarea_key(uint64_t key, uint64_t h);
// A press anywhere: inside the area's box it places the caret at the nearest character start.
void form_textarea_click(uint64_t x, uint64_t y);

// The area node's paint hook.
void form_paint_textarea(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                         const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_textarea_hook;

}  // namespace tarn
