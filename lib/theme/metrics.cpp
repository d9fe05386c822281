// The metric table, its caps, the scaled getters and the theme.conf values beside them.
#include "theme/metrics.h"

#include "base/math.h"
#include "base/surface.h"

#include "theme/roles.h"

namespace theme {
namespace {

// Keeps one table of current metric values in logical units and multiplies by the UI scale when a
// getter is asked for pixels. Values start from the defaults, shape-file entries go through
// metric_set_capped, and metric_apply_conf then lays the stored theme.conf radius and alphas on
// top. That order matters, because a later reset to defaults or a later capped write replaces what
// was applied. The conf setters alone do not touch the metric values.
constexpr int64_t ALPHA_MIN = 20, ALPHA_MAX = 100;
constexpr uint64_t FONT_MIN = 10;
constexpr int64_t DEFAULT_FONT_PX = 15;

struct metric_info {
  const char* name;
  int64_t value_default;
  uint64_t cap;
  bool scaled;
};

// Indexed by theme_metric, so the order must match the enum: taskbar_alpha has to stay entry 31.
// The last field tells theme_metric_scaled whether the value grows with the UI scale.
constexpr metric_info METRICS[METRIC_COUNT] = {
    {"radius_window", 0, 24, true}, {"radius_panel", 0, 24, true},
    {"radius_button", 0, 24, true}, {"radius_input", 0, 24, true},
    {"border", 1, 4, true},         {"pad_x", 12, 32, true},
    {"pad_y", 4, 32, true},         {"gap", 8, 32, true},
    {"row", 20, 48, true},          {"ctrl_h", 26, 48, true},
    {"shadow", 0, 100, false},      {"shadow_r", 0, 16, true},
    {"divider", 100, 100, false},   {"focus", 1, 4, true},
    {"spacing_xs", 2, 64, true},    {"spacing_s", 6, 64, true},
    {"spacing_m", 10, 64, true},    {"spacing_l", 12, 64, true},
    {"grad", 0, 24, false},         {"tone", 100, 100, false},
    {"shadow_off", 0, 100, false},  {"shadow_off_r", 0, 16, true},
    {"caption", 0, 1, true},        {"font", 15, 32, true},
    {"motion", 0, 400, true},       {"lift", 0, 120, true},
    {"tilt", 0, 100, true},         {"swing", 0, 100, true},
    {"blur", 0, 16, false},         {"blur_tint", 0, 100, true},
    {"blur_noise", 0, 16, true},    {"taskbar_alpha", 100, 100, false},
    {"window_alpha", 100, 100, false}, {"title_bar", 0, 64, true},
    {"cap_w", 0, 120, true},        {"frame", 0, 4, true},
};

struct metric_state {
  int64_t value[METRIC_COUNT];
  int64_t conf_radius = CONF_RADIUS_UNSET;
  int64_t conf_taskbar_alpha = ALPHA_MAX;
  int64_t conf_window_alpha = ALPHA_MAX;
  uint64_t transparency = TRANSPARENCY_SUBTLE;
  bool aa_old = false;
};

metric_state state = [] {
  metric_state s{};
  for (uint64_t i = 0; i < METRIC_COUNT; i++) s.value[i] = METRICS[i].value_default;
  return s;
}();

ui_scale_fn scale_source = nullptr;


int64_t clamp_alpha_u(uint64_t v) {
  // The upper bound is tested while the value is still unsigned. Casting first could turn a huge
  // number negative, which would clamp to 20 instead of 100.
  return v > static_cast<uint64_t>(ALPHA_MAX) ? ALPHA_MAX : metric_clamp_alpha(static_cast<int64_t>(v));
}

}  // namespace

// A null fn brings back the display surface as the source.
void theme_set_ui_scale_source(ui_scale_fn fn) { scale_source = fn; }

uint64_t theme_ui_scale() {
  const uint64_t s = scale_source ? scale_source() : base::surface_ui_scale();
  return s >= 1 && s <= base::UI_SCALE_MAX ? s : 1;
}

void metric_defaults() {
  for (uint64_t i = 0; i < METRIC_COUNT; i++) state.value[i] = METRICS[i].value_default;
}

const char* metric_name(uint64_t i) { return i < METRIC_COUNT ? METRICS[i].name : nullptr; }

uint64_t metric_lookup_shape_key(const char* bytes, uint64_t length) {
  for (uint64_t i = 0; i < METRIC_COUNT; i++) {
    // The two alphas come from theme.conf, so their names are passed over here although
    // metric_name still returns them.
    if (i == METRIC_TASKBAR_ALPHA || i == METRIC_WINDOW_ALPHA) continue;
    if (theme_key_equals(bytes, length, METRICS[i].name)) return i;
  }
  return METRIC_NONE;
}

void metric_set_capped(uint64_t i, uint64_t value) {
  if (i >= METRIC_COUNT) return;
  // Capped before the cast to signed, so a huge input becomes the cap and not a negative number.
  uint64_t v = base::math_min_nan_b(value, METRICS[i].cap);
  if (i == METRIC_FONT && v < FONT_MIN) v = FONT_MIN;
  state.value[i] = static_cast<int64_t>(v);
}

int64_t metric_get(uint64_t i) { return i < METRIC_COUNT ? state.value[i] : 0; }

int64_t metric_clamp_alpha(int64_t v) { return v < ALPHA_MIN ? ALPHA_MIN : v > ALPHA_MAX ? ALPHA_MAX : v; }

void metric_apply_conf() {
  // The unset marker leaves the radii from the shape file alone. Any stored value, 0 included,
  // overrides all four, and the loop relies on their indices being consecutive.
  if (state.conf_radius != CONF_RADIUS_UNSET) {
    const int64_t r = base::math_min_nan_b(state.conf_radius, static_cast<int64_t>(METRIC_RADIUS_CAP));
    for (uint64_t i = METRIC_RADIUS_WINDOW; i <= METRIC_RADIUS_INPUT; i++) state.value[i] = r;
  }
  state.value[METRIC_TASKBAR_ALPHA] = metric_clamp_alpha(state.conf_taskbar_alpha);
  state.value[METRIC_WINDOW_ALPHA] = metric_clamp_alpha(state.conf_window_alpha);
}

bool metric_is_scaled(uint64_t i) { return i < METRIC_COUNT ? METRICS[i].scaled : true; }

int64_t theme_metric_scaled(uint64_t i) {
  if (i >= METRIC_COUNT) return 0;
  const int64_t v = state.value[i];
  // At scale 2 a border of 1 becomes 2, while divider stays 100 because it is not marked as
  // scaled.
  return v != 0 && metric_is_scaled(i) ? v * static_cast<int64_t>(theme_ui_scale()) : v;
}

int64_t metric_window_radius() {
  return base::math_min_nan_b(state.value[METRIC_RADIUS_WINDOW], static_cast<int64_t>(METRIC_RADIUS_CAP));
}

// Limits the radius to half of each side so that opposite corners cannot overlap. A radius of 24
// in a 40 x 30 window drops to 20 for the width, then to 15 for the height.
int64_t theme_window_radius(int64_t w, int64_t h) {
  int64_t r = metric_window_radius();
  if (2 * r > w) r = w / 2;
  if (2 * r > h) r = h / 2;
  return r;
}

// Off is opaque, subtle uses the caller's second value, and strong uses the real alpha.
int64_t theme_alpha_for_level(int64_t alpha, int64_t subtle) {
  switch (state.transparency) {
    case TRANSPARENCY_OFF: return 100;
    case TRANSPARENCY_SUBTLE: return subtle;
    default: return alpha;
  }
}

// Passing 100 as the subtle value keeps windows opaque at that level, so the window alpha shows at
// strong alone.
int64_t theme_window_alpha() { return theme_alpha_for_level(state.value[METRIC_WINDOW_ALPHA], 100); }

bool theme_aa_old() { return state.aa_old; }

int64_t theme_font_base_px() {
  const int64_t s = static_cast<int64_t>(theme_ui_scale());
  const int64_t f = state.value[METRIC_FONT];
  return (f == 0 ? DEFAULT_FONT_PX : f) * s;
}

// The steps are multiplied by the scale because the base already is. With font 15 at scale 1,
// kinds 0, 3 and 4 give 12, 18 and 24; at scale 2 they give 24, 36 and 48.
int64_t theme_font_px(uint64_t kind) {
  const int64_t base = theme_font_base_px();
  const int64_t s = static_cast<int64_t>(theme_ui_scale());
  switch (kind) {
    case 0: return base > 13 * s ? base - 3 * s : base;
    case 3: return base + 3 * s;
    case 4: return base + 9 * s;
    default: return base;
  }
}

// Uses the unscaled metric, so durations do not grow with the UI scale. A metric of 200 gives 150
// for flag 0, 250 for flag 2 and 200 otherwise.
int64_t theme_motion_time(uint64_t flag) {
  const int64_t m = state.value[METRIC_MOTION];
  if (m == 0) return 0;
  if (flag == 0) return m * 3 / 4;
  if (flag == 2) return m * 5 / 4;
  return m;
}

// Resets the stored inputs, not the metrics. The alphas follow at the next metric_apply_conf, but
// radii already overridden stay until metric_defaults or metric_set_capped writes them.
void metric_conf_reset() {
  state.conf_radius = CONF_RADIUS_UNSET;
  state.conf_taskbar_alpha = ALPHA_MAX;
  state.conf_window_alpha = ALPHA_MAX;
  state.transparency = TRANSPARENCY_SUBTLE;
}

void metric_set_conf_radius(uint64_t value) {
  state.conf_radius = static_cast<int64_t>(base::math_min_nan_b(value, METRIC_RADIUS_CAP));
}
void metric_set_conf_taskbar_alpha(uint64_t value) { state.conf_taskbar_alpha = clamp_alpha_u(value); }
void metric_set_conf_window_alpha(uint64_t value) { state.conf_window_alpha = clamp_alpha_u(value); }
int64_t metric_conf_radius() { return state.conf_radius; }

void theme_set_transparency(uint64_t level) {
  // An unknown level is ignored and the previous one stays in force.
  if (level <= TRANSPARENCY_STRONG) state.transparency = level;
}
uint64_t theme_transparency() { return state.transparency; }
void theme_set_aa_old(bool on) { state.aa_old = on; }

}  // namespace theme

