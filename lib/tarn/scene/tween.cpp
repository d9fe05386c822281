// Tweens: number and colour values that follow a painter's targets over time, kept in the tween
// section of the animation table.
#include "tarn/scene/tween.h"

#include "tarn/scene/anim_table.h"
#include "tarn/scene/damage.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {
namespace {

// An eased value can reach 1 before the time is up; holding it just below keeps the tween
// running, and asking for frames, until the whole duration has passed.
constexpr double ARRIVED_EARLY = 0.999999;

anim_table* table_of(const scenepaint_ctx* ctx) { return static_cast<anim_table*>(ctx->hook_object); }
int64_t now_of(const scenepaint_ctx* ctx) { return static_cast<int64_t>(ctx->hook_arg); }

// The least recently used slot last looked up more than the reuse time ago; the first on a tie.
uint64_t stale_slot(const tween_table* tt, int64_t now) {
  // The threshold starts at the reuse limit and drops to the age of each slot found, so one pass
  // yields the oldest. The strict comparison keeps a slot used exactly 2000 ms ago.
  int64_t threshold = now - TWEEN_REUSE_MS;
  uint64_t found = TWEEN_SLOTS;
  for (uint64_t i = 0; i < TWEEN_SLOTS; ++i) {
    if (tt->last_use[i] < threshold) {
      found = i;
      threshold = tt->last_use[i];
    }
  }
  return found;
}

void restart(tween* t, int64_t now, int64_t duration) {
  t->start = now;
  t->duration = duration;
  // A duration below 1 starts out finished, so tween_advance returns before it could divide by
  // zero.
  t->progress = duration < 1 ? 1.0 : 0.0;
}

}  // namespace

// Leaves the tween at rest with started at 0, which makes the next value call adopt its target
// instead of moving from zero.
tween* tween_init(tween* t) {
  *t = tween{};
  t->duration = 1;
  t->progress = 1.0;
  anim_easing_tween(&t->easing);
  return t;
}

bool tween_running(const tween* t) { return t->progress < 1; }

void tween_advance(tween* t, int64_t now) {
  if (t->progress >= 1) return;
  const int64_t elapsed = now - t->start;
  if (elapsed >= t->duration) {
    t->progress = 1;
    return;
  }
  double p = static_cast<double>(elapsed) / static_cast<double>(t->duration);
  // A frame time before the start would give a negative fraction; it counts as the very beginning.
  if (p < 0) p = 0;
  const double e = anim_ease(&t->easing, p);
  t->progress = e >= 1 ? ARRIVED_EARLY : e;
}

double tween_value(tween* t, int64_t now, int64_t duration, double target) {
  // The first target is taken over without motion, so a newly shown node does not slide in from
  // zero.
  if (t->started == 0) {
    t->from_value = t->to_value = target;
    t->progress = 1;
    t->started = 1;
    return target;
  }
  if (!(target == t->to_value)) {  // NaN counts as a new target
    // The new change begins at the value reached by the last advance, so a change of target midway
    // does not jump: from 0 to 100 at progress 0.4, the next one starts at 40. This has to run
    // before to_value and progress are overwritten.
    t->from_value = t->from_value + (t->to_value - t->from_value) * t->progress;
    t->to_value = target;
    restart(t, now, duration);
  }
  tween_advance(t, now);
  return t->from_value + (t->to_value - t->from_value) * t->progress;
}

// Works like tween_value but shares started and progress with it, so a property id has to stay
// with one kind: a colour call on a slot begun as a number would blend from colour 0.
uint32_t tween_colour_value(tween* t, int64_t now, uint32_t target, int64_t duration) {
  if (t->started == 0) {
    t->from_colour = t->to_colour = target;
    t->progress = 1;
    t->started = 1;
    return target;
  }
  if (target != t->to_colour) {
    t->from_colour = anim_lerp_argb(t->from_colour, t->to_colour, t->progress);
    t->to_colour = target;
    restart(t, now, duration);
  }
  tween_advance(t, now);
  return anim_lerp_argb(t->from_colour, t->to_colour, t->progress);
}

tween* tween_slot(anim_table* table, int64_t now, uintptr_t key, int32_t property) {
  tween_table* tt = &table->tweens;
  for (uint64_t i = 0; i < tt->count; ++i) {
    if (tt->keys[i] == key && tt->property[i] == property) {
      // Every lookup renews the time of use, so a property painted each frame does not go stale.
      tt->last_use[i] = now;
      return &tt->tweens[i];
    }
  }
  uint64_t slot = TWEEN_SLOTS;
  if (tt->count < TWEEN_SLOTS) {
    slot = tt->count++;
  } else {
    // Only a full table gives up old slots. If all 48 were used within the reuse time the caller
    // gets null and draws its target directly.
    slot = stale_slot(tt, now);
    if (slot == TWEEN_SLOTS) return nullptr;
  }
  tt->keys[slot] = key;
  tt->property[slot] = property;
  tt->last_use[slot] = now;
  // A reused slot is reset as well, so the new pair does not blend from the former owner's value.
  return tween_init(&tt->tweens[slot]);
}

void tween_request_frame(anim_table* table) {
  table->frame_wanted = 1;
  if (table->damage_rect_set != 0) {
    // The rectangle is read at the moment of the request, so a painter has to set it before the
    // tween calls it should cover.
    const double* r = table->damage_rect;
    input_damage_add(&table->damage, r[0], r[1], r[2], r[3]);
  } else {
    table->full_redraw = 1;
  }
}

double tween_double(scenepaint_ctx* ctx, const scene_node* node, int32_t property,
                    int64_t duration, double target) {
  anim_table* table = table_of(ctx);
  if (table == nullptr) return target;
  const int64_t now = now_of(ctx);
  tween* t = tween_slot(table, now, anim_table_key(table, node), property);
  if (t == nullptr) return target;
  const double x = tween_value(t, now, duration, target);
  // Asked after the value has advanced, so the frame that reaches progress 1 requests no further
  // one.
  if (tween_running(t)) tween_request_frame(table);
  return x;
}

uint32_t tween_colour(scenepaint_ctx* ctx, const scene_node* node, int32_t property,
                      uint32_t target, int64_t duration) {
  anim_table* table = table_of(ctx);
  if (table == nullptr) return target;
  const int64_t now = now_of(ctx);
  tween* t = tween_slot(table, now, anim_table_key(table, node), property);
  if (t == nullptr) return target;
  const uint32_t c = tween_colour_value(t, now, target, duration);
  if (tween_running(t)) tween_request_frame(table);
  return c;
}

void tween_set_damage_rect(scenepaint_ctx* ctx, double x0, double y0, double x1, double y1) {
  anim_table* table = table_of(ctx);
  if (table == nullptr) return;
  table->damage_rect[0] = x0;
  table->damage_rect[1] = y0;
  table->damage_rect[2] = x1;
  table->damage_rect[3] = y1;
  table->damage_rect_set = 1;
}

void tween_clear_damage_rect(scenepaint_ctx* ctx) {
  anim_table* table = table_of(ctx);
  if (table == nullptr) return;
  // Only the flag is cleared; the old coordinates stay but are not read while it is 0.
  table->damage_rect_set = 0;
}

}  // namespace tarn
