// State transitions: targets from a node's style and its kind's default look, the retarget that
// continues from the look on screen, the eased step and the write-back into the style base.
#include "tarn/scene/anim_transition.h"

#include "base/math.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/style_block.h"

namespace tarn {
namespace {

using enum theme::scene_metric_word;

constexpr double STATE_RADIUS_STEP = 2;  // hover rounds a corner a little more, pressing less

int64_t metric(const scenepaint_ctx* ctx, uint64_t i) { return ctx->theme->metrics.word[i]; }

// Sign convention shared by the look's offset and its radius: anim_target_look takes both from
// here, so hover and pressed move in opposite directions and other states stay at 0.
double offset_for(uint32_t s) {
  if (s == VISUAL_HOVER) return -1;
  if (s == VISUAL_PRESSED) return 1;
  return 0;
}

double mix(double from, double to, double p) { return from + (to - from) * p; }

}  // namespace

// Each from/to pair starts out equal, so the getters return the given look whatever the progress.
// Clearing the record first leaves the offsets, the per-state durations and the head start at
// zero, which means no offset, the default duration and no shift.
anim_transition* anim_transition_init(anim_transition* t, uint32_t colour, double radius,
                                      double border, double opacity) {
  *t = anim_transition{};
  t->state = VISUAL_NORMAL;
  t->duration = TRANSITION_DURATION_DEFAULT;
  anim_easing_preset(&t->easing, EASE_OUT);
  t->colour_from = t->colour_to = colour;
  t->radius_from = t->radius_to = radius;
  t->border_from = t->border_to = border;
  t->opacity_from = t->opacity_to = opacity;
  t->progress = 1.0;
  return t;
}

// The floor of 1 matters because anim_transition_step divides by the duration.
void anim_transition_set_duration(anim_transition* t, int64_t ms) { t->duration = ms <= 0 ? 1 : ms; }

void anim_transition_set_easing(anim_transition* t, const anim_easing* easing) { t->easing = *easing; }

// Only the low byte counts: 0x100 leaves OKLab mixing off, 0x101 turns it on.
void anim_transition_set_oklab(anim_transition* t, uint64_t flag) { t->oklab = (flag & 0xFF) != 0 ? 1 : 0; }

void anim_transition_set_state_duration(anim_transition* t, uint64_t state, int64_t ms) {
  if (state >= ANIM_STATES) return;
  t->state_durations[state] = ms < 0 ? 0 : ms;
}

// A stored 0 means the state has no duration of its own. A state outside the table also falls back
// to the default instead of reading past the array.
int64_t anim_transition_duration_for(const anim_transition* t, uint64_t state) {
  if (state < ANIM_STATES && t->state_durations[state] > 0) return t->state_durations[state];
  return t->duration;
}

int64_t anim_transition_duration(const anim_transition* t) {
  // The cast turns a negative state into a large number, which the range check above answers with
  // the default duration.
  return anim_transition_duration_for(t, static_cast<uint32_t>(t->state));
}

uint32_t anim_transition_colour(const anim_transition* t) {
  return t->oklab != 0 ? anim_lerp_oklab(t->colour_from, t->colour_to, t->progress)
                       : anim_lerp_argb(t->colour_from, t->colour_to, t->progress);
}
double anim_transition_radius(const anim_transition* t) { return mix(t->radius_from, t->radius_to, t->progress); }
double anim_transition_border(const anim_transition* t) { return mix(t->border_from, t->border_to, t->progress); }
double anim_transition_opacity(const anim_transition* t) {
  return mix(t->opacity_from, t->opacity_to, t->progress);
}
double anim_transition_offset(const anim_transition* t) { return mix(t->offset_from, t->offset_to, t->progress); }

// Starts a new change from whatever is on screen, so interrupting a running one causes no jump.
// With the radius halfway from 6 to 8, a new target of 4 runs from 7 to 4.
void anim_transition_retarget(anim_transition* t, int64_t now, int32_t state, uint32_t colour,
                              double radius, double border, double opacity, double offset) {
  // The current values are read before any field is written: the getters compute them from the
  // very from, to and progress fields replaced below.
  const uint32_t c = anim_transition_colour(t);
  const double r = anim_transition_radius(t), b = anim_transition_border(t);
  const double o = anim_transition_opacity(t), f = anim_transition_offset(t);
  // Only a change that leaves a resting look gets the head start: one that interrupts a running
  // change already shows motion.
  int64_t h = 0;
  const bool differs = colour != c || radius != r || border != b || opacity != o || offset != f;
  // The eased progress is a floating-point result, so anything from 0.999 up counts as rest.
  if (t->progress >= 0.999 && t->head_start > 0 && differs) h = t->head_start;
  t->colour_from = c;
  t->radius_from = r;
  t->border_from = b;
  t->opacity_from = o;
  t->offset_from = f;
  t->colour_to = colour;
  t->radius_to = radius;
  t->border_to = border;
  t->opacity_to = opacity;
  t->offset_to = offset;
  t->state = state;
  // Moving the start back makes the first step land inside the curve: a head start of 30 ms in a
  // 120 ms change gives a linear position of 0.25 at once.
  t->start = now - h;
  // With progress 0 the getters return the from values, so the look stays as it was until the next
  // step.
  t->progress = 0;
}

// The position comes from absolute time, not from a count of frames, so skipped frames do not
// lengthen a change. Started at 1000 with 120 ms, it is at 0.5 at 1060; a time before the start
// gives 0.
anim_step_result anim_transition_step(anim_transition* t, int64_t now) {
  const double p = base::math_clamp_nan_lo(
      static_cast<double>(now - t->start) / static_cast<double>(anim_transition_duration(t)), 0, 1);
  const double e = anim_ease(&t->easing, p);
  // Compared with the last eased value, so a record at rest reports no change and the paint hook
  // stops asking for frames. The step that reaches the end still reports one.
  const bool changed = !(e == t->progress);  // NaN counts as a change
  t->progress = e;
  return {changed, e};
}

anim_look anim_target_look(const scenepaint_ctx* ctx, const scene_node* node, uint32_t s) {
  const style_block* style = &node->style;
  const style_base* base = &style->base;
  anim_look look{};
  const tagged_colour bg = style_background_for_state(style, s, scenepaint_background_role(node->kind, s));
  // A set colour is made opaque and an unset one becomes 0. The alpha byte thus says only whether
  // there is a background, and anim_transition_apply multiplies it into the opacity.
  look.colour = style_colour_is_set(bg) ? scenepaint_colour(ctx, bg) | 0xFF000000u : 0;

  double radius = static_cast<double>(style_pick(base, STYLE_RADIUS, base->radius, scenepaint_radius(ctx, node->kind)));
  // The hover offset is -1, so subtracting it adds to the radius: 6 becomes 8 in hover and 4 when
  // pressed. A pressed radius of 1 would give -1 and is held at 0.
  radius -= offset_for(s) * STATE_RADIUS_STEP;
  look.radius = radius < 0 ? 0 : radius;

  const bool bordered = node->kind == NODE_TEXT_FIELD || node->kind == NODE_BUTTON;
  double border = static_cast<double>(style_pick(base, STYLE_BORDER_WIDTH, base->border_width,
                                                 bordered ? metric(ctx, SCENE_METRIC_BORDER) : 0));
  // The focus width is added to the border, not put in its place, so gaining focus makes the
  // border grow from its normal width.
  if (s == VISUAL_FOCUSED) border += static_cast<double>(metric(ctx, SCENE_METRIC_FOCUS));
  look.border = border;

  look.opacity = static_cast<double>(style_opacity_for_state(style, s)) / 255;
  look.offset = offset_for(s);
  return look;
}

// Restarts the change even if the state is the same, which is what seating a slot needs;
// anim_transition_follow is the variant that checks first.
void anim_transition_target_node(anim_transition* t, const scenepaint_ctx* ctx,
                                 const scene_node* node, int64_t now) {
  const uint32_t s = node_visual_state(node);
  const anim_look look = anim_target_look(ctx, node, s);
  anim_transition_retarget(t, now, static_cast<int32_t>(s), look.colour, look.radius, look.border,
                           look.opacity, look.offset);
}

// Compares the state only, so a style edited within one state goes unnoticed here; the paint hook
// catches that by comparing styles. The hook also restores the style snapshot first, as the target
// would otherwise be derived from last frame's interpolated look.
int64_t anim_transition_follow(anim_transition* t, const scenepaint_ctx* ctx,
                               const scene_node* node, int64_t now) {
  if (node_visual_state(node) == static_cast<uint32_t>(t->state)) return 0;
  anim_transition_target_node(t, ctx, node, now);
  return 1;
}

void anim_transition_apply(const anim_transition* t, scene_node* node) {
  const uint32_t c = anim_transition_colour(t);
  // NaN too goes to 0: it has no byte value.
  const double o =
      base::math_clamp_nan_lo(anim_transition_opacity(t) * static_cast<double>(c >> 24) / 255, 0, 1);
  // Adding 0.5 makes the truncating casts below round to nearest: 7.4 is stored as 7 and 7.6 as 8.
  double r = anim_transition_radius(t) + 0.5;
  double b = anim_transition_border(t) + 0.5;
  // Written as a negated test so that NaN fails it as well; converting NaN or a value of -1 or
  // below to an unsigned integer is undefined.
  if (!(r >= 0)) r = 0;
  if (!(b >= 0)) b = 0;
  style_base* base = &node->style.base;
  // Only the RGB part goes into the background; the alpha has already been folded into o.
  style_with_background(base, base, style_colour_rgb(c & 0xFFFFFF));
  style_with_radius(base, base, static_cast<uint64_t>(r));
  style_with_border_width(base, base, static_cast<uint64_t>(b));
  style_with_opacity(base, base, static_cast<uint64_t>(o * 255));
}

}  // namespace tarn
