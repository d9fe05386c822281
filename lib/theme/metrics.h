// The 36 style metrics (radii, widths, spacings, heights, opacities, font size, motion time),
// kept in logical units with their defaults and the caps a shape file is held to, and the getters
// that hand them out multiplied by the UI scale. Also the few theme.conf values kept beside them:
// the radius override, the raw taskbar and window alphas, the transparency level and aa_old.
#pragma once

#include <cstdint>

namespace theme {

constexpr uint64_t METRIC_COUNT = 36;
constexpr uint64_t METRIC_NONE = 36;
constexpr uint64_t METRIC_RADIUS_CAP = 24;
constexpr int64_t CONF_RADIUS_UNSET = -1;

enum theme_metric : uint64_t {
  METRIC_RADIUS_WINDOW = 0, METRIC_RADIUS_PANEL = 1, METRIC_RADIUS_BUTTON = 2,
  METRIC_RADIUS_INPUT = 3, METRIC_BORDER = 4, METRIC_PAD_X = 5, METRIC_PAD_Y = 6, METRIC_GAP = 7,
  METRIC_ROW = 8, METRIC_CTRL_H = 9,
  METRIC_DIVIDER = 12, METRIC_SHADOW_OFF = 20, METRIC_SHADOW_OFF_R = 21, METRIC_FONT = 23,
  METRIC_MOTION = 24, METRIC_BLUR = 28, METRIC_TASKBAR_ALPHA = 31, METRIC_WINDOW_ALPHA = 32,
};

enum transparency_level : uint64_t { TRANSPARENCY_OFF = 0, TRANSPARENCY_SUBTLE, TRANSPARENCY_STRONG };

// Where the UI scale (1..4) comes from: the display surface, which asks the host once per process,
// unless a test sets its own source. Values outside 1..4 read as 1.
using ui_scale_fn = uint64_t (*)();
void theme_set_ui_scale_source(ui_scale_fn fn);
uint64_t theme_ui_scale();

void metric_defaults();
// The metric's shape-file key; null out of range.
const char* metric_name(uint64_t i);
// The metric whose shape-file key is these bytes (31 and 32 are not shape keys); METRIC_NONE.
uint64_t metric_lookup_shape_key(const char* bytes, uint64_t length);
// Stores min(value, cap) ("font": at most 32, at least 10), as a shape file line does.
void metric_set_capped(uint64_t i, uint64_t value);
// Unscaled value; 0 out of range.
int64_t metric_get(uint64_t i);

int64_t metric_clamp_alpha(int64_t v);
void metric_apply_conf();
bool metric_is_scaled(uint64_t i);
int64_t theme_metric_scaled(uint64_t i);
int64_t metric_window_radius();
int64_t theme_window_radius(int64_t w, int64_t h);
int64_t theme_alpha_for_level(int64_t alpha, int64_t subtle);
int64_t theme_window_alpha();
bool theme_aa_old();
int64_t theme_font_base_px();
int64_t theme_font_px(uint64_t kind);
int64_t theme_motion_time(uint64_t flag);

// theme.conf values kept with the metrics.
void metric_conf_reset();  // radius unset, alphas 100, transparency subtle (aa_old kept)
void metric_set_conf_radius(uint64_t value);         // min(value, 24)
void metric_set_conf_taskbar_alpha(uint64_t value);  // clamped 20..100
void metric_set_conf_window_alpha(uint64_t value);   // clamped 20..100
int64_t metric_conf_radius();
void theme_set_transparency(uint64_t level);
uint64_t theme_transparency();
void theme_set_aa_old(bool on);

}  // namespace theme
