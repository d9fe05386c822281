// Scene node accessors and the visual-state priority.
#include "tarn/scene/scene_node.h"

namespace tarn {

// Each field is assigned one by one, so the memory may hold anything beforehand. The node is
// returned to let the call be used in an expression. Whatever an earlier use left in it, text and
// content pointers included, is overwritten and not freed.
scene_node* node_init(scene_node* node, int32_t kind) {
  node->x = node->y = node->w = node->h = 0;
  node->kind = kind;
  node->flags = 0;
  style_block_init(&node->style);
  node->text = nullptr;
  node->text_len = 0;
  node->value = 0;
  node->user_id = 0;
  node->measured_w = node->measured_h = 0;
  node->content = nullptr;
  node->content_type = CONTENT_NONE;
  node->content_align = CONTENT_LEADING;
  node->content_w = node->content_h = 0;
  node->content_gap = 0;
  node->icon_tint = 0;
  // Zero means no lines have been counted yet; node_line_count reports it as 1.
  node->line_count = 0;
  return node;
}

void node_set_rect(scene_node* node, double x, double y, double w, double h) {
  node->x = x;
  node->y = y;
  node->w = w;
  node->h = h;
}
double node_x(const scene_node* node) { return node->x; }
double node_y(const scene_node* node) { return node->y; }
double node_w(const scene_node* node) { return node->w; }
double node_h(const scene_node* node) { return node->h; }
void node_set_measured(scene_node* node, double w, double h) {
  node->measured_w = w;
  node->measured_h = h;
}
double node_measured_w(const scene_node* node) { return node->measured_w; }
double node_measured_h(const scene_node* node) { return node->measured_h; }

// A disabled node contains no point at all, which is how scene_hit_hook leaves it out. The right
// and bottom edges are exclusive, so a node of zero width or height holds nothing either.
bool node_contains(const scene_node* node, double px, double py) {
  if (node->flags & NODE_DISABLED) return false;
  return node->x <= px && px < node->x + node->w && node->y <= py && py < node->y + node->h;
}

// Only the low byte of on decides: 1 sets the bit, while 256 clears it. The other bits of the word
// stay as they are.
void node_set_flag(scene_node* node, uint32_t bit, uint64_t on) {
  if (on & 0xFF) node->flags |= bit;
  else node->flags &= ~bit;
}
// This replaces the whole word and skips the clean-up in node_set_disabled, so a caller can store
// disabled together with hover or pressed.
void node_set_flags(scene_node* node, uint32_t word) { node->flags = word; }
uint32_t node_flags(const scene_node* node) { return node->flags; }
void node_set_hover(scene_node* node, uint64_t on) { node_set_flag(node, NODE_HOVER, on); }
void node_set_pressed(scene_node* node, uint64_t on) { node_set_flag(node, NODE_PRESSED, on); }
void node_set_focused(scene_node* node, uint64_t on) { node_set_flag(node, NODE_FOCUSED, on); }
void node_set_disabled(scene_node* node, uint64_t on) {
  node_set_flag(node, NODE_DISABLED, on);
  // Disabling also drops hover and pressed, but focused and checked remain. Enabling the node
  // again does not bring the dropped flags back.
  if (on & 0xFF) node->flags &= ~(NODE_HOVER | NODE_PRESSED);
}
void node_set_checked(scene_node* node, uint64_t on) { node_set_flag(node, NODE_CHECKED, on); }
void node_set_secret(scene_node* node, uint64_t on) { node_set_flag(node, NODE_SECRET, on); }
bool node_is_hovered(const scene_node* node) { return node->flags & NODE_HOVER; }
bool node_is_pressed(const scene_node* node) { return node->flags & NODE_PRESSED; }
bool node_is_focused(const scene_node* node) { return node->flags & NODE_FOCUSED; }
bool node_is_disabled(const scene_node* node) { return node->flags & NODE_DISABLED; }
bool node_is_checked(const scene_node* node) { return node->flags & NODE_CHECKED; }
bool node_is_secret(const scene_node* node) { return node->flags & NODE_SECRET; }

uint32_t node_visual_state(const scene_node* node) {
  struct rank { uint32_t flag, state; };
  // The table's order is the priority and the first flag that is set decides. A node that is
  // pressed, hovered and focused shows as pressed; a checked one under the pointer shows as
  // checked. A new state has to be inserted at its rank, not just appended.
  static constexpr rank order[] = {
      {NODE_DISABLED, VISUAL_DISABLED}, {NODE_PRESSED, VISUAL_PRESSED}, {NODE_CHECKED, VISUAL_CHECKED},
      {NODE_HOVER, VISUAL_HOVER},       {NODE_FOCUSED, VISUAL_FOCUSED},
  };
  for (const rank& r : order)
    if (node->flags & r.flag) return r.state;
  return VISUAL_NORMAL;
}

// The pointer leads into the node itself, so writes through it change the node's style directly
// and it is valid only as long as the node is.
style_block* node_style(scene_node* node) { return &node->style; }
style_base* node_style_base(scene_node* node) { return &node->style.base; }
// The whole block is copied, base part included, so the caller's block can go away afterwards. The
// setter for the base alone leaves the rest of the block untouched.
void node_set_style(scene_node* node, const style_block* style) { node->style = *style; }
void node_set_style_base(scene_node* node, const style_base* base) { node->style.base = *base; }

// Only the pointer and the length are kept. The characters must outlive their use by the node, and
// the length, not a terminator, is what marks their end here. This makes the temporary text swap
// in measure_leaf cheap.
void node_set_text(scene_node* node, const char* text, uint64_t len) {
  node->text = text;
  node->text_len = len;
}
const char* node_text(const scene_node* node) { return node->text; }
uint64_t node_text_len(const scene_node* node) { return node->text_len; }

void node_set_value(scene_node* node, int64_t value) { node->value = value; }
int64_t node_value(const scene_node* node) { return node->value; }
void node_set_id(scene_node* node, uint32_t id) { node->user_id = id; }
uint32_t node_id(const scene_node* node) { return node->user_id; }
void node_set_kind(scene_node* node, int32_t kind) { node->kind = kind; }
int32_t node_kind_of(const scene_node* node) { return node->kind; }
void node_set_line_count(scene_node* node, uint64_t n) { node->line_count = n; }
// A node whose lines were never counted still occupies one line, so 0 reads as 1 and a stored 3
// reads as 3.
uint64_t node_line_count(const scene_node* node) { return node->line_count == 0 ? 1 : node->line_count; }

// Pointer and type are set together because the pointer is stored untyped: the type is what tells
// a reader how to cast it. The view is referenced, not copied, so it has to stay alive while the
// node shows it.
void node_set_image(scene_node* node, const image_view* view) {
  node->content = view;
  node->content_type = CONTENT_IMAGE;
}
// The node has one content slot, so this replaces an image view set earlier, and the other way
// round.
void node_set_decoded_image(scene_node* node, const decoded_image* image) {
  node->content = image;
  node->content_type = CONTENT_DECODED;
}
uint32_t node_content_type(const scene_node* node) { return node->content_type; }
const void* node_content(const scene_node* node) { return node->content; }
// Both parts are tested because setting a null image still records a type; such a node has no
// content.
bool node_has_content(const scene_node* node) {
  return node->content_type != CONTENT_NONE && node->content != nullptr;
}
void node_set_content_size(scene_node* node, int64_t w, int64_t h) {
  node->content_w = w;
  node->content_h = h;
}
int64_t node_content_w(const scene_node* node) { return node->content_w; }
int64_t node_content_h(const scene_node* node) { return node->content_h; }
void node_set_content_align(scene_node* node, uint32_t align) { node->content_align = align; }
uint32_t node_content_align(const scene_node* node) { return node->content_align; }
void node_set_content_gap(scene_node* node, int64_t gap) { node->content_gap = gap; }
int64_t node_content_gap(const scene_node* node) { return node->content_gap; }
void node_set_icon_tint(scene_node* node, tagged_colour tint) { node->icon_tint = tint; }
tagged_colour node_icon_tint(const scene_node* node) { return node->icon_tint; }

}  // namespace tarn
