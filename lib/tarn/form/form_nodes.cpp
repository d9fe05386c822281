// Node geometry, lookups, focus by id, the builders' layout setters and the hover reset.
#include "tarn/form/form_nodes.h"

#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_tooltip.h"
#include "tarn/scene/scene_frame.h"

namespace tarn {
namespace {

// Thousandths, as the flex layout takes grow and shrink.
constexpr int64_t FLEX_SHARE = 1000;

// The sign is tested before the cast, because a double of -1 or less has no defined value as
// uint64_t. So 12.7 gives 12, and -0.5 gives FORM_UNPLACED rather than 0.
uint64_t placed_or_sentinel(double v) {
  return v < 0 ? FORM_UNPLACED : static_cast<uint64_t>(v);
}

// Not laid out (or no node): no size.
uint64_t size_or_zero(double v) { return v < 0 ? 0 : static_cast<uint64_t>(v); }

// A node's user id, 0 for none.
uint64_t id_of(uint64_t node) {
  return scene_is_none(node) ? 0 : scene_id(form_tree(), node);
}

}  // namespace

uint64_t form_node_x(uint64_t node) { return placed_or_sentinel(scene_x(form_tree(), node)); }
uint64_t form_node_y(uint64_t node) { return placed_or_sentinel(scene_y(form_tree(), node)); }
uint64_t form_node_w(uint64_t node) { return size_or_zero(scene_w(form_tree(), node)); }
uint64_t form_node_h(uint64_t node) { return size_or_zero(scene_h(form_tree(), node)); }

// Reads the node itself instead of looking up an index; one negative coordinate is enough.
bool form_node_unplaced(const scene_node* node) { return node_x(node) < 0 || node_y(node) < 0; }

uint64_t form_text_baseline(uint64_t top, uint64_t height, uint64_t size) {
  // Works in thousandths: half the height plus 0.318 of the text size, with 500 added to round to
  // the nearest pixel. Top 10, height 24 and size 15 give 12000 + 4770 + 500 = 17270, so 17 and a
  // baseline of 27.
  return top + (height * 500 + size * 318 + 500) / 1000;
}

uint64_t form_find_node(uint64_t id) {
  // Only the low 32 bits of the id take part, so ids that differ above them find the same node.
  return scene_find_id(form_tree(), static_cast<uint32_t>(id));
}

uint64_t form_id_at(uint64_t x, uint64_t y) {
  return id_of(scene_hit(form_tree(), static_cast<double>(x), static_cast<double>(y)));
}

uint64_t form_focused_id() { return id_of(input_focused_index(form_dispatcher())); }

void form_focus_id(uint64_t id) {
  const uint64_t node = form_find_node(id);
  // An unknown id leaves the focus where it was.
  if (scene_is_none(node)) return;
  focus_set(input_focus(form_dispatcher()), static_cast<int64_t>(node));
  form_request_repaint();
}

void form_node_set_size(uint64_t node, uint64_t w, uint64_t h) {
  scene_set_fixed_size(form_tree(), node, static_cast<double>(w), static_cast<double>(h));
}

void form_node_set_gap(uint64_t node, uint64_t gap) {
  const int64_t g = static_cast<int64_t>(gap);
  scene_set_gaps(form_tree(), node, g, g);
}

void form_node_set_padding(uint64_t node, uint64_t padding) {
  const int64_t p = static_cast<int64_t>(padding);
  scene_set_padding(form_tree(), node, p, p, p, p);
}

void form_node_set_grow(uint64_t node, uint64_t grow) {
  // Grow 2 is passed as 2000, while shrink stays at 1000 whatever the grow is.
  scene_set_grow_shrink(form_tree(), node, static_cast<int64_t>(grow) * FLEX_SHARE, FLEX_SHARE);
  scene_set_basis(form_tree(), node, 0);
}

void form_reset_hover() {
  form_tooltip_hide();
  form_lists& l = form_ctx().lists;
  // The list hover lives in the form context, apart from the dispatcher's own hover state, so each
  // is reset by itself.
  l.hover_list = 0;
  l.hover_row = 0;
  input_leave(form_dispatcher());
  form_request_repaint();
}

}  // namespace tarn
