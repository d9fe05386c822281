// Opening and starting a form-layer app, its window wrappers, its requests, the rebuild and the
// press replay.
#include "tarn/form/form_life.h"

#include "base/surface.h"
#include "gadra/a11y.h"
#include "gadra/conf.h"
#include "gadra/paint.h"
#include "gadra/windows.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_scroll.h"
#include "tarn/form/frame.h"
#include "tarn/scene/flex.h"
#include "tarn/scene/scene_frame.h"

namespace tarn {
namespace {

// Shared by every form instance, so kept outside the record.
struct life_words {
  bool defaults_done;
  bool ready;  // the widget library started
  bool passive, no_clipboard;
  bool caretold;
  uint64_t press_replay_id;  // 0 = none
};

life_words life{};

// Rule count 0: every build adds its rules again.
void empty_sheet() { form_style_sheet()->count = 0; }

// The user id of the node the focus machine holds pressed; 0 for none or an id-less node.
uint64_t pressed_id() {
  const int64_t pressed = focus_pressed(input_focus(form_dispatcher()));
  return pressed < 0 ? 0 : scene_id(form_tree(), static_cast<uint64_t>(pressed));
}

// The focus follows its user id into the new tree. Without that id there the manager would keep
// its old index, which now names whatever node took it, so nothing keeps the focus.
void refocus(uint64_t focused_id) {
  focus_manager* m = input_focus(form_dispatcher());
  const uint64_t node =
      focused_id ? scene_find_id(form_tree(), static_cast<uint32_t>(focused_id)) : SCENE_NONE;
  if (scene_is_none(node)) {
    focus_set(m, FOCUS_NONE);
    return;
  }
  // Setting the index the manager already holds changes nothing, and the rebuilt node would
  // never get its focused flag; clearing first makes it a fresh focus change.
  if (!life.caretold) focus_set(m, FOCUS_NONE);
  focus_set(m, static_cast<int64_t>(node));
}

}  // namespace

void form_set_init_args(bool passive, bool no_clipboard) {
  life.passive = passive;
  life.no_clipboard = no_clipboard;
}

bool form_init() {
  if (!life.defaults_done) {
    form_defaults();
    life.defaults_done = true;
  }
  if (!life.ready) life.ready = gadra::wconf_init(life.passive, life.no_clipboard);
  return life.ready;
}

bool form_open_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                      uint64_t host_type, const form_build_hook* build) {
  return form_init() && frame_open_window(x, y, w, h, title, host_type) && form_start(build);
}

bool form_start(const form_build_hook* build) {
  form_context& c = form_ctx();
  c.build = build;
  scene_reset(form_tree());
  scene_set_culling(form_tree(), 1);
  empty_sheet();
  input_init(form_dispatcher(), form_tree(), frame_painter());
  form_set_ui_scale(base::surface_ui_scale());
  theme::scenetheme_set_scale(frame_theme(), c.ui_scale * theme::SCENE_SCALE_DEFAULT);
  c.a11y_skip = 0;
  c.paint_count = 0;
  c.build_count = 0;
  c.rebuild_pending = 1;
  c.a11y_labels.activated_id = 0;
  life.caretold = gadra::wconf_marker_present(FORM_CARETOLD_FILE);
  gadra::a11y_set_hooks(form_a11y_fill_cell(), form_a11y_act_cell());
  return true;
}

uint64_t form_window_index() { return frame_window(); }
uint64_t form_window_handle() { return gadra::win_handle(frame_window()); }
bool form_window_active() { return gadra::win_is_active(frame_window()); }
bool form_window_open() { return frame_main_open(); }
int64_t form_set_title(const char* text) { return gadra::win_set_title(frame_window(), text); }
void form_set_window_prop4(bool on) { gadra::win_set_prop4(frame_window(), on); }

void form_set_window_hidden(bool hide) {
  gadra::win_set_hidden(frame_window(), hide);
  gadra::wpaint_all();
  if (!hide) form_request_repaint();
}

void form_request_repaint() { input_redraw_full(form_dispatcher()); }

void form_request_rebuild() {
  form_ctx().rebuild_pending = 1;
  form_request_repaint();
}

void form_rebuild() {
  form_context& c = form_ctx();
  scene_tree* tree = form_tree();
  const uint64_t focused = form_focused_id();
  const uint64_t pressed = pressed_id();

  scene_reset(tree);
  form_scroll_forget_nodes();
  empty_sheet();
  c.focus_ring_count = 0;
  c.canvas_nodes.count = 0;
  form_forget_nodes();

  const uint64_t root =
      scene_create_container(tree, SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  scene_set_padding(tree, root, FORM_ROOT_SPACING, FORM_ROOT_SPACING, FORM_ROOT_SPACING,
                    FORM_ROOT_SPACING);
  scene_set_gaps(tree, root, FORM_ROOT_SPACING, FORM_ROOT_SPACING);
  if (c.build) c.build->build(c.build);

  input_bind_scene(form_dispatcher());
  refocus(focused);
  if (pressed) life.press_replay_id = pressed;
  c.build_count++;
  c.rebuild_pending = 0;
}

void form_replay_press() {
  if (!life.press_replay_id) return;
  const uint64_t node = form_find_node(life.press_replay_id);
  life.press_replay_id = 0;
  if (form_is_none(node)) return;
  const scene_tree* tree = form_tree();
  const form_key_state& k = form_ctx().keys;
  const double px = static_cast<double>(k.pointer_x), py = static_cast<double>(k.pointer_y);
  const double x = scene_x(tree, node), y = scene_y(tree, node);
  if (px < x || px >= x + scene_w(tree, node) || py < y || py >= y + scene_h(tree, node)) return;
  input_button(form_dispatcher(), 1, px, py);
}

void form_life_forget_for_tests() { life = life_words{}; }
uint64_t form_press_replay_id_for_tests() { return life.press_replay_id; }

}  // namespace tarn
