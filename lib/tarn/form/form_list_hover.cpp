// What a pointer move changes on lists besides their input: the hovered row of a list with the
// hover switch, and the outlined drop target while something is dragged. Each asks for a
// repaint only when its row changes, so moves within one row cost no frame.
#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_input.h"
#include "tarn/form/form_list_marks.h"
#include "tarn/form/form_step.h"

namespace tarn {
namespace {

form_lists& lists() { return form_ctx().lists; }

}  // namespace

void list_hover_track(uint64_t x, uint64_t y) {
  form_lists& l = lists();
  const uint64_t slot = list_slot_at(x, y);
  uint64_t row = FORM_NONE;
  if (!form_is_none(slot) && l.hover_enabled[slot]) {
    row = list_row_at(l.ids[slot], x, y);
    if (!form_is_none(row) && list_is_separator(slot, row)) row = FORM_NONE;
  }
  const bool hit = !form_is_none(row);
  const uint64_t list = hit ? slot + 1 : 0, row_plus_one = hit ? row + 1 : 0;
  if (list == l.hover_list && row_plus_one == l.hover_row) return;
  l.hover_list = list;
  l.hover_row = row_plus_one;
  form_request_repaint();
}

void list_drop_target_track(uint64_t x, uint64_t y) {
  form_lists& l = lists();
  const uint64_t slot = list_slot_at(x, y);
  uint64_t target = FORM_NONE, row = FORM_NONE;
  if (!form_is_none(slot) && l.drop_filter[slot]) {
    const uint64_t r = list_row_at(l.ids[slot], x, y);
    const list_drop_hook* cell = l.drop_cells[slot];
    if (!form_is_none(r) && cell && cell->accepts && cell->accepts(r, cell)) {
      target = slot;
      row = r;
    }
  }
  if (target == l.drop_target_list && row == l.drop_target_row) return;
  l.drop_target_list = target;
  l.drop_target_row = row;
  form_request_repaint();
}

}  // namespace tarn
