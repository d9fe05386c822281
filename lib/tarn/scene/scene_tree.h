// The scene tree: the node store of one window's scene, rebuilt by the form layer whenever the
// app's scene changes. Up to SCENE_MAX_NODES tree nodes live in one array taken from the page
// allocator on first use and kept for good; each carries its links, class tags, flex settings, a
// scene node, the resolved style of the last style pass and its laid-out rectangle. Slots are set
// to defaults lazily, the first time an index is reached, and a rebuild re-initialises only the
// slots it creates.
//
// Indices are 64-bit words with SCENE_NONE (0xFFFFFFFF) for none. Any index input at or above
// SCENE_NONE counts as none, so callers that write -1 mean the same thing. Setters ignore indices
// not below the node count; queries answer none, 0, null or "not laid out" (x and y -1) there.
#pragma once

#include <cstdint>

#include "tarn/scene/flex.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/style_sheet.h"

namespace tarn {

struct scenepaint_ctx;
struct scroll_view;
struct layout_cache;

constexpr uint64_t SCENE_MAX_NODES = 4096;
constexpr uint64_t SCENE_NONE = 0xFFFFFFFF;
constexpr uint64_t SCENE_NONE_WORD = ~uint64_t{0};  // what callers writing -1 hand in
// Levels of the selector path; deeper nodes keep the styles they had.
constexpr uint64_t SCENE_STYLE_DEPTH = 16;

inline bool scene_is_none(uint64_t index) { return index >= SCENE_NONE; }

enum tree_kind : uint32_t {
  TREE_CONTAINER = 1, TREE_TEXT = 2, TREE_ICON = 3, TREE_IMAGE = 4, TREE_CONTROL = 5, TREE_SCROLL = 6,
};

enum scene_stage : uint32_t {
  STAGE_NEW = 0, STAGE_STYLED = 1, STAGE_MEASURED = 2, STAGE_LAID_OUT = 3, STAGE_PAINTED = 4,
};

// A paint hook is a function cell: called as fn(argument, paint context, scene node, cell).
struct scene_paint_hook_cell;
using scene_paint_hook_fn = void (*)(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                                     const scene_paint_hook_cell* cell);
struct scene_paint_hook_cell {
  scene_paint_hook_fn fn;
};
void scene_paint_hook_noop(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                           const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell scene_paint_hook_default;

struct tree_node {
  uint32_t tree_kind;
  uint32_t user_id;
  uint32_t classes[NODE_CLASSES];
  uint64_t class_count;
  uint64_t parent, first_child, last_child, next_sibling;
  uint64_t child_count;
  scene_node node;
  layout_style style;
  flex_container flex;
  int64_t grow, shrink;  // thousandths
  int64_t basis;         // logical units; -1 = the measured size
  int64_t min_main, max_main;
  uint32_t align_self;
  double fixed_w, fixed_h;  // logical units; 0 = none
  double measured_w, measured_h;
  double x, y, w, h;
  scroll_view* scroll;
  const scene_paint_hook_cell* paint_hook;
  uint64_t hook_argument;
  uint32_t hook_set;
  uint32_t hidden;
  uint64_t blob;
  uint32_t box_suppress;
  uint32_t group_opacity;
  double paint_offset_x, paint_offset_y;
  uint32_t paint_mode_skip;
  uint64_t wrap_lines;
  double last_wrap_width;  // -1 = none yet; survives rebuilds
  uint64_t line_count;
  const char* alt_text;
  uint64_t alt_text_len;
  double extra_ink_margin;  // below 0 = unknown
  double ink_x0, ink_y0, ink_x1, ink_y1;
  uint32_t moves;
};

struct scene_tree {
  tree_node* nodes;
  uint64_t stride;
  uint64_t initialised;
  uint64_t count;
  uint64_t root;
  uint32_t stage;
  uint64_t flex_overflow;
  uint64_t depth_overflow;
  uint64_t create_failures;
  int64_t size_value;
  uint32_t paint_mode;
  uint64_t remeasure_rounds;
  uint32_t culling;
  layout_cache* cache;
};

void scene_reset(scene_tree* tree);
// The new node's index, or SCENE_NONE when the tree is full or the node array cannot be had.
uint64_t scene_create(scene_tree* tree, uint64_t parent, uint32_t tree_kind);
uint64_t scene_create_container(scene_tree* tree, uint64_t parent, uint32_t class_tag, uint32_t direction,
                                uint32_t justify, uint32_t align);

void scene_set_id(scene_tree* tree, uint64_t i, uint32_t id);
bool scene_add_class(scene_tree* tree, uint64_t i, uint32_t tag);
void scene_set_text(scene_tree* tree, uint64_t i, const char* text, uint64_t len);
void scene_set_control_kind(scene_tree* tree, uint64_t i, int32_t kind);
void scene_set_flex(scene_tree* tree, uint64_t i, uint32_t direction, uint32_t justify, uint32_t align);
void scene_set_gaps(scene_tree* tree, uint64_t i, int64_t main, int64_t cross);
void scene_set_padding(scene_tree* tree, uint64_t i, int64_t left, int64_t top, int64_t right, int64_t bottom);
void scene_set_grow_shrink(scene_tree* tree, uint64_t i, int64_t grow, int64_t shrink);
void scene_set_basis(scene_tree* tree, uint64_t i, int64_t basis);
void scene_set_fixed_size(scene_tree* tree, uint64_t i, double w, double h);
void scene_set_paint_hook(scene_tree* tree, uint64_t i, uint64_t argument, const scene_paint_hook_cell* cell);

uint64_t scene_node_count(const scene_tree* tree);
uint64_t scene_root(const scene_tree* tree);
uint64_t scene_parent(const scene_tree* tree, uint64_t i);
uint32_t scene_kind(const scene_tree* tree, uint64_t i);
uint32_t scene_id(const scene_tree* tree, uint64_t i);
bool scene_has_class(const scene_tree* tree, uint64_t i, uint32_t tag);
// The embedded scene node, for direct changes of its style and flags; null beyond the count.
scene_node* scene_node_of(scene_tree* tree, uint64_t i);
scroll_view* scene_scroll_view(const scene_tree* tree, uint64_t i);
double scene_x(const scene_tree* tree, uint64_t i);
double scene_y(const scene_tree* tree, uint64_t i);
double scene_w(const scene_tree* tree, uint64_t i);
double scene_h(const scene_tree* tree, uint64_t i);

// For the toolkit's own passes: the raw slot of an index, whatever the count (indices above the
// last slot read the last slot). Reaching a slot allocates the array and initialises every slot up
// to it; null only when the array cannot be allocated.
tree_node* scene_tree_node(scene_tree* tree, uint64_t i);

// The match kind of a node for selectors: a control's node kind, else its tree kind + 1000.
int32_t scene_match_kind(const tree_node* n);
void scene_selector_entry(style_path_entry* out, const tree_node* n);
void scene_style_pass(scene_tree* tree, const style_sheet* sheet);
// The same pass with every node's cascade done afresh: the reference the shared cascades answer to.
void scene_style_pass_plain(scene_tree* tree, const style_sheet* sheet);

}  // namespace tarn
