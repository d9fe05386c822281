// Scene tree store: lazily initialised slots, the build operations, setters, queries and the style
// pass.
#include "tarn/scene/scene_tree.h"

#include "base/page_alloc.h"

namespace tarn {
namespace {

constexpr double NOT_LAID_OUT = -1.0;
constexpr uint32_t OPAQUE_GROUP = 255;
constexpr int64_t SHRINK_ONE = 1000;

void slot_defaults(tree_node* n) {
  n->tree_kind = TREE_CONTAINER;
  n->user_id = 0;
  for (uint32_t& c : n->classes) c = 0;
  n->class_count = 0;
  n->parent = n->first_child = n->last_child = n->next_sibling = SCENE_NONE;
  n->child_count = 0;
  node_init(&n->node, NODE_BOX);
  n->node.x = n->node.y = NOT_LAID_OUT;
  sheet_block_init(&n->style);
  flex_container_init(&n->flex, FLEX_COLUMN);
  n->grow = 0;
  n->shrink = SHRINK_ONE;
  n->basis = -1;
  n->min_main = n->max_main = 0;
  n->align_self = 0;
  n->fixed_w = n->fixed_h = 0;
  n->measured_w = n->measured_h = 0;
  n->x = n->y = NOT_LAID_OUT;
  n->w = n->h = 0;
  n->scroll = nullptr;
  n->paint_hook = &scene_paint_hook_default;
  n->hook_argument = 0;
  n->hook_set = 0;
  n->hidden = 0;
  n->blob = 0;
  n->box_suppress = 0;
  n->group_opacity = OPAQUE_GROUP;
  n->paint_offset_x = n->paint_offset_y = 0;
  n->paint_mode_skip = 0;
  n->wrap_lines = 0;
  n->last_wrap_width = -1.0;
  n->line_count = 1;
  n->alt_text = nullptr;
  n->alt_text_len = 0;
  n->extra_ink_margin = -1.0;
  n->ink_x0 = n->ink_y0 = n->ink_x1 = n->ink_y1 = 0;
  n->moves = 0;
}

// The node of a live index, else null; every public operation goes through here.
tree_node* live(const scene_tree* tree, uint64_t i) {
  if (scene_is_none(i) || i >= tree->count || tree->nodes == nullptr) return nullptr;
  return &tree->nodes[i];
}

void style_node(scene_tree* tree, const style_sheet* sheet, style_path_entry* path, uint64_t i, uint64_t d) {
  tree_node* n = live(tree, i);
  if (n == nullptr) return;
  if (d >= SCENE_STYLE_DEPTH) {
    ++tree->depth_overflow;
    return;
  }
  scene_selector_entry(&path[d], n);

  layout_style result;
  sheet_block_init(&result);
  sheet_cascade(sheet, path, d + 1, &result);
  if (const tree_node* parent = live(tree, n->parent)) sheet_inherit(&result.base, &parent->style.base);
  if (result.base.set_flags & STYLE_FLUID)
    result.base.text_size = static_cast<uint16_t>(style_fluid_size(&result.base, tree->size_value));
  n->style = result;
  n->node.style.base = result.base;

  for (uint64_t c = n->first_child; live(tree, c) != nullptr; c = tree->nodes[c].next_sibling)
    style_node(tree, sheet, path, c, d + 1);
}

}  // namespace

void scene_paint_hook_noop(uint64_t, scenepaint_ctx*, scene_node*, const scene_paint_hook_cell*) {}
const scene_paint_hook_cell scene_paint_hook_default = {scene_paint_hook_noop};

tree_node* scene_tree_node(scene_tree* tree, uint64_t i) {
  if (i >= SCENE_MAX_NODES) i = SCENE_MAX_NODES - 1;
  if (tree->nodes == nullptr) {
    tree->nodes = static_cast<tree_node*>(base::page_alloc(SCENE_MAX_NODES * sizeof(tree_node)));
    if (tree->nodes == nullptr) return nullptr;
    tree->stride = sizeof(tree_node);
    tree->initialised = 0;
  }
  while (tree->initialised <= i) slot_defaults(&tree->nodes[tree->initialised++]);
  return &tree->nodes[i];
}

void scene_reset(scene_tree* tree) {
  tree->count = 0;
  tree->root = SCENE_NONE;
  tree->stage = STAGE_NEW;
  tree->flex_overflow = 0;
  tree->depth_overflow = 0;
  tree->create_failures = 0;
  tree->paint_mode = 0;
}

uint64_t scene_create(scene_tree* tree, uint64_t parent, uint32_t kind) {
  const uint64_t i = tree->count;
  tree_node* n = i < SCENE_MAX_NODES ? scene_tree_node(tree, i) : nullptr;
  if (n == nullptr) {
    ++tree->create_failures;
    return SCENE_NONE;
  }
  const double wrap_width = n->last_wrap_width;
  slot_defaults(n);
  n->last_wrap_width = wrap_width;
  n->tree_kind = kind;
  n->node.kind = kind == TREE_TEXT ? NODE_LABEL : NODE_BOX;
  ++tree->count;

  if (scene_is_none(parent)) {
    // A zero-filled record that was never reset has root 0 and no nodes: that is no root either.
    if (tree->root >= i) tree->root = i;
  } else if (parent < i) {
    // Only an earlier node can be a parent; anything else stays unlinked, with no parent to walk
    // up to, so no parent chain can loop.
    tree_node* p = &tree->nodes[parent];
    n->parent = parent;
    if (p->child_count == 0 || scene_is_none(p->last_child)) p->first_child = i;
    else tree->nodes[p->last_child].next_sibling = i;
    p->last_child = i;
    ++p->child_count;
  }
  return i;
}

uint64_t scene_create_container(scene_tree* tree, uint64_t parent, uint32_t class_tag, uint32_t direction,
                                uint32_t justify, uint32_t align) {
  const uint64_t i = scene_create(tree, parent, TREE_CONTAINER);
  if (scene_is_none(i)) return SCENE_NONE;
  if (class_tag != 0) scene_add_class(tree, i, class_tag);
  scene_set_flex(tree, i, direction, justify, align);
  return i;
}

void scene_set_id(scene_tree* tree, uint64_t i, uint32_t id) {
  if (tree_node* n = live(tree, i)) n->user_id = n->node.user_id = id;
}

bool scene_add_class(scene_tree* tree, uint64_t i, uint32_t tag) {
  tree_node* n = live(tree, i);
  if (n == nullptr || n->class_count >= NODE_CLASSES) return false;
  n->classes[n->class_count++] = tag;
  return true;
}

void scene_set_text(scene_tree* tree, uint64_t i, const char* text, uint64_t len) {
  if (tree_node* n = live(tree, i)) node_set_text(&n->node, text, len);
}

void scene_set_control_kind(scene_tree* tree, uint64_t i, int32_t kind) {
  if (tree_node* n = live(tree, i)) n->node.kind = kind;
}

void scene_set_flex(scene_tree* tree, uint64_t i, uint32_t direction, uint32_t justify, uint32_t align) {
  tree_node* n = live(tree, i);
  if (n == nullptr) return;
  flex_container_init(&n->flex, direction);
  flex_container_set_justify(&n->flex, justify);
  flex_container_set_align_items(&n->flex, align);
}

void scene_set_gaps(scene_tree* tree, uint64_t i, int64_t main, int64_t cross) {
  if (tree_node* n = live(tree, i)) flex_container_set_gaps(&n->flex, main, cross);
}

void scene_set_padding(scene_tree* tree, uint64_t i, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (tree_node* n = live(tree, i)) flex_container_set_padding(&n->flex, left, top, right, bottom);
}

void scene_set_grow_shrink(scene_tree* tree, uint64_t i, int64_t grow, int64_t shrink) {
  if (tree_node* n = live(tree, i)) {
    n->grow = grow;
    n->shrink = shrink;
  }
}

void scene_set_basis(scene_tree* tree, uint64_t i, int64_t basis) {
  if (tree_node* n = live(tree, i)) n->basis = basis;
}

void scene_set_fixed_size(scene_tree* tree, uint64_t i, double w, double h) {
  if (tree_node* n = live(tree, i)) {
    n->fixed_w = w;
    n->fixed_h = h;
  }
}

void scene_set_paint_hook(scene_tree* tree, uint64_t i, uint64_t argument, const scene_paint_hook_cell* cell) {
  if (tree_node* n = live(tree, i)) {
    n->hook_argument = argument;
    n->paint_hook = cell;
    n->hook_set = 1;
  }
}

uint64_t scene_node_count(const scene_tree* tree) { return tree->count; }
uint64_t scene_root(const scene_tree* tree) { return live(tree, tree->root) ? tree->root : SCENE_NONE; }

uint64_t scene_parent(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->parent : SCENE_NONE;
}

uint32_t scene_kind(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->tree_kind : 0;
}

uint32_t scene_id(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->user_id : 0;
}

bool scene_has_class(const scene_tree* tree, uint64_t i, uint32_t tag) {
  const tree_node* n = live(tree, i);
  if (n == nullptr) return false;
  for (uint64_t c = 0; c < n->class_count && c < NODE_CLASSES; ++c)
    if (n->classes[c] == tag) return true;
  return false;
}

scene_node* scene_node_of(scene_tree* tree, uint64_t i) {
  tree_node* n = live(tree, i);
  return n ? &n->node : nullptr;
}

scroll_view* scene_scroll_view(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->scroll : nullptr;
}

double scene_x(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->x : NOT_LAID_OUT;
}
double scene_y(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->y : NOT_LAID_OUT;
}
double scene_w(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->w : 0;
}
double scene_h(const scene_tree* tree, uint64_t i) {
  const tree_node* n = live(tree, i);
  return n ? n->h : 0;
}

int32_t scene_match_kind(const tree_node* n) {
  return n->tree_kind == TREE_CONTROL ? n->node.kind : static_cast<int32_t>(n->tree_kind) + MATCH_KIND_TREE_BASE;
}

void scene_selector_entry(style_path_entry* out, const tree_node* n) {
  out->match_kind = scene_match_kind(n);
  out->user_id = static_cast<int32_t>(n->user_id);
  for (uint64_t c = 0; c < NODE_CLASSES; ++c) out->classes[c] = n->classes[c];
  out->class_count = n->class_count;
  out->state = node_visual_state(&n->node);
}

// The keyed branch that reuses styles from a layout cache waits for the cache itself; with no
// cache attached every node is styled afresh, as here.
void scene_style_pass(scene_tree* tree, const style_sheet* sheet) {
  if (live(tree, tree->root) == nullptr) return;
  style_path_entry path[SCENE_STYLE_DEPTH];
  tree->depth_overflow = 0;
  style_node(tree, sheet, path, tree->root, 0);
  tree->stage = STAGE_STYLED;
}

}  // namespace tarn
