// The style sheet: at most SHEET_MAX_RULES rules, each a selector and a layout style. The style
// pass merges every rule whose selector matches a node's selector path, least specific first
// (equals in the order they were added), then lets the node inherit five text properties from its
// parent. A layout style is a style base plus 2-D transform words for the paint traversal.
#pragma once

#include <cstdint>

#include "tarn/scene/style_block.h"
#include "tarn/scene/xform_stack.h"

namespace tarn {

constexpr uint64_t SHEET_MAX_RULES = 64;
constexpr uint64_t SELECTOR_CLASSES = 4;
constexpr uint64_t NODE_CLASSES = 8;
constexpr uint32_t STATE_ANY = 255;
// Match kinds of nodes that are not controls: their tree kind plus this.
constexpr int32_t MATCH_KIND_TREE_BASE = 1000;

// Transform flags of a layout style.
enum transform_flag : uint32_t {
  XFORM_RESERVED = 1, XFORM_TRANSLATE = 2, XFORM_SCALE = 4, XFORM_ROTATE = 8,
};

struct style_selector {
  int32_t kind;      // match kind; -1 = any
  int32_t user_id;   // 0 = any
  uint32_t classes[SELECTOR_CLASSES];  // all must be on the node
  uint64_t class_count;
  uint32_t state;    // visual state; STATE_ANY = any
  int32_t ancestor_kind;     // -1 = any
  int32_t ancestor_user_id;  // 0 = any
  uint32_t ancestor_class;   // 0 = none
  uint32_t has_ancestor;     // non-zero: the ancestor fields are a second condition
};

struct layout_style {
  style_base base;
  double reserved[2];  // carried with XFORM_RESERVED, read by nothing
  double translate_x, translate_y;  // pixels
  double scale_x, scale_y;          // about the node's centre
  double rotation;                  // degrees, about the node's centre
  uint32_t transform_flags;
};

struct style_rule {
  style_selector selector;
  layout_style block;
};

struct style_sheet {
  style_rule rules[SHEET_MAX_RULES];
  uint64_t count;
  uint64_t overflow;  // rules refused because the sheet was full
};

// One level of the selector path of the style pass; the last level is the node itself.
struct style_path_entry {
  int32_t match_kind;
  int32_t user_id;
  uint32_t classes[NODE_CLASSES];
  uint64_t class_count;
  uint32_t state;
};

style_selector* sheet_selector_init(style_selector* out);
style_selector* sheet_selector_id(style_selector* out, int32_t user_id);
style_selector* sheet_selector_class(style_selector* out, uint32_t tag);
style_selector* sheet_selector_with_state(style_selector* out, const style_selector* selector, uint32_t state);

layout_style* sheet_block_init(layout_style* style);
style_base* layout_style_base(layout_style* style);
void style_base_copy(style_base* dst, const style_base* src);
// Tests mask bits among the transform flags (transform_side) or the style's set flags.
bool layout_style_has(const layout_style* style, uint32_t mask, bool transform_side);

// The new rule's index, or SHEET_MAX_RULES (and one more overflow) when the sheet is full.
uint64_t sheet_add(style_sheet* sheet, const style_selector* selector, const layout_style* block);
uint64_t sheet_add_rule(style_sheet* sheet, const style_selector* selector, const style_base* base);
uint64_t sheet_count(const style_sheet* sheet);
// Null for an index not below the count.
const style_rule* sheet_rule_at(const style_sheet* sheet, uint64_t i);
const layout_style* sheet_rule_block(const style_sheet* sheet, uint64_t i);

uint64_t sheet_specificity(const style_selector* selector);
// path holds depth levels, the node itself last.
bool sheet_rule_matches(const style_rule* rule, const style_path_entry* path, uint64_t depth);
bool sheet_rule_matches_at(const style_sheet* sheet, uint64_t rule, const style_path_entry* path, uint64_t depth);
void sheet_apply_block(layout_style* target, const layout_style* block);
void sheet_cascade(const style_sheet* sheet, const style_path_entry* path, uint64_t depth, layout_style* target);
// A bit per class tag (the tag modulo 64) of the classes a selector asks for: a rule whose bits are
// not all among a node's can be passed over without matching.
uint64_t sheet_class_bits(const style_selector* selector);
// sheet_cascade with each rule's class bits given (rule_bits[i] for rule i), the same result.
void sheet_cascade_sifted(const style_sheet* sheet, const style_path_entry* path, uint64_t depth,
                          layout_style* target, const uint64_t* rule_bits);
void sheet_inherit(style_base* target, const style_base* parent);
// Appends translation, then rotation and scale about (cx, cy); false when the style has none.
bool layout_style_apply_transform(const layout_style* style, xform_stack* stack, double cx, double cy);

}  // namespace tarn
