// Pointer routing of the step: moves, presses, releases, drops and wheel turns. Pointer results
// never end the step's drain; a later one replaces an earlier one.
#include "tarn/form/form_step.h"

#include <algorithm>

#include "base/osapi.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_editor_nodes.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_image_view.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_input.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_textarea.h"
#include "tarn/form/form_tooltip.h"

namespace tarn {
namespace {

// The focus machine's wheel buttons.
constexpr uint64_t BUTTON_WHEEL_UP = 4, BUTTON_WHEEL_DOWN = 5;
constexpr uint64_t BUTTON_WHEEL_LEFT = 6, BUTTON_WHEEL_RIGHT = 7;
constexpr uint64_t BUTTON_PRIMARY = 1;

double px(uint64_t v) { return static_cast<double>(v); }

void keep_pointer(const form_event* ev) {
  form_ctx().keys.pointer_x = ev->x;
  form_ctx().keys.pointer_y = ev->y;
}

// The step's value comes from the lists alone; the image view, focus machine and editors see the
// move too, but nothing they do is returned.
uint64_t move(const form_event* ev) {
  fnode_image_drag(ev->x, ev->y);
  input_pointer_move(form_dispatcher(), px(ev->x), px(ev->y));
  keep_pointer(ev);
  fnode_editor_drag(ev->x, ev->y, ev->flags);
  const uint64_t b = list_pointer_move(ev->x, ev->y, ev->flags);
  // While a list item or an OS drag is under way, the move tracks the drop target and leaves row
  // hover and tooltips alone.
  if (form_ctx().lists.item_dragging || base::osapi_drag_active()) {
    list_drop_target_track(ev->x, ev->y);
  } else {
    list_hover_track(ev->x, ev->y);
    form_tooltip_hover(ev->x, ev->y);
  }
  form_pointer_shape(ev->x, ev->y);
  return b;
}

// The press goes to the image, field, text area, editor and list code in turn with no early exit,
// so one part taking it does not stop the others. A list's nonzero answer wins over the image's.
uint64_t press(const form_event* ev) {
  form_tooltip_hide();
  if (base::osapi_drag_active()) base::osapi_drag_done();
  keep_pointer(ev);
  input_dispatcher* d = form_dispatcher();
  input_pointer_move(d, px(ev->x), px(ev->y));
  input_button(d, BUTTON_PRIMARY, px(ev->x), px(ev->y));
  form_field_click(ev->x, ev->y);
  form_textarea_click(ev->x, ev->y);
  const uint64_t image = fnode_image_press(ev->x, ev->y);
  fnode_editor_press(ev->x, ev->y, ev->flags);
  const uint64_t list = list_slot_at(ev->x, ev->y);
  if (form_is_none(list)) return image;
  const uint64_t b = list_click(list, ev->x, ev->y, ev->flags);
  return b ? b : image;
}

// Shared by drop and release. The drop target is left to them: drop clears it outright, release
// only when one is marked.
void end_list_presses() {
  form_lists& l = form_ctx().lists;
  l.press_list = FORM_NONE;
  l.item_dragging = 0;
  l.scrollbar_drag_list = FORM_NONE;
}

// Leaves the drop's list id, row and point in the list state. The answer is FORM_DROPPED even
// outside the lists; the id and row are reset before the lookup, so such a drop shows 0 and
// FORM_NONE instead of the previous drop's values.
uint64_t drop(const form_event* ev) {
  end_list_presses();
  form_lists& l = form_ctx().lists;
  l.drop_target_list = FORM_NONE;
  l.drop_target_row = FORM_NONE;
  l.drop_list_id = 0;
  l.drop_row = FORM_NONE;
  const uint64_t list = list_slot_at(ev->x, ev->y);
  if (!form_is_none(list)) {
    l.drop_list_id = l.ids[list];
    l.drop_row = list_row_at(l.ids[list], ev->x, ev->y);
  }
  l.drop_x = ev->x;
  l.drop_y = ev->y;
  form_request_repaint();
  return FORM_DROPPED;
}

void release(const form_event* ev) {
  fnode_image_release();
  end_list_presses();
  list_column_resize_end();
  form_context& c = form_ctx();
  c.editors.drag_slot = FORM_NONE;
  if (!form_is_none(c.lists.drop_target_list)) {
    c.lists.drop_target_list = FORM_NONE;
    c.lists.drop_target_row = FORM_NONE;
    form_request_repaint();
  }
  input_release(form_dispatcher(), BUTTON_PRIMARY, px(ev->x), px(ev->y));
}

// The wheel scrolls a list under the pointer that has rows out of sight; true when it did.
bool wheel_list(const form_event* ev, int64_t d) {
  const uint64_t slot = list_slot_at(ev->x, ev->y);
  if (form_is_none(slot)) return false;
  form_lists& l = form_ctx().lists;
  const uint64_t visible = list_visible_rows(slot, form_node_h(l.nodes[slot]));
  // A list that shows all its rows leaves the turn to the focus machine. Past this line visible <
  // rows, so the subtraction below cannot wrap.
  if (visible == 0 || visible >= l.rows[slot]) return false;
  uint64_t& first = l.first_row[slot];
  const uint64_t rows = FORM_WHEEL_ROWS * static_cast<uint64_t>(d < 0 ? -d : d);
  // Up stops at row 0, down at the last full view. With 100 rows, 10 visible and first at 88, two
  // notches down ask for 88 + 6 = 94 and end at 90.
  if (d > 0)
    first = first <= rows ? 0 : first - rows;
  else
    first = std::min(first + rows, l.rows[slot] - visible);
  form_request_repaint();
  // Also the answer at either end of the list, so a turn that moves nothing there does not go on
  // to the focus machine.
  return true;
}

}  // namespace

uint64_t form_route_pointer(const form_event* ev) {
  switch (ev->kind) {
    case FORM_EVENT_WHEEL_V:
    case FORM_EVENT_WHEEL_H: form_wheel(ev); return 0;
    case FORM_EVENT_MOVE: return move(ev);
    case FORM_EVENT_PRESS:
      // The secondary button alone asks for a context menu: the focus stays where it is.
      if ((ev->flags & FORM_FLAG_SECONDARY) && !(ev->flags & FORM_FLAG_PRIMARY)) {
        form_ctx().secondary_press_x = ev->x;
        form_ctx().secondary_press_y = ev->y;
        return FORM_SECONDARY_PRESS;
      }
      return press(ev);
    case FORM_EVENT_DROP: return drop(ev);
    case FORM_EVENT_RELEASE: release(ev); return 0;
    default: return 0;
  }
}

void form_wheel(const form_event* ev) {
  // Wheel events carry a signed notch count in flags. The clamp bounds the loop below to 16 button
  // events and a list's scroll to 48 rows.
  const int64_t d = std::clamp(static_cast<int64_t>(ev->flags), -FORM_WHEEL_MAX_NOTCHES,
                               FORM_WHEEL_MAX_NOTCHES);
  if (d == 0) return;
  const bool vertical = ev->kind == FORM_EVENT_WHEEL_V;
  if (vertical && wheel_list(ev, d)) return;
  const uint64_t button = vertical ? (d >= 0 ? BUTTON_WHEEL_UP : BUTTON_WHEEL_DOWN)
                                   : (d >= 0 ? BUTTON_WHEEL_RIGHT : BUTTON_WHEEL_LEFT);
  // One button event per notch: d = -3 on the vertical wheel sends BUTTON_WHEEL_DOWN three times.
  for (int64_t i = 0; i < (d < 0 ? -d : d); i++)
    input_button(form_dispatcher(), button, px(ev->x), px(ev->y));
}

uint64_t list_slot_at(uint64_t x, uint64_t y) {
  const form_lists& l = form_ctx().lists;
  for (uint64_t slot = 0; slot < l.count && slot < FORM_MAX_LISTS; slot++) {
    const uint64_t node = l.nodes[slot];
    if (form_is_none(node)) continue;
    const uint64_t nx = form_node_x(node), ny = form_node_y(node);
    // The right and bottom edges are outside: x = 10 with width 20 covers 10 to 29, so lists that
    // merely touch never both hold a point.
    if (x >= nx && x < nx + form_node_w(node) && y >= ny && y < ny + form_node_h(node))
      return slot;
  }
  return FORM_NONE;
}

}  // namespace tarn
