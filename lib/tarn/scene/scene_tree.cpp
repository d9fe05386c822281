// Scene tree store: lazily initialised slots, the build operations, setters, queries and the style
// pass.
#include "tarn/scene/scene_tree.h"

#include <cstring>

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

// Cascades already done in one style pass. A cascade reads nothing but the selector path, so a
// node whose path equals an earlier node's (the tiles of a grid, the rows of a list) takes that
// result. A path is named by its slot: the name of the path above it and its last entry. An id
// that no rule names matches exactly as no id does, so such ids are keyed as 0.
constexpr uint64_t CASCADE_PATHS = 128;
constexpr uint64_t CASCADE_INDEX = 2 * CASCADE_PATHS;  // a power of two, at most half filled
constexpr uint64_t PATH_UNNAMED = 0;                   // the memo was full: nothing below is looked up
constexpr uint64_t PATH_TOP = CASCADE_PATHS + 1;       // above the root

struct cascade_memo {
  uint16_t index[CASCADE_INDEX];  // 0 empty, else a path's name
  uint64_t above[CASCADE_PATHS];
  style_path_entry entry[CASCADE_PATHS];
  layout_style result[CASCADE_PATHS];
  uint64_t count;
  uint64_t name[SCENE_STYLE_DEPTH + 1];  // of the current path at each depth, name[0] = PATH_TOP
  int32_t ids[2 * SHEET_MAX_RULES];      // the ids the rules name
  uint64_t id_count;
  uint64_t rule_bits[SHEET_MAX_RULES];  // the class bits of each rule's selector
};

void memo_init(cascade_memo* memo, const style_sheet* sheet) {
  std::memset(memo->index, 0, sizeof memo->index);
  memo->count = 0;
  memo->name[0] = PATH_TOP;
  memo->id_count = 0;
  const uint64_t count = sheet->count < SHEET_MAX_RULES ? sheet->count : SHEET_MAX_RULES;
  for (uint64_t r = 0; r < count; ++r) {
    const style_selector& s = sheet->rules[r].selector;
    memo->rule_bits[r] = sheet_class_bits(&s);
    if (s.user_id != 0) memo->ids[memo->id_count++] = s.user_id;
    if (s.ancestor_user_id != 0) memo->ids[memo->id_count++] = s.ancestor_user_id;
  }
}

style_path_entry keyed_entry(const cascade_memo* memo, const style_path_entry& e) {
  style_path_entry k = e;
  bool named = false;
  for (uint64_t j = 0; j < memo->id_count && !named; ++j) named = memo->ids[j] == e.user_id;
  if (!named) k.user_id = 0;
  return k;
}

bool same_entry(const style_path_entry& a, const style_path_entry& b) {
  if (a.match_kind != b.match_kind || a.user_id != b.user_id || a.class_count != b.class_count ||
      a.state != b.state)
    return false;
  return std::memcmp(a.classes, b.classes, sizeof a.classes) == 0;
}

uint64_t path_slot(uint64_t above, const style_path_entry& e) {
  constexpr uint64_t PRIME = 0x100000001b3ull;
  uint64_t h = (0xcbf29ce484222325ull ^ above) * PRIME;
  h = (h ^ static_cast<uint32_t>(e.match_kind)) * PRIME;
  h = (h ^ static_cast<uint32_t>(e.user_id)) * PRIME;
  h = (h ^ e.class_count) * PRIME;
  h = (h ^ e.state) * PRIME;
  // The classes past the count are compared but not hashed: equal entries still hash alike.
  const uint64_t n = e.class_count < NODE_CLASSES ? e.class_count : NODE_CLASSES;
  for (uint64_t c = 0; c < n; ++c) h = (h ^ e.classes[c]) * PRIME;
  return (h ^ (h >> 31)) & (CASCADE_INDEX - 1);
}

// The cascade of path[0 .. d]: from the memo when that path was cascaded before, else afresh
// and kept. Names path[0 .. d] in memo->name[d + 1].
void cascade(const style_sheet* sheet, const style_path_entry* path, uint64_t d, layout_style* out,
             cascade_memo* memo) {
  if (memo == nullptr) {
    sheet_block_init(out);
    sheet_cascade(sheet, path, d + 1, out);
    return;
  }
  const uint64_t above = memo->name[d];
  if (above == PATH_UNNAMED) {
    memo->name[d + 1] = PATH_UNNAMED;
    sheet_block_init(out);
    sheet_cascade_sifted(sheet, path, d + 1, out, memo->rule_bits);
    return;
  }
  const style_path_entry e = keyed_entry(memo, path[d]);
  uint64_t slot = path_slot(above, e);
  for (; memo->index[slot] != 0; slot = (slot + 1) & (CASCADE_INDEX - 1)) {
    const uint64_t k = memo->index[slot] - 1u;
    if (memo->above[k] == above && same_entry(memo->entry[k], e)) {
      memo->name[d + 1] = k + 1;
      *out = memo->result[k];
      return;
    }
  }
  sheet_block_init(out);
  sheet_cascade_sifted(sheet, path, d + 1, out, memo->rule_bits);
  if (memo->count == CASCADE_PATHS) {
    memo->name[d + 1] = PATH_UNNAMED;
    return;
  }
  const uint64_t k = memo->count++;
  memo->above[k] = above;
  memo->entry[k] = e;
  memo->result[k] = *out;
  memo->index[slot] = static_cast<uint16_t>(k + 1);
  memo->name[d + 1] = k + 1;
}

void style_node(scene_tree* tree, const style_sheet* sheet, style_path_entry* path, uint64_t i, uint64_t d,
                cascade_memo* memo) {
  tree_node* n = live(tree, i);
  if (n == nullptr) return;
  if (d >= SCENE_STYLE_DEPTH) {
    ++tree->depth_overflow;
    return;
  }
  scene_selector_entry(&path[d], n);

  // Resolved in place: the cascade reads only the path and the inheritance only the parent.
  layout_style& result = n->style;
  cascade(sheet, path, d, &result, memo);
  if (const tree_node* parent = live(tree, n->parent)) sheet_inherit(&result.base, &parent->style.base);
  if (result.base.set_flags & STYLE_FLUID)
    result.base.text_size = static_cast<uint16_t>(style_fluid_size(&result.base, tree->size_value));
  n->node.style.base = result.base;

  for (uint64_t c = n->first_child; live(tree, c) != nullptr; c = tree->nodes[c].next_sibling)
    style_node(tree, sheet, path, c, d + 1, memo);
}

void style_pass(scene_tree* tree, const style_sheet* sheet, cascade_memo* memo) {
  if (live(tree, tree->root) == nullptr) return;
  style_path_entry path[SCENE_STYLE_DEPTH];
  tree->depth_overflow = 0;
  style_node(tree, sheet, path, tree->root, 0, memo);
  tree->stage = STAGE_STYLED;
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
  static_assert(sizeof out->classes == sizeof n->classes);
  std::memcpy(out->classes, n->classes, sizeof out->classes);
  out->class_count = n->class_count;
  out->state = node_visual_state(&n->node);
}

// The keyed branch that reuses styles from a layout cache waits for the cache itself; with no
// cache attached every node is styled afresh, its cascade shared with equal paths.
void scene_style_pass(scene_tree* tree, const style_sheet* sheet) {
  cascade_memo memo;
  memo_init(&memo, sheet);
  style_pass(tree, sheet, &memo);
}

void scene_style_pass_plain(scene_tree* tree, const style_sheet* sheet) { style_pass(tree, sheet, nullptr); }

}  // namespace tarn
