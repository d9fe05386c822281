// The animation table: transition slots keyed by node (or remapped key) with style snapshots, the
// paint hook that writes an animated node's look, and the hand-over of what a frame asked for.
#include "tarn/scene/anim_table.h"

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {
namespace {

// A new field in the style record must be compared below too; the size notices one.
static_assert(sizeof(style_base) == 116, "style_base changed: update style_same");

// Field by field: the record has padding whose bytes say nothing about the style.
bool style_same(const style_base& a, const style_base& b) {
  return a.background == b.background && a.border_colour == b.border_colour &&
         a.text_colour == b.text_colour && a.border_width == b.border_width && a.radius == b.radius &&
         a.padding_x == b.padding_x && a.padding_y == b.padding_y && a.text_size == b.text_size &&
         a.weight == b.weight && a.italic == b.italic && a.font_face == b.font_face &&
         a.align == b.align && a.opacity == b.opacity && a.letter_spacing == b.letter_spacing &&
         a.word_spacing == b.word_spacing && a.line_height_factor == b.line_height_factor &&
         a.line_height == b.line_height && a.kerning == b.kerning &&
         a.outline_width == b.outline_width && a.shadow_dx == b.shadow_dx &&
         a.shadow_dy == b.shadow_dy && a.outline_colour == b.outline_colour &&
         a.shadow_colour == b.shadow_colour && a.gradient_colour == b.gradient_colour &&
         a.fixed_w == b.fixed_w && a.fixed_h == b.fixed_h && a.direction == b.direction &&
         a.box_gradient_colour == b.box_gradient_colour && a.gradient_alpha1 == b.gradient_alpha1 &&
         a.gradient_alpha2 == b.gradient_alpha2 && a.gradient_dx == b.gradient_dx &&
         a.gradient_dy == b.gradient_dy && a.shadow_lift == b.shadow_lift &&
         a.shadow_blur == b.shadow_blur && a.shadow_alpha == b.shadow_alpha &&
         a.box_shadow_colour == b.box_shadow_colour && a.highlight_colour == b.highlight_colour &&
         a.highlight_cx == b.highlight_cx && a.highlight_cy == b.highlight_cy &&
         a.highlight_rx == b.highlight_rx && a.highlight_ry == b.highlight_ry &&
         a.highlight_strength == b.highlight_strength && a.fluid_floor == b.fluid_floor &&
         a.fluid_cap == b.fluid_cap && a.fluid_base == b.fluid_base &&
         a.fluid_factor == b.fluid_factor && a.set_flags == b.set_flags;
}

uint64_t find_key(const anim_table* table, uintptr_t key) {
  for (uint64_t i = 0; i < table->slot_count; ++i) {
    if (table->keys[i] == key) return i;
  }
  return ANIM_NO_SLOT;
}

// The least recently used slot last looked up more than the reuse time ago; the first on a tie.
uint64_t stale_slot(const anim_table* table, int64_t now) {
  int64_t threshold = now - ANIM_REUSE_MS;
  uint64_t found = ANIM_NO_SLOT;
  for (uint64_t i = 0; i < ANIM_SLOTS; ++i) {
    if (table->last_use[i] < threshold) {
      found = i;
      threshold = table->last_use[i];
    }
  }
  return found;
}

// Binds the slot to the node's present style and look, at rest: a node seen for the first time
// shows its look at once.
void seat(anim_table* table, uint64_t slot, const scenepaint_ctx* ctx, const scene_node* node,
          int64_t now) {
  table->snapshots[slot] = node->style.base;
  table->applied[slot] = node->style.base;
  anim_transition* t = &table->transitions[slot];
  const anim_look look = anim_target_look(ctx, node, node_visual_state(node));
  anim_transition_init(t, look.colour, look.radius, look.border, look.opacity);
  anim_transition_set_duration(t, table->default_duration);
  anim_transition_set_easing(t, &table->easing);
  anim_transition_set_oklab(t, table->oklab != 0 ? 1 : 0);
  for (uint64_t s = 0; s < ANIM_STATES; ++s) {
    if (table->state_durations[s] > 0) anim_transition_set_state_duration(t, s, table->state_durations[s]);
  }
  t->head_start = table->head_start;
  anim_transition_target_node(t, ctx, node, now);
  t->start = now - ANIM_SETTLED_MS;
  t->progress = 1.0;
}

}  // namespace

anim_table* anim_table_init(anim_table* table) {
  *table = anim_table{};
  table->default_duration = TRANSITION_DURATION_DEFAULT;
  anim_easing_preset(&table->easing, EASE_OUT);
  table->remap = anim_remap_user_id;
  table->remap_user = nullptr;
  table->remap_enabled = 1;
  input_damage_clear(&table->damage);
  return table;
}

uintptr_t anim_remap_noop(void*, const scene_node*, void*) { return 0; }

uintptr_t anim_remap_user_id(void*, const scene_node* node, void*) {
  const uint32_t id = node_id(node);
  if (id == 0) return 0;
  return (static_cast<uintptr_t>(id) << 1) | 1;
}

uintptr_t anim_table_key(const anim_table* table, const scene_node* node) {
  if (table->remap_enabled != 0) {
    const uintptr_t key = table->remap(table->remap_user, node, reinterpret_cast<void*>(table->remap));
    if (key != 0) return key;
  }
  return reinterpret_cast<uintptr_t>(node);
}

uint64_t anim_slot_find(const anim_table* table, const scene_node* node) {
  return find_key(table, anim_table_key(table, node));
}

uint64_t anim_slot_acquire(anim_table* table, const scenepaint_ctx* ctx, const scene_node* node,
                           int64_t now) {
  const uintptr_t key = anim_table_key(table, node);
  const uint64_t found = find_key(table, key);
  if (found != ANIM_NO_SLOT) {
    table->last_use[found] = now;
    return found;
  }
  uint64_t slot = ANIM_NO_SLOT;
  if (table->slot_count < ANIM_SLOTS) {
    slot = table->slot_count++;
  } else {
    slot = stale_slot(table, now);
    if (slot == ANIM_NO_SLOT) return ANIM_NO_SLOT;
  }
  table->last_use[slot] = now;
  table->keys[slot] = key;
  seat(table, slot, ctx, node, now);
  return slot;
}

bool anim_kind_animated(int32_t kind) {
  return kind == NODE_BUTTON || kind == NODE_SWITCH || kind == NODE_TEXT_FIELD || kind == NODE_TAB ||
         kind == NODE_ITEM;
}

uint64_t anim_table_paint_hook(void* object, scenepaint_ctx* ctx, scene_node* node, uint64_t arg,
                               void*) {
  anim_table* table = static_cast<anim_table*>(object);
  if (table == nullptr || ctx == nullptr || node == nullptr || !anim_kind_animated(node->kind)) return 0;
  const int64_t now = static_cast<int64_t>(arg);
  const uint64_t slot = anim_slot_acquire(table, ctx, node, now);
  if (slot == ANIM_NO_SLOT) return 0;
  // A node that was rebuilt with another style under the same key carries neither its snapshot
  // nor the look written last frame: it starts over from its new style.
  const style_base& incoming = node->style.base;
  if (!style_same(incoming, table->snapshots[slot]) && !style_same(incoming, table->applied[slot])) {
    seat(table, slot, ctx, node, now);
  }
  node->style.base = table->snapshots[slot];
  anim_transition* t = &table->transitions[slot];
  uint64_t r = anim_transition_follow(t, ctx, node, now) != 0 ? 1 : 0;
  if (anim_transition_step(t, now).changed) r = 1;
  anim_transition_apply(t, node);
  table->applied[slot] = node->style.base;
  if (r == 1) {
    table->frame_wanted = 1;
    table->full_redraw = 1;
  }
  return r;
}

bool anim_frame_wanted(const anim_table* table) { return table->frame_wanted != 0; }

bool anim_partial_ok(const anim_table* table) {
  return table->frame_wanted != 0 && table->full_redraw == 0 && !input_damage_is_empty(&table->damage);
}

const input_damage* anim_damage(const anim_table* table) { return &table->damage; }

anim_frame_request anim_table_take_frame(anim_table* table) {
  anim_frame_request out{};
  out.wanted = anim_frame_wanted(table);
  out.partial = anim_partial_ok(table);
  out.damage = table->damage;
  table->frame_wanted = 0;
  table->full_redraw = 0;
  input_damage_clear(&table->damage);
  return out;
}

}  // namespace tarn
