// Timing curves and colour mixing beneath the scene toolkit's animations. An easing record is a
// plain value copied into transitions, the animation table and tweens; every function here is pure.
// Curves: linear, three cubic Bezier presets, equal steps and a damped spring whose clock is the
// progress 0..1 itself. Colours are 0xAARRGGBB words with straight alpha; they mix either with
// premultiplied channels or in the OKLab space.
#pragma once

#include <cstdint>

namespace tarn {

enum anim_easing_kind : int32_t {
  EASE_LINEAR = 0, EASE_IN = 1, EASE_OUT = 2, EASE_IN_OUT = 3, EASE_STEPS = 4, EASE_SPRING = 5,
};

// Every kind other than linear, steps and spring is evaluated as the cubic Bezier curve from
// (0, 0) to (1, 1) through (x1, y1) and (x2, y2).
struct anim_easing {
  int32_t kind;
  double x1, y1, x2, y2;
  int64_t steps;  // kind 4; fewer than 1 counts as 1
  double mass;
  double stiffness;
  double damping;
};

// Linear, control points (0, 0, 1, 1), 1 step, spring 1, 100, 10.
anim_easing* anim_easing_init(anim_easing* out);
anim_easing* anim_easing_bezier(anim_easing* out, int32_t kind, double x1, double y1, double x2,
                                double y2);
// 1 ease-in, 2 ease-out, 3 ease-in-out (the CSS curves); any other number the defaults.
anim_easing* anim_easing_preset(anim_easing* out, int64_t preset);
// The tweens' curve: cubic-bezier(0, 0, 0, 1), fast out of the start.
anim_easing* anim_easing_tween(anim_easing* out);

// Eased progress for a linear progress t, clamped to [0, 1] first. A spring may overshoot 1.
double anim_ease(const anim_easing* easing, double t);

// Mixed premultiplied: a fully transparent end adds no colour of its own.
uint32_t anim_lerp_argb(uint32_t a, uint32_t b, double t);
// Red, green and blue mixed in OKLab, alpha mixed straight.
uint32_t anim_lerp_oklab(uint32_t a, uint32_t b, double t);

}  // namespace tarn
