// The host pointer shape over the point: the app's own table first, then the column-resize
// arrow on a header border, else the text beam over fields and editors and the hand over rows
// that highlight under the pointer. The form layer sets the shape itself on every move, so the
// surface is told to leave it alone.
#include "base/host_calls.h"
#include "base/surface.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_input.h"
#include "tarn/form/form_list_marks.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"

namespace tarn {
namespace {

// Pairs of user id and shape; nothing in the system fills the table.
constexpr uint64_t POINTER_SHAPE_PAIRS = 16;
struct shape_pair {
  uint64_t id, shape;
};
shape_pair shape_table[POINTER_SHAPE_PAIRS];
uint64_t shape_count = 0;

bool inside(uint64_t node, uint64_t x, uint64_t y) {
  if (form_is_none(node)) return false;
  const uint64_t nx = form_node_x(node), ny = form_node_y(node);
  return x >= nx && x - nx < form_node_w(node) && y >= ny && y - ny < form_node_h(node);
}

// The table's last pair for the id under the point, or FORM_NONE.
uint64_t table_shape(uint64_t x, uint64_t y) {
  const uint64_t id = form_id_at(x, y);
  uint64_t shape = FORM_NONE;
  if (id == 0) return shape;
  for (uint64_t i = 0; i < shape_count; i++) {
    if (shape_table[i].id == id) shape = shape_table[i].shape;
  }
  return shape;
}

bool over_text(uint64_t x, uint64_t y) {
  const form_context& c = form_ctx();
  for (uint64_t i = 0; i < c.fields.count && i < FORM_MAX_FIELDS; i++) {
    if (inside(c.fields.nodes[i], x, y)) return true;
  }
  for (uint64_t i = 0; i < c.editors.count && i < FORM_MAX_EDITORS; i++) {
    if (inside(c.editors.nodes[i], x, y)) return true;
  }
  return false;
}

bool over_hover_row(uint64_t x, uint64_t y) {
  const form_lists& l = form_ctx().lists;
  const uint64_t slot = list_slot_at(x, y);
  if (form_is_none(slot) || !l.hover_enabled[slot]) return false;
  const uint64_t row = list_row_at(l.ids[slot], x, y);
  return !form_is_none(row) && !list_is_separator(slot, row);
}

uint64_t shape_at(uint64_t x, uint64_t y) {
  if (list_column_resizing() || list_column_border_at(x, y)) return base::POINTER_COLUMN;
  const uint64_t own = table_shape(x, y);
  if (!form_is_none(own)) return own;
  if (over_text(x, y)) return base::POINTER_TEXT;
  if (over_hover_row(x, y)) return base::POINTER_HAND;
  return base::POINTER_ARROW;
}

}  // namespace

void form_pointer_shape(uint64_t x, uint64_t y) {
  base::surface_hold_cursor();
  base::surface_set_cursor(shape_at(x, y));
}

bool form_pointer_shape_add_for_tests(uint64_t id, uint64_t shape) {
  if (shape_count >= POINTER_SHAPE_PAIRS) return false;
  shape_table[shape_count++] = shape_pair{id, shape};
  return true;
}

void form_pointer_shape_forget_for_tests() { shape_count = 0; }

}  // namespace tarn
