// The list slots, the two builders, the setters and the cell texts.
#include "tarn/form/form_list.h"

#include <algorithm>
#include <iterator>

#include "tarn/form/form_life.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_text.h"
#include "tarn/form/form_nodes.h"
#include "tarn/scene/scene_node.h"

namespace tarn {
namespace {

// Binds the scene node that each build makes for a list to a lasting slot found by the app's id.
// list_add creates the node, looks up or takes the slot, and then writes the node, row count and
// cell callback into it, while scroll position, selection and column widths stay from earlier
// builds. The text list goes through the same builder and then switches its slot over to the text.
// Setters and queries reach the slot by id, list_slot_of_node finds it from the node, and
// list_cell_text picks the source of a cell from the slot's text switch.
form_lists& lists() { return form_ctx().lists; }

// Gives a text list a valid callback to store; list_cell_text does not call it while the slot's
// text switch is set.
const char* empty_cell(uint64_t, uint64_t, const list_cell_hook*) { return ""; }

// A slot for a new id while there is room, starting from the slot defaults.
uint64_t take_slot(uint64_t id) {
  form_lists& l = lists();
  if (l.count >= FORM_MAX_LISTS) return FORM_NONE;
  const uint64_t slot = l.count++;
  l.ids[slot] = id;
  l.first_row[slot] = 0;
  l.selected[slot] = 0;
  // Stored in pixels at the UI scale of this moment; list_set_two_line is what writes it again
  // here.
  l.row_height[slot] = list_one_line_height();
  l.two_line[slot] = 0;
  l.row_icons[slot] = nullptr;
  return slot;
}

// The equal share of a w-unit list, set once and then kept until a column is resized.
void share_widths_once(uint64_t slot, uint64_t w, uint64_t columns) {
  uint64_t(&widths)[FORM_LIST_MAX_COLUMNS] = lists().column_widths[slot];
  // A first width other than 0 marks the widths as already set, so later builds keep what the user
  // resized.
  if (widths[0] != 0 || w <= 2) return;
  // Every entry is filled, also those past the column count. At scale 1 a list 302 wide with 3
  // columns gets (302 - 2) / 3 = 100 for each.
  std::fill(std::begin(widths), std::end(widths), (form_scale(w) - 2) / columns);
}

// A selection at or past the last row moves onto it; none stays none.
void keep_selection_in_rows(uint64_t slot, uint64_t rows, uint64_t when_empty) {
  uint64_t& selected = lists().selected[slot];
  // Selection 7 in a list that shrank to 5 rows becomes 4; with no rows left the caller's
  // when_empty decides.
  if (selected == FORM_NONE || selected < rows) return;
  selected = rows > 0 ? rows - 1 : when_empty;
}

}  // namespace

const list_cell_hook list_empty_cell{empty_cell};

uint64_t list_add(uint64_t parent, uint64_t id, uint64_t w, uint64_t h, uint64_t columns,
                  bool header, uint64_t rows, const list_cell_hook* cell) {
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTROL);
  if (scene_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_LIST);
  form_node_set_size(node, w, h);
  scene_set_paint_hook(tree, node, 0, &list_paint_hook);
  scene_set_id(tree, node, static_cast<uint32_t>(id));

  uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) slot = take_slot(id);
  // With all slots taken the node still exists in the scene, but no slot knows it, so setters and
  // queries for this id find nothing.
  if (form_is_none(slot)) return node;
  // Bounded before the widths are shared, because the share divides by the column count.
  columns = std::clamp<uint64_t>(columns, 1, FORM_LIST_MAX_COLUMNS);
  share_widths_once(slot, w, columns);
  form_lists& l = lists();
  l.nodes[slot] = node;
  l.rows[slot] = rows;
  l.columns[slot] = columns;
  l.header[slot] = header;
  l.cells[slot] = cell;
  // The text list's builder sets the byte again after this; a list built over a callback reads
  // its callback even when the slot was a text list before.
  l.text_list[slot] = 0;
  // The selection is its own fallback, so a list that is empty for one build keeps it: 7 stays 7
  // over zero rows, and a later build with 5 rows moves it to 4.
  keep_selection_in_rows(slot, rows, l.selected[slot]);
  return node;
}

uint64_t list_add_text_list(uint64_t parent, uint64_t id, uint64_t w, uint64_t h,
                            uint64_t columns, const char* text) {
  const uint64_t rows = list_text_rows(text);
  const uint64_t node = list_add(parent, id, w, h, columns, false, rows, &list_empty_cell);
  const uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) return node;
  form_ctx().text_list_texts[slot] = text;
  form_lists& l = lists();
  l.text_list[slot] = 1;
  l.rows[slot] = rows;
  // Unlike list_add, an empty text puts the selection back on row 0.
  keep_selection_in_rows(slot, rows, 0);
  return node;
}

void list_set_two_line(uint64_t id, bool on) {
  const uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) return;
  lists().two_line[slot] = on;
  lists().row_height[slot] = on ? list_two_line_height() : list_one_line_height();
  form_request_repaint();
}

void list_set_row_icons(uint64_t id, const uint64_t* icons) {
  const uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) return;
  lists().row_icons[slot] = icons;
  form_request_repaint();
}

void list_set_activate_flags(uint64_t id, bool on) {
  const uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) return;
  lists().click_activates[slot] = on;
  // Both switches move together because list_key activates on a move only when clicks activate and
  // this one is off. Turned on, clicks activate and moves do not; Enter answers with the id either
  // way.
  lists().keys_do_not_activate[slot] = on;
}

void list_select(uint64_t id, uint64_t row) {
  const uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) return;
  form_lists& l = lists();
  l.selected[slot] = row;
  // Scrolling needs the node's height, and FORM_NONE is no row to scroll to; the selection itself
  // is stored in both cases.
  if (!form_is_none(l.nodes[slot]) && row != FORM_NONE) {
    list_scroll_to_selection(slot, form_node_h(l.nodes[slot]));
  }
  form_request_repaint();
}

uint64_t list_selected(uint64_t id) {
  const uint64_t slot = list_slot_of_id(id);
  // For an id without a slot the 0 reads the same as row 0, while FORM_NONE comes from a slot with
  // nothing selected.
  return form_is_none(slot) ? 0 : lists().selected[slot];
}

uint64_t list_row_height(uint64_t id) {
  const uint64_t slot = list_slot_of_id(id);
  return form_is_none(slot) ? 0 : lists().row_height[slot];
}

uint64_t list_slot_of_id(uint64_t id) {
  const form_lists& l = lists();
  for (uint64_t slot = 0; slot < l.count; ++slot) {
    if (l.ids[slot] == id) return slot;
  }
  return FORM_NONE;
}

uint64_t list_slot_of_node(uint64_t node) {
  // A slot without a node in this build holds FORM_NONE, so searching for that value would match
  // an unrelated list.
  if (form_is_none(node)) return FORM_NONE;
  const form_lists& l = lists();
  for (uint64_t slot = 0; slot < l.count; ++slot) {
    if (l.nodes[slot] == node) return slot;
  }
  return FORM_NONE;
}

const char* list_cell_text(uint64_t slot, uint64_t row, uint64_t column) {
  if (slot >= FORM_MAX_LISTS) return "";
  form_lists& l = lists();
  if (l.text_list[slot]) {
    if (row == FORM_NONE) return "";
    // All text lists cut their cells into this one buffer, so a caller that needs two cells at
    // once must copy the first.
    return list_text_cell(form_ctx().text_list_texts[slot], row, column, l.cell_buffer);
  }
  const list_cell_hook* cell = l.cells[slot];
  // A missing callback, an empty hook and a null answer all end as "", so callers can use the
  // result without a null check.
  const char* text = cell && cell->text ? cell->text(row, column, cell) : nullptr;
  return text ? text : "";
}

}  // namespace tarn
