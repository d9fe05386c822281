// Tweens smooth one number or one colour that a painter computes every frame. The painter asks
// for the value it wants now (the target) and gets back the value to draw, which moves from the
// previous target to the new one over the given duration along the tweens' curve. Tweens live in
// the tween section of the window's animation table, keyed by node (or its remapped key) and a
// property id the painter chooses, and ask that table for further frames while they run. Without
// an animation table in the paint context every call returns its target at once.
//
// Times are milliseconds: the paint context's hook argument is the current frame time. A slot
// not looked up for 2000 ms may be taken by another (node, property) pair.
#pragma once

#include <cstdint>

#include "tarn/scene/easing.h"

namespace tarn {

struct anim_table;
struct scene_node;
struct scenepaint_ctx;

// Enough for the tweened properties of every control on one screen; a pair that finds no slot is
// drawn at its target.
constexpr uint64_t TWEEN_SLOTS = 48;
constexpr int64_t TWEEN_REUSE_MS = 2000;

struct tween {
  double from_value, to_value;
  uint32_t from_colour, to_colour;  // 0xAARRGGBB
  int64_t start;     // time the running change began
  int64_t duration;  // of the running change; 1 after init
  double progress;   // eased, 0..1; 1.0 at rest
  anim_easing easing;
  int32_t started;   // 0 until the first value call
};

struct tween_table {
  uintptr_t keys[TWEEN_SLOTS];
  int32_t property[TWEEN_SLOTS];
  int64_t last_use[TWEEN_SLOTS];
  tween tweens[TWEEN_SLOTS];
  uint64_t count;  // slots in use; never decreases
};

// The value to draw for a number property of a node.
double tween_double(scenepaint_ctx* ctx, const scene_node* node, int32_t property,
                    int64_t duration, double target);
// The colour to draw; colours mix premultiplied.
uint32_t tween_colour(scenepaint_ctx* ctx, const scene_node* node, int32_t property,
                      uint32_t target, int64_t duration);
// While set, running tweens add this rectangle to the table's damage set instead of asking for a
// full repaint. Both do nothing without an animation table.
void tween_set_damage_rect(scenepaint_ctx* ctx, double x0, double y0, double x1, double y1);
void tween_clear_damage_rect(scenepaint_ctx* ctx);

// The pieces the two calls above are made of.
tween* tween_init(tween* t);
bool tween_running(const tween* t);  // progress below 1
void tween_advance(tween* t, int64_t now);
double tween_value(tween* t, int64_t now, int64_t duration, double target);
uint32_t tween_colour_value(tween* t, int64_t now, uint32_t target, int64_t duration);
// The slot of (key, property), taking a free or stale one when needed; null when none can be had.
tween* tween_slot(anim_table* table, int64_t now, uintptr_t key, int32_t property);
void tween_request_frame(anim_table* table);

}  // namespace tarn
