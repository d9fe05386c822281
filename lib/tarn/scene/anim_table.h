// The animation table: the per-window store of running animations. It holds up to 32 state
// transitions, each bound to a key (a scene node, or what the remap callback makes of it) with a
// snapshot of that node's style, and the 48 tweens. It is reached as the hook object of a paint
// context, whose hook rewrites an animated node's style before the node is painted, and as the
// animation source of an input dispatcher, which at the end of each frame takes what the
// animations asked for (another frame, a full repaint, damaged rectangles) with
// anim_table_take_frame.
//
// Times are milliseconds on the clock carried as the paint context's hook argument. A slot not
// looked up for 2000 ms may be reused for another key. Fixed tables, no allocation.
#pragma once

#include <cstdint>

#include "tarn/scene/anim_transition.h"
#include "tarn/scene/damage.h"
#include "tarn/scene/easing.h"
#include "tarn/scene/style_block.h"
#include "tarn/scene/tween.h"

namespace tarn {

struct scene_node;
struct scenepaint_ctx;

// One slot per control that can be in a visible transition at once on one screen.
constexpr uint64_t ANIM_SLOTS = 32;
constexpr uint64_t ANIM_NO_SLOT = ANIM_SLOTS;
constexpr int64_t ANIM_REUSE_MS = 2000;
// A node seen for the first time rests in its look: its change is placed this far in the past.
constexpr int64_t ANIM_SETTLED_MS = 100000;

// remap(user, node, the callback's own cell) -> key; 0 means "the node itself".
using anim_remap_fn = uintptr_t (*)(void* user, const scene_node* node, void* cell);

struct anim_table {
  uintptr_t keys[ANIM_SLOTS];
  style_base snapshots[ANIM_SLOTS];  // the style a node had when its slot was taken
  anim_transition transitions[ANIM_SLOTS];
  uint64_t slot_count;  // slots are taken in order and never given back
  int64_t last_use[ANIM_SLOTS];
  int64_t default_duration;
  anim_easing easing;
  int32_t oklab;
  int32_t frame_wanted;
  anim_remap_fn remap;
  void* remap_user;
  int32_t remap_enabled;
  int64_t head_start;
  int64_t state_durations[ANIM_STATES];
  tween_table tweens;
  int32_t full_redraw;
  input_damage damage;
  double damage_rect[4];  // x0, y0, x1, y1 that running tweens add to the damage set
  int32_t damage_rect_set;
  // The look the hook last wrote into each slot's node: a node that arrives with neither this
  // nor its snapshot was rebuilt with another style, and its snapshot is stale.
  style_base applied[ANIM_SLOTS];
};

// What the animations asked of one frame, handed over by anim_table_take_frame.
struct anim_frame_request {
  bool wanted;   // another frame is needed
  bool partial;  // the rectangles of damage suffice; else repaint the whole window
  input_damage damage;
};

// Slots and tweens empty, no frame wanted, damage cleared, 120 ms ease-out transitions mixing
// premultiplied, no head start, keys by user id (anim_remap_user_id).
anim_table* anim_table_init(anim_table* table);

// The paint context's hook (hook object = the table, argument = the frame time). Returns 1 when
// the node's look changed or is changing.
uint64_t anim_table_paint_hook(void* table, scenepaint_ctx* ctx, scene_node* node, uint64_t now,
                               void* cell);

uint64_t anim_slot_find(const anim_table* table, const scene_node* node);  // ANIM_NO_SLOT: none
uint64_t anim_slot_acquire(anim_table* table, const scenepaint_ctx* ctx, const scene_node* node,
                           int64_t now);
uintptr_t anim_table_key(const anim_table* table, const scene_node* node);

uintptr_t anim_remap_noop(void* user, const scene_node* node, void* cell);
// A node's user id as its key, so that a rebuilt scene keeps each control's slot; nodes without
// an id (0) are keyed by address. Keys made from ids are odd and so never equal a node address.
uintptr_t anim_remap_user_id(void* user, const scene_node* node, void* cell);

bool anim_kind_animated(int32_t kind);  // button, switch, text field, tab, button-like item
bool anim_frame_wanted(const anim_table* table);
bool anim_partial_ok(const anim_table* table);
const input_damage* anim_damage(const anim_table* table);

// Hands over the frame-wanted flag, the full-redraw flag and the damage set and clears all three,
// so that one frame's request is answered once.
anim_frame_request anim_table_take_frame(anim_table* table);

}  // namespace tarn
