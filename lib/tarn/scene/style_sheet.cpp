// Style sheet rules, selector matching, the cascade, inheritance and the transform builder.
#include "tarn/scene/style_sheet.h"

namespace tarn {
namespace {

// A selector with four classes, a state and a kind weighs 501, so a single id at 10000 outranks it
// wherever the two rules stand in the sheet.
constexpr uint64_t WEIGHT_ID = 10000;
constexpr uint64_t WEIGHT_CLASS = 100;
// A state weighs the same as a class, so a class rule and a state rule tie and the one added later
// wins.
constexpr uint64_t WEIGHT_STATE = 100;
constexpr uint64_t WEIGHT_KIND = 1;

// The properties a node takes from its parent when it gives none of its own.
constexpr uint32_t INHERITED =
    STYLE_TEXT_COLOUR | STYLE_TEXT_SIZE | STYLE_FONT_FACE | STYLE_LINE_HEIGHT | STYLE_DIRECTION;

bool has_class(const style_path_entry* level, uint32_t tag) {
  // The clamp keeps the loop inside the array when class_count is larger than NODE_CLASSES.
  const uint64_t n = level->class_count < NODE_CLASSES ? level->class_count : NODE_CLASSES;
  for (uint64_t i = 0; i < n; ++i)
    if (level->classes[i] == tag) return true;
  return false;
}

// Each condition has a value that switches it off, so a selector fresh from sheet_selector_init
// matches whatever node it is given.
bool matches_self(const style_selector* s, const style_path_entry* level) {
  if (s->kind != -1 && s->kind != level->match_kind) return false;
  if (s->user_id != 0 && s->user_id != level->user_id) return false;
  if (s->state != STATE_ANY && s->state != level->state) return false;
  const uint64_t n = s->class_count < SELECTOR_CLASSES ? s->class_count : SELECTOR_CLASSES;
  for (uint64_t i = 0; i < n; ++i)
    if (!has_class(level, s->classes[i])) return false;
  return true;
}

// An ancestor is tested by kind, id and one class, not by visual state. With all three left at
// their "any" values, any level passes.
bool matches_ancestor(const style_selector* s, const style_path_entry* level) {
  if (s->ancestor_kind != -1 && s->ancestor_kind != level->match_kind) return false;
  if (s->ancestor_user_id != 0 && s->ancestor_user_id != level->user_id) return false;
  return s->ancestor_class == 0 || has_class(level, s->ancestor_class);
}

// Copies the fields under each set flag of src; several fields share one flag where a builder
// always gives them together.
void copy_flagged(style_base* t, const style_base* s, uint32_t flags) {
  if (flags & STYLE_BACKGROUND) t->background = s->background;
  if (flags & STYLE_BORDER_COLOUR) {
    t->border_colour = s->border_colour;
    // A block that sets the border colour therefore replaces the target's width too, even without
    // STYLE_BORDER_WIDTH.
    t->border_width = s->border_width;  // the border builder gives both together
  }
  if (flags & STYLE_TEXT_COLOUR) t->text_colour = s->text_colour;
  if (flags & STYLE_BORDER_WIDTH) t->border_width = s->border_width;
  if (flags & STYLE_RADIUS) t->radius = s->radius;
  if (flags & STYLE_PADDING_X) t->padding_x = s->padding_x;
  if (flags & STYLE_PADDING_Y) t->padding_y = s->padding_y;
  if (flags & STYLE_TEXT_SIZE) t->text_size = s->text_size;
  if (flags & STYLE_WEIGHT) t->weight = s->weight;
  if (flags & STYLE_ITALIC) t->italic = s->italic;
  if (flags & STYLE_ALIGN) t->align = s->align;
  if (flags & STYLE_OPACITY) t->opacity = s->opacity;
  if (flags & STYLE_FONT_FACE) t->font_face = s->font_face;
  if (flags & STYLE_LETTER_SPACING) t->letter_spacing = s->letter_spacing;
  if (flags & STYLE_WORD_SPACING) t->word_spacing = s->word_spacing;
  // The two fields travel as a pair, so a target never mixes one rule's factor with another rule's
  // height.
  if (flags & STYLE_LINE_HEIGHT) {
    t->line_height_factor = s->line_height_factor;
    t->line_height = s->line_height;
  }
  if (flags & STYLE_KERNING) t->kerning = s->kerning;
  if (flags & STYLE_OUTLINE) {
    t->outline_width = s->outline_width;
    t->outline_colour = s->outline_colour;
  }
  if (flags & STYLE_TEXT_SHADOW) {
    t->shadow_dx = s->shadow_dx;
    t->shadow_dy = s->shadow_dy;
    t->shadow_colour = s->shadow_colour;
  }
  if (flags & STYLE_TEXT_GRADIENT) t->gradient_colour = s->gradient_colour;
  if (flags & STYLE_FIXED_W) t->fixed_w = s->fixed_w;
  if (flags & STYLE_FIXED_H) t->fixed_h = s->fixed_h;
  if (flags & STYLE_DIRECTION) t->direction = s->direction;
  if (flags & STYLE_BOX_GRADIENT) {
    t->box_gradient_colour = s->box_gradient_colour;
    t->gradient_alpha1 = s->gradient_alpha1;
    t->gradient_alpha2 = s->gradient_alpha2;
    t->gradient_dx = s->gradient_dx;
    t->gradient_dy = s->gradient_dy;
  }
  if (flags & STYLE_BOX_SHADOW) {
    t->shadow_lift = s->shadow_lift;
    t->shadow_blur = s->shadow_blur;
    t->shadow_alpha = s->shadow_alpha;
    t->box_shadow_colour = s->box_shadow_colour;
  }
  if (flags & STYLE_HIGHLIGHT) {
    t->highlight_colour = s->highlight_colour;
    t->highlight_cx = s->highlight_cx;
    t->highlight_cy = s->highlight_cy;
    t->highlight_rx = s->highlight_rx;
    t->highlight_ry = s->highlight_ry;
    t->highlight_strength = s->highlight_strength;
  }
  if (flags & STYLE_FLUID) {
    t->fluid_floor = s->fluid_floor;
    t->fluid_cap = s->fluid_cap;
    t->fluid_base = s->fluid_base;
    t->fluid_factor = s->fluid_factor;
  }
  // Flags accumulate over the merged blocks. sheet_inherit later reads them to tell which
  // properties the node already has.
  t->set_flags |= flags;
}

}  // namespace

style_selector* sheet_selector_init(style_selector* out) {
  *out = style_selector{};
  // Zero already means "any" or "none" for the ids, classes and has_ancestor. For kind, state and
  // ancestor_kind a zero would be compared as a real value, so these three need their own
  // wildcard.
  out->kind = -1;
  out->state = STATE_ANY;
  out->ancestor_kind = -1;
  return out;
}

style_selector* sheet_selector_id(style_selector* out, int32_t user_id) {
  // The reset comes first, so whatever out held before is lost; further conditions must be added
  // after this call.
  sheet_selector_init(out)->user_id = user_id;
  return out;
}

style_selector* sheet_selector_class(style_selector* out, uint32_t tag) {
  sheet_selector_init(out);
  out->classes[0] = tag;
  out->class_count = 1;
  return out;
}

// The whole selector is copied before the state is replaced, so the source stays unchanged unless
// out is the same object.
style_selector* sheet_selector_with_state(style_selector* out, const style_selector* selector, uint32_t state) {
  *out = *selector;
  out->state = state;
  return out;
}

layout_style* sheet_block_init(layout_style* style) {
  *style = layout_style{};
  style_init(&style->base);
  // The zeroing above would leave a scale of 0, while 1.0 changes nothing. No transform flag is
  // set yet, so the scale takes no part until XFORM_SCALE is.
  style->scale_x = style->scale_y = 1.0;
  return style;
}

style_base* layout_style_base(layout_style* style) { return &style->base; }
void style_base_copy(style_base* dst, const style_base* src) { *dst = *src; }

bool layout_style_has(const layout_style* style, uint32_t mask, bool transform_side) {
  // One shared bit is enough: a mask of XFORM_SCALE | XFORM_ROTATE (12) is true for a style that
  // only rotates (8).
  return ((transform_side ? style->transform_flags : style->base.set_flags) & mask) != 0;
}

// Selector and block are copied into the sheet, so the caller may reuse its own. The index is also
// the rule's rank among rules of equal weight.
uint64_t sheet_add(style_sheet* sheet, const style_selector* selector, const layout_style* block) {
  // A refused rule leaves count alone, and the index returned for it gives null from
  // sheet_rule_at.
  if (sheet->count >= SHEET_MAX_RULES) {
    ++sheet->overflow;
    return SHEET_MAX_RULES;
  }
  const uint64_t i = sheet->count++;
  sheet->rules[i].selector = *selector;
  sheet->rules[i].block = *block;
  return i;
}

uint64_t sheet_add_rule(style_sheet* sheet, const style_selector* selector, const style_base* base) {
  layout_style block;
  // The fresh block has no transform flags, so the rule touches nothing but the style base when it
  // is applied.
  sheet_block_init(&block);
  block.base = *base;
  return sheet_add(sheet, selector, &block);
}

uint64_t sheet_count(const style_sheet* sheet) { return sheet->count; }

const style_rule* sheet_rule_at(const style_sheet* sheet, uint64_t i) {
  // The second test keeps the index inside the array even if count were larger than the array.
  return i < sheet->count && i < SHEET_MAX_RULES ? &sheet->rules[i] : nullptr;
}

const layout_style* sheet_rule_block(const style_sheet* sheet, uint64_t i) {
  const style_rule* rule = sheet_rule_at(sheet, i);
  return rule ? &rule->block : nullptr;
}

// A kind, one class and a state give 1 + 100 + 100 = 201; an ancestor id on top makes it 10201.
uint64_t sheet_specificity(const style_selector* s) {
  uint64_t w = 0;
  if (s->user_id != 0) w += WEIGHT_ID;
  w += s->class_count * WEIGHT_CLASS;
  if (s->state != STATE_ANY) w += WEIGHT_STATE;
  if (s->kind != -1) w += WEIGHT_KIND;
  // Without has_ancestor the ancestor fields are not matched either, so they must not add weight.
  if (s->has_ancestor) {
    if (s->ancestor_user_id != 0) w += WEIGHT_ID;
    if (s->ancestor_class != 0) w += WEIGHT_CLASS;
    if (s->ancestor_kind != -1) w += WEIGHT_KIND;
  }
  return w;
}

bool sheet_rule_matches(const style_rule* rule, const style_path_entry* path, uint64_t depth) {
  // This must come before path[depth - 1], because the unsigned depth would wrap around at 0.
  if (depth == 0) return false;
  const style_selector* s = &rule->selector;
  if (!matches_self(s, &path[depth - 1])) return false;
  if (!s->has_ancestor) return true;
  // The bound leaves out the last level, the node itself. At depth 3 levels 0 and 1 are tried, and
  // one match at any distance is enough; at depth 1 none is, so a root never matches a rule with
  // an ancestor.
  for (uint64_t j = 0; j + 1 < depth; ++j)
    if (matches_ancestor(s, &path[j])) return true;
  return false;
}

bool sheet_rule_matches_at(const style_sheet* sheet, uint64_t rule, const style_path_entry* path, uint64_t depth) {
  const style_rule* r = sheet_rule_at(sheet, rule);
  return r != nullptr && depth != 0 && sheet_rule_matches(r, path, depth);
}

// Flagged fields overwrite the target and the others stay, so the order of calls decides which
// block wins.
void sheet_apply_block(layout_style* target, const layout_style* block) {
  copy_flagged(&target->base, &block->base, block->base.set_flags);
  const uint32_t f = block->transform_flags;
  if (f & XFORM_RESERVED) {
    target->reserved[0] = block->reserved[0];
    target->reserved[1] = block->reserved[1];
  }
  // Transforms are replaced, not added up: a translation of 10 followed by a block with 5 leaves
  // 5.
  if (f & XFORM_TRANSLATE) {
    target->translate_x = block->translate_x;
    target->translate_y = block->translate_y;
  }
  if (f & XFORM_SCALE) {
    target->scale_x = block->scale_x;
    target->scale_y = block->scale_y;
  }
  if (f & XFORM_ROTATE) target->rotation = block->rotation;
  target->transform_flags |= f;
}

namespace {

// Tags 64 apart share a bit, as 3 and 67 do, so a missing bit proves that a class is absent but a
// set bit proves nothing. The 64-bit one is needed for shifts above 31.
uint64_t tag_bit(uint32_t tag) { return uint64_t{1} << (tag & 63); }

uint64_t entry_class_bits(const style_path_entry* level) {
  const uint64_t n = level->class_count < NODE_CLASSES ? level->class_count : NODE_CLASSES;
  uint64_t bits = 0;
  for (uint64_t i = 0; i < n; ++i) bits |= tag_bit(level->classes[i]);
  return bits;
}

// Matching rules are gathered in order, sorted by weight as they arrive, with weight running
// parallel to it; then their blocks are applied from lightest to heaviest.
void cascade(const style_sheet* sheet, const style_path_entry* path, uint64_t depth, layout_style* target,
             const uint64_t* rule_bits) {
  uint64_t order[SHEET_MAX_RULES];
  uint64_t weight[SHEET_MAX_RULES];
  uint64_t n = 0;
  const uint64_t count = sheet->count < SHEET_MAX_RULES ? sheet->count : SHEET_MAX_RULES;
  const uint64_t node_bits = rule_bits != nullptr && depth != 0 ? entry_class_bits(&path[depth - 1]) : 0;
  for (uint64_t i = 0; i < count; ++i) {
    // Only the node's own classes are sifted here. Ancestor conditions and tags that share a bit
    // are left to the full match below.
    if (rule_bits != nullptr && (rule_bits[i] & ~node_bits) != 0) continue;  // a class is missing
    if (!sheet_rule_matches(&sheet->rules[i], path, depth)) continue;
    // Insertion keeps equal weights in rule order: a rule only passes strictly heavier ones.
    const uint64_t w = sheet_specificity(&sheet->rules[i].selector);
    uint64_t j = n++;
    // Weights 100, 1, 100 for rules 0, 1, 2 end as the order 1, 0, 2: rule 1 moves ahead of rule
    // 0, and rule 2 stops behind its equal.
    for (; j > 0 && weight[j - 1] > w; --j) {
      order[j] = order[j - 1];
      weight[j] = weight[j - 1];
    }
    order[j] = i;
    weight[j] = w;
  }
  // The target is not cleared first, so fields that no matching rule flags keep what the caller
  // put there.
  for (uint64_t k = 0; k < n; ++k) sheet_apply_block(target, &sheet->rules[order[k]].block);
}

}  // namespace

void sheet_cascade(const style_sheet* sheet, const style_path_entry* path, uint64_t depth, layout_style* target) {
  cascade(sheet, path, depth, target, nullptr);
}

// The result depends on the selector alone, so it can be kept per rule until that selector
// changes. A selector without classes gives 0 and is never sifted out.
uint64_t sheet_class_bits(const style_selector* s) {
  const uint64_t n = s->class_count < SELECTOR_CLASSES ? s->class_count : SELECTOR_CLASSES;
  uint64_t bits = 0;
  for (uint64_t i = 0; i < n; ++i) bits |= tag_bit(s->classes[i]);
  return bits;
}

// rule_bits needs an entry for each rule in the sheet, in the same order; bits left from another
// selector could drop a rule that matches.
void sheet_cascade_sifted(const style_sheet* sheet, const style_path_entry* path, uint64_t depth,
                          layout_style* target, const uint64_t* rule_bits) {
  cascade(sheet, path, depth, target, rule_bits);
}

// Run this after the cascade, since a property set later would not be seen here. Inherited flags
// become set on the target, so its own children can inherit them in turn.
void sheet_inherit(style_base* target, const style_base* parent) {
  // If the parent sets text colour and background and the child sets neither, only the text colour
  // is taken.
  const uint32_t take = parent->set_flags & ~target->set_flags & INHERITED;
  copy_flagged(target, parent, take);
}

bool layout_style_apply_transform(const layout_style* style, xform_stack* stack, double cx, double cy) {
  const uint32_t f = style->transform_flags;
  // XFORM_RESERVED alone counts as no transform, and false tells the caller that nothing was put
  // on the stack.
  if (!(f & (XFORM_TRANSLATE | XFORM_SCALE | XFORM_ROTATE))) return false;
  if (f & XFORM_TRANSLATE) xdraw_translate(stack, style->translate_x, style->translate_y);
  // Rotation must stay ahead of scale: with unequal scale factors the two give a different picture
  // when swapped.
  if (f & XFORM_ROTATE) xdraw_rotate_about(stack, style->rotation, cx, cy);
  if (f & XFORM_SCALE) xdraw_scale_about(stack, style->scale_x, style->scale_y, cx, cy);
  return true;
}

}  // namespace tarn
