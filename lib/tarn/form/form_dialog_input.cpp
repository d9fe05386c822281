// The input dialog's line: edited by the form layer's line editor and drawn as a field on a
// temporary node, always focused, with the caret the fields share.
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_field_paint.h"
#include "tarn/form/form_line_edit.h"

namespace tarn {

void dialog_input_key(uint64_t key) {
  form_dialog& d = form_ctx().dialog;
  frame_line_edit(d.input, DIALOG_INPUT_MAX, &d.input_caret, key, false);
}

void dialog_input_paint(double x, double y, double w, double h) {
  form_context& c = form_ctx();
  frame_draw_field(x, y, w, h, c.dialog.input, DIALOG_INPUT_MAX, c.dialog.input_caret, true, false,
                   false, c.fields.caret_visible, form_select_all_active());
}

}  // namespace tarn
