// The builders of rows, boxes, separators, labels, buttons and the accent (checked) button.
#include "tarn/form/form_build.h"

#include <cstring>

#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_nodes.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// The small-label flag makes labels this many logical units high.
constexpr uint64_t SMALL_LABEL_HEIGHT = 20;
// A separator has free width and is one unit high.
constexpr uint64_t SEPARATOR_HEIGHT = 1;

// A null text counts as length 0, because strlen must not be given null; labels and buttons can
// therefore be built without a text.
uint64_t length_of(const char* text) { return text ? std::strlen(text) : 0; }

}  // namespace

uint64_t form_add_row(uint64_t parent) {
  return scene_create_container(form_tree(), parent, 0, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
}

uint64_t form_add_box(uint64_t parent, uint64_t w, uint64_t h) {
  const uint64_t node = scene_create(form_tree(), parent, TREE_CONTAINER);
  // On a full tree the builder leaves before any setter runs, so no size is written through an
  // index that names no node.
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
  // The flag is read once, as the label is made: 20 units high when it is set, FORM_LABEL_HEIGHT
  // otherwise. Width 0 leaves the width free.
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
  // The node keeps only the low 32 bits of the id, so 0x100000001 is stored as 1. With id 0,
  // fa11y_act ignores the button.
  scene_set_id(tree, node, static_cast<uint32_t>(id));
  return node;
}

uint64_t form_add_checked_button(uint64_t parent, const char* text, uint64_t id) {
  const uint64_t node = form_add_button(parent, text, id);
  // Leaving here keeps a failed build from adding a style rule or using up a focus-ring entry.
  if (form_is_none(node)) return FORM_NONE;
  node_set_checked(scene_node_of(form_tree(), node), 1);
  // Every call adds its own rule: the selector is this button's id.
  style_selector selector;
  sheet_selector_id(&selector, static_cast<int32_t>(id));
  style_base plain, on_accent;
  // The accent style is derived from the plain one, which therefore has to be initialised first.
  style_init(&plain);
  style_with_text_colour(&on_accent, &plain, style_colour_palette(theme::SCENE_TEXT_ON_ACCENT));
  sheet_add_rule(form_style_sheet(), &selector, &on_accent);
  form_context& c = form_ctx();
  // Once FORM_MAX_FOCUS_RINGS ids are held, further ones are dropped and the button is still
  // returned. Repeated ids each take an entry.
  if (c.focus_ring_count < FORM_MAX_FOCUS_RINGS) c.focus_ring_ids[c.focus_ring_count++] = id;
  return node;
}

}  // namespace tarn
