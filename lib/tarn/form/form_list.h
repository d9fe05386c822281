// Lists and tables: the rows of a list come from the app's cell callback or from a text of
// tab-separated lines, and the list's state (scroll position, selection, row height, column
// widths, switches) lives in a slot of the form context found by the list's user id, so it
// survives every rebuild while the scene node is made anew each build. A slot is taken by the
// first build of a new id and never given back; setters on an id without a slot do nothing and
// queries answer 0.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"
#include "tarn/scene/scene_tree.h"

namespace tarn {

// Inside the build callback. A control node of node kind 10 with a fixed logical size, bound to
// the id's slot; columns are bounded to 1..FORM_LIST_MAX_COLUMNS. FORM_NONE on a full tree.
uint64_t list_add(uint64_t parent, uint64_t id, uint64_t w, uint64_t h, uint64_t columns,
                  bool header, uint64_t rows, const list_cell_hook* cell);
// A list over a text of tab-separated lines, kept by reference: no header, one row per LF.
uint64_t list_add_text_list(uint64_t parent, uint64_t id, uint64_t w, uint64_t h,
                            uint64_t columns, const char* text);
// Every cell empty.
extern const list_cell_hook list_empty_cell;

// Paints a list node (argument 0).
void list_paint(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell list_paint_hook;

void list_set_two_line(uint64_t id, bool on);
// The app's array of form icon words, one per row; null for none.
void list_set_row_icons(uint64_t id, const uint64_t* icons);
// A press on a row activates the list, and moving the selection with keys does not.
void list_set_activate_flags(uint64_t id, bool on);
// Not checked against the rows; scrolled into view when the list has a node in this build.
void list_select(uint64_t id, uint64_t row);
uint64_t list_selected(uint64_t id);
uint64_t list_row_height(uint64_t id);

// Slot 0..FORM_MAX_LISTS - 1, or FORM_NONE.
uint64_t list_slot_of_id(uint64_t id);
uint64_t list_slot_of_node(uint64_t node);
// Row FORM_NONE is the header. The text stays valid until the next cell is taken.
const char* list_cell_text(uint64_t slot, uint64_t row, uint64_t column);

}  // namespace tarn
