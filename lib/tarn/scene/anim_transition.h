// State transitions: one record follows one scene node and makes its look glide when the node's
// visual state changes. It holds the look of the current target state (background, corner radius,
// border width, opacity and a small state offset), interpolates from the look on screen at the
// last change toward it along an easing curve, and writes the interpolated look into the node's
// style base before the node is painted. Records live in the animation table, which drives them
// once per painted frame. Times are milliseconds; sizes are logical units as stored in a style.
#pragma once

#include <cstdint>

#include "tarn/scene/easing.h"

namespace tarn {

struct scene_node;
struct scenepaint_ctx;

constexpr uint64_t ANIM_STATES = 6;  // visual states 0..5
constexpr int64_t TRANSITION_DURATION_DEFAULT = 120;

struct anim_transition {
  int32_t state;       // visual state whose look is the target
  int64_t duration;    // default length in ms, at least 1
  anim_easing easing;
  int64_t start;       // time the running change began
  uint32_t colour_from, colour_to;  // 0xAARRGGBB
  double radius_from, radius_to;
  double border_from, border_to;
  double opacity_from, opacity_to;  // 0..1
  double offset_from, offset_to;    // -1 hover, +1 pressed, else 0
  double progress;     // eased, 0..1; 1.0 at rest
  int32_t oklab;       // 1: colours mix in OKLab
  int64_t state_durations[ANIM_STATES];  // above 0: replaces the duration for changes into that state
  int64_t head_start;  // ms by which a change from rest is moved into the past
};

// The look a node should have in one visual state.
struct anim_look {
  uint32_t colour;  // 0xAARRGGBB, 0 for a transparent background
  double radius, border, opacity, offset;
};

struct anim_step_result {
  bool changed;
  double progress;
};

anim_transition* anim_transition_init(anim_transition* t, uint32_t colour, double radius,
                                      double border, double opacity);
void anim_transition_set_duration(anim_transition* t, int64_t ms);  // below 1 gives 1
void anim_transition_set_easing(anim_transition* t, const anim_easing* easing);
void anim_transition_set_oklab(anim_transition* t, uint64_t flag);  // low byte non-zero: on
// A state above 5 is ignored; a negative duration is stored as 0 (use the default).
void anim_transition_set_state_duration(anim_transition* t, uint64_t state, int64_t ms);
int64_t anim_transition_duration(const anim_transition* t);
int64_t anim_transition_duration_for(const anim_transition* t, uint64_t state);

void anim_transition_retarget(anim_transition* t, int64_t now, int32_t state, uint32_t colour,
                              double radius, double border, double opacity, double offset);
anim_step_result anim_transition_step(anim_transition* t, int64_t now);

uint32_t anim_transition_colour(const anim_transition* t);
double anim_transition_radius(const anim_transition* t);
double anim_transition_border(const anim_transition* t);
double anim_transition_opacity(const anim_transition* t);
double anim_transition_offset(const anim_transition* t);

// The target look of a node for visual state s, from its style and its kind's defaults.
anim_look anim_target_look(const scenepaint_ctx* ctx, const scene_node* node, uint32_t s);
// 0 when the node's visual state is the record's; else starts a change toward it and gives 1.
int64_t anim_transition_follow(anim_transition* t, const scenepaint_ctx* ctx,
                               const scene_node* node, int64_t now);
void anim_transition_target_node(anim_transition* t, const scenepaint_ctx* ctx,
                                 const scene_node* node, int64_t now);
// Writes the current background, radius, border width and opacity into the node's style base.
void anim_transition_apply(const anim_transition* t, scene_node* node);

}  // namespace tarn
