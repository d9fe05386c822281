// The form layer's value nodes: switches, sliders and chips whose state is the node's value word,
// bound to the app's keys in a table that outlives rebuilds, so that the app reads and writes
// values by key and the step reports the key of a value the user changed. Also the label wrapper
// of narrow switch rows, the switch and chip paint hooks with their builders, and the value labels
// drawn beside sliders.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"

namespace tarn {

// A switch row's label is wrapped into at most this many lines of at most 79 bytes and a NUL.
constexpr uint64_t FORM_WRAP_LINES = 3;
constexpr uint64_t FORM_WRAP_LINE_BYTES = 80;
// Only this much of a label is wrapped.
constexpr uint64_t FORM_WRAP_TEXT_BYTES = 190;
// Slider positions are per mille.
constexpr int64_t FORM_SLIDER_RANGE = 1000;
// Sliders with a value label beside them; a slider past them has none.
constexpr uint64_t FORM_MAX_SLIDER_LABELS = 8;

// The entry index of the key, FORM_NONE when it has none.
uint64_t fnode_value_slot(uint64_t key);
// The stored value; 0 for an unknown key.
int64_t fnode_value(uint64_t key);
// FORM_NONE for an unknown key, nothing else done; else stores the value, sets the node's value
// and checked state when the key has a node in this build, requests a rebuild and returns the
// entry index.
uint64_t fnode_set_value(uint64_t key, int64_t value);
// Stores every node's value that differs from its entry's; the key of the last changed entry in
// table order, 0 when none changed. Entries without a node in this build are left alone.
uint64_t fnode_poll_values();
// For the step: a changed key it could not report, kept (the latest) until a step without a
// result of its own takes it.
void fnode_hold_value_key(uint64_t key);
uint64_t fnode_take_held_value_key();

// Binds the node to the key for this build: a new key starts at `initial`, a known one gives the
// node its stored value (and checked state). The entry index, FORM_NONE when the table is full.
uint64_t fnode_bind_value(uint64_t key, uint64_t node, int64_t initial);

// Splits the text into at most FORM_WRAP_LINES lines for the pixel width at 13 x UI scale; the
// number of lines.
uint64_t form_wrap_label(const char* text, uint64_t width, char out[][FORM_WRAP_LINE_BYTES]);

// The painters' view of a node: its laid-out box in whole pixels, and logical units at the UI
// scale.
struct fnode_pixel_box {
  int64_t x, y, w, h;
};
fnode_pixel_box fnode_box_of(const scene_node* node);
int64_t fnode_scaled(int64_t n);

// A switch row of the app's logical size with its label; wrap 1 wraps the label. Its value is
// bound to the key, which is also its user id.
uint64_t fnode_add_switch(uint64_t parent, uint64_t key, const char* text, uint64_t w, uint64_t h,
                          bool wrap, int64_t initial);
void fnode_paint_switch(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                        const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell fnode_switch_hook;

// A chip of a group: chosen when option equals the group's choice (each 0..255).
uint64_t fnode_add_chip(uint64_t parent, uint64_t id, const char* text, uint64_t w, uint64_t h,
                        uint64_t option, uint64_t choice);
// argument: bits 0..7 the option, bits 8..15 the choice.
void fnode_paint_chip(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                      const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell fnode_chip_hook;

// A horizontal slider of that logical width, its position bound to the key (also its user id).
uint64_t fnode_add_slider(uint64_t parent, uint64_t key, uint64_t w, int64_t initial);
// A value label beside the slider of that key: minimum + (maximum - minimum) x position, " %"
// after it when percent is set. False when the labels are full.
bool fnode_add_slider_label(uint64_t key, int64_t minimum, int64_t maximum, bool percent);
// The label text of entry i, in the labels' one text buffer.
const char* fnode_slider_label_text(uint64_t i);
// The first of a frame's overlays.
void form_paint_slider_labels();

// Tests only: the slider labels back at none.
void fnode_slider_labels_forget_for_tests();

}  // namespace tarn
