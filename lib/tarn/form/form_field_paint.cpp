// The field nodes' paint hook, the content painter with its own caret bar, and the detached
// field of the dialog's input line.
#include "tarn/form/form_field_paint.h"

#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_line_edit.h"
#include "tarn/form/form_nodes.h"
#include "tarn/scene/scenepaint_field.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

// The placeholder's inset from the field's sides and its line's height, in logical units.
constexpr uint64_t PLACEHOLDER_INSET = 14;
constexpr uint64_t PLACEHOLDER_LINE = 24;
// The caret bar's width in pixels.
constexpr double CARET_WIDTH = 1;

void paint_placeholder(const scene_node* node, const char* placeholder) {
  const double line = form_scale_f(PLACEHOLDER_LINE), inset = form_scale_f(PLACEHOLDER_INSET);
  const double h = node_h(node);
  double y = node_y(node);
  if (h > line) y += (h - line) / 2;
  form_draw_label_text(node_x(node) + inset, y, node_w(node) - 2 * inset, placeholder,
                       theme::SCENE_TEXT_SECONDARY);
}

}  // namespace

void form_paint_field(uint64_t node_index, scenepaint_ctx*, scene_node* node,
                      const scene_paint_hook_cell*) {
  if (form_node_unplaced(node) || node->kind != NODE_TEXT_FIELD) return;
  const uint64_t slot = form_field_slot_of_node(node_index);
  if (form_is_none(slot)) return;
  form_fields& f = form_ctx().fields;
  char* text = f.texts[slot];
  // The slot's whole buffer is the record's room: its text never grows here.
  base::lineedit_state e =
      frame_edit_over(text, FORM_FIELD_TEXT_BYTES, f.carets[slot], f.carets[slot]);
  frame_draw_field_content(node, &e, f.caret_visible);
  const char* placeholder = form_field_placeholder(slot);
  if (placeholder && text[0] == 0) paint_placeholder(node, placeholder);
}

const scene_paint_hook_cell form_field_hook{form_paint_field};

void frame_draw_field_content(const scene_node* node, base::lineedit_state* edit,
                              uint64_t caret_visible) {
  scenepaint_ctx* ctx = frame_painter();
  if (base::lineedit_has_selection(edit)) {
    scenepaint_field(ctx, node, edit, caret_visible, 0, 0, 0);
    return;
  }
  // The toolkit's painter would scroll to its caret and draw its own: with the cursor at the end
  // and no caret it draws the text from its start.
  const uint64_t cursor = edit->cursor;
  edit->cursor = edit->anchor = edit->length;
  scenepaint_field(ctx, node, edit, 0, 0, 0, 0);
  edit->cursor = edit->anchor = cursor;
  if (!caret_visible || !node_is_focused(node)) return;
  double top = 0, height = 0;
  scenepaint_text_baseline(ctx, node, top, height);
  const double x =
      scenepaint_text_x(ctx, node) + scenepaint_field_prefix_width(ctx, node, edit, cursor);
  text_fill_caret(*ctx->paint, form_palette_opaque(theme::SCENE_TEXT), x, top, height, CARET_WIDTH);
}

void frame_draw_field(double x, double y, double w, double h, char* text, uint64_t cap,
                      uint64_t caret, bool focused, bool, bool, uint64_t caret_visible,
                      bool select_all) {
  scene_node node;
  node_init(&node, NODE_TEXT_FIELD);
  node_set_rect(&node, x, y, w, h);
  node_set_focused(&node, focused ? 1 : 0);
  // A cursor past the text is snapped to its end.
  base::lineedit_state e =
      select_all ? frame_edit_over(text, cap, cap, 0) : frame_edit_over(text, cap, caret, caret);
  frame_draw_field_content(&node, &e, caret_visible);
}

}  // namespace tarn
