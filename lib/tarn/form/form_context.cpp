// The form context of the current instance, its defaults, the UI-scale functions and the accessors
// of the toolkit records inside it.
#include "tarn/form/form_context.h"

#include "theme/scenetheme.h"

namespace tarn {
namespace {

// One static record backs every function here, and the accessors return pointers or references
// into it. These addresses stay the same when another instance's record is copied in; only the
// contents change. A zeroed record is not ready for use: form_defaults sets the words whose
// resting value is not zero.
form_context context;

template <uint64_t N>
void set_all(uint64_t (&words)[N], uint64_t value) {
  for (uint64_t& w : words) w = value;
}

double scaled_metric(theme::scene_metric_word word) {
  return static_cast<double>(frame_theme()->metrics.word[word]) *
         static_cast<double>(context.ui_scale);
}

}  // namespace

form_context& form_ctx() { return context; }

void form_defaults() {
  form_context& c = context;
  c.ui_scale = 1;
  c.rebuild_pending = 1;
  // Also needed on a fresh record, since form_is_none would take a zero word for a node.
  form_forget_nodes();
  c.fields.caret_visible = 1;
  form_lists& l = c.lists;
  set_all(l.columns, 1);
  set_all(l.row_height, FORM_LIST_ROW_HEIGHT);
  // In these words 0 would mean the first row, column or list, so "nothing" has to be FORM_NONE.
  l.last_click_row = FORM_NONE;
  l.clicked_header_column = FORM_NONE;
  l.press_list = FORM_NONE;
  l.press_row = FORM_NONE;
  l.scrollbar_drag_list = FORM_NONE;
  l.drop_row = FORM_NONE;
  l.drop_target_list = FORM_NONE;
  l.drop_target_row = FORM_NONE;
  set_all(c.image_views.zooms, FORM_IMAGE_ZOOM);
  c.image_views.selection_drag_view = FORM_NONE;
  c.image_views.pan_drag_view = FORM_NONE;
  c.editors.drag_slot = FORM_NONE;
  c.dialog.button_count = FORM_DIALOG_BUTTONS;
  // 0 is a real progress value and would give the dialog a bar.
  c.dialog.progress = FORM_DIALOG_NO_PROGRESS;
}

// A new node table must be added here, or its old node words would outlive the tree they index.
void form_forget_nodes() {
  form_context& c = context;
  set_all(c.fields.nodes, FORM_NONE);
  c.textarea.node = FORM_NONE;
  set_all(c.lists.nodes, FORM_NONE);
  set_all(c.values.nodes, FORM_NONE);
  set_all(c.canvas_nodes.nodes, FORM_NONE);
  set_all(c.image_views.nodes, FORM_NONE);
  set_all(c.editors.nodes, FORM_NONE);
}

// A scale of 0 would reduce every scaled size to nothing.
void form_set_ui_scale(uint64_t scale) { context.ui_scale = scale == 0 ? 1 : scale; }

uint64_t form_scale(uint64_t n) { return n * context.ui_scale; }
double form_scale_f(double x) { return x * static_cast<double>(context.ui_scale); }

double form_radius_button() { return scaled_metric(theme::SCENE_METRIC_RADIUS_BUTTON); }
double form_radius_input() { return scaled_metric(theme::SCENE_METRIC_RADIUS_INPUT); }
double form_radius_panel() { return scaled_metric(theme::SCENE_METRIC_RADIUS_PANEL); }

double form_excess(double a, double b) { return a > b ? a - b : 0; }

// Takes h already in pixels: a bar 12 high gets radius 6, or 0 when the panel radius word is 0.
double form_bar_radius(double h) {
  return frame_theme()->metrics.word[theme::SCENE_METRIC_RADIUS_PANEL] != 0 ? h / 2 : 0;
}

scene_tree* form_tree() { return &context.tree.tree; }
style_sheet* form_style_sheet() { return &context.sheet.sheet; }
input_dispatcher* form_dispatcher() { return &context.dispatcher.dispatcher; }
// A reference to the pointer itself, so a caller can install a hook through it.
const form_build_hook*& form_build_cell() { return context.build; }
uint64_t form_content_root() { return scene_root(form_tree()); }
uint64_t form_secondary_press_x() { return context.secondary_press_x; }
uint64_t form_secondary_press_y() { return context.secondary_press_y; }

// Leaves ui_scale and the node words at 0, so form_defaults has to run before the record is used
// again.
void form_context_forget_for_tests() { context = form_context{}; }

}  // namespace tarn
