// Single-line fields: text-field nodes whose text lives in a slot of the form context, found by
// the app's user id, so that it survives rebuilds (each build makes the node again; the slot
// keeps text and caret). Slots are taken in order and never given back; a field past the last
// slot has a node but no text of its own. Copy and cut take the whole text after select all
// (fields have no partial selection); paste feeds the clipboard's bytes to the line editor.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

// Logical height of a field node.
constexpr uint64_t FORM_FIELD_HEIGHT = 36;
// Slots 0..FORM_FIELD_PLACEHOLDERS - 1 may show a placeholder on an empty text.
constexpr uint64_t FORM_FIELD_PLACEHOLDERS = 8;
// A paste reads at most this much of the clipboard.
constexpr uint64_t FORM_FIELD_PASTE_BYTES = 250;

// A field node of w x FORM_FIELD_HEIGHT logical units under parent; a new id's slot starts with
// text (null: empty), a known one keeps its text and caret. FORM_NONE when the tree is full.
uint64_t form_add_field(uint64_t parent, uint64_t id, uint64_t w, const char* text);
// The slot's text, null when no slot has the id.
const char* form_field_text(uint64_t id);
// At most 255 bytes, cut back to a character's start; the caret at the end, a repaint. A new id
// takes the next slot; with every slot taken nothing happens.
void form_field_set_text(uint64_t id, const char* text);
// Borrowed, not copied; only for the first FORM_FIELD_PLACEHOLDERS slots.
void form_field_set_placeholder(uint64_t id, const char* text);
// The slot's placeholder, null for none.
const char* form_field_placeholder(uint64_t slot);
uint64_t form_field_slot(uint64_t id);
uint64_t form_field_slot_of_node(uint64_t node);
char* form_field_slot_text(uint64_t slot);

// Only after select all and never from a password slot: the whole text to the clipboard. A cut
// also ends select all and empties the field, but only when the host took every byte: a
// clipboard that is off or refuses would otherwise lose the text.
void form_field_copy(uint64_t slot, bool cut);
// Up to the first control byte other than tab, without a trailing unfinished character.
void form_field_paste(uint64_t slot);
// The caret of the field under the point to the character start nearest to it (the leftmost on
// a tie), shown at once.
void form_field_click(uint64_t x, uint64_t y);

// The bytes the host took (0 with the clipboard off).
int64_t form_clip_put(const void* data, uint64_t n);
// The bytes read, or a negative error.
int64_t form_clip_get(void* buffer, uint64_t max);

// Tests only: the placeholders and the select-all state back at their load-time values.
void form_fields_forget_for_tests();

}  // namespace tarn
