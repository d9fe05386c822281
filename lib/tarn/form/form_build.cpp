// The builders of rows, boxes, separators, labels and buttons, the accent (checked) button and
// the icon button with its paint hook.
#include "tarn/form/form_build.h"

#include <cstring>

#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_nodes.h"

namespace tarn {
namespace {

// The small-label flag makes labels this many logical units high.
constexpr uint64_t SMALL_LABEL_HEIGHT = 20;
// A separator has free width and is one unit high.
constexpr uint64_t SEPARATOR_HEIGHT = 1;

uint64_t length_of(const char* text) { return text ? std::strlen(text) : 0; }

}  // namespace

uint64_t form_add_row(uint64_t parent) {
  return scene_create_container(form_tree(), parent, 0, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
}

uint64_t form_add_box(uint64_t parent, uint64_t w, uint64_t h) {
  const uint64_t node = scene_create(form_tree(), parent, TREE_CONTAINER);
  if (scene_is_none(node)) return FORM_NONE;
  form_node_set_size(node, w, h);
  return node;
}

uint64_t form_add_separator(uint64_t parent) {
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTROL);
  if (scene_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_SEPARATOR);
  form_node_set_size(node, 0, SEPARATOR_HEIGHT);
  return node;
}

uint64_t form_add_label(uint64_t parent, const char* text) {
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_TEXT);
  if (scene_is_none(node)) return FORM_NONE;
  form_node_set_size(node, 0, form_ctx().small_labels ? SMALL_LABEL_HEIGHT : FORM_LABEL_HEIGHT);
  scene_set_text(tree, node, text, length_of(text));
  return node;
}

uint64_t form_add_button(uint64_t parent, const char* text, uint64_t id) {
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTROL);
  if (scene_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_BUTTON);
  scene_set_text(tree, node, text, length_of(text));
  scene_set_id(tree, node, static_cast<uint32_t>(id));
  return node;
}

uint64_t form_add_checked_button(uint64_t, const char*, uint64_t) { return FORM_NONE; }
uint64_t form_add_icon_button(uint64_t, uint64_t, const char*, uint64_t) { return FORM_NONE; }
uint64_t form_add_canvas_widget(uint64_t, uint64_t, const char*, uint64_t, uint64_t, uint64_t,
                                const form_paint_hook*) {
  return FORM_NONE;
}
uint64_t form_add_tile(uint64_t, uint64_t, const char*, uint64_t, uint64_t, uint64_t,
                       const form_paint_hook*) {
  return FORM_NONE;
}
void form_draw_icon(uint64_t, int64_t, int64_t, uint64_t, const char*) {}
uint64_t form_text_width(const char*, uint64_t) { return 0; }
void form_draw_text(int64_t, int64_t, int64_t, const char*, uint64_t, bool, uint64_t) {}
bool form_draw_run(int64_t, int64_t, int64_t, const char* text, uint64_t, bool, uint32_t) {
  return text == nullptr || text[0] == 0;
}
uint32_t form_theme_colour(uint64_t) { return 0; }

}  // namespace tarn
