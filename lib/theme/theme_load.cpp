// The full load, rebuild, schedule and poll. The file order of a load is fixed: theme.conf first
// (it names the scheme and shape), then the clock file (the schedule picks the scheme), the scheme,
// the shape, the theme.conf metrics again (they win over the shape) and the role overrides.
#include "theme/theme_load.h"

#include "base/osapi.h"
#include "base/syscall.h"
#include "base/theme_hook.h"
#include "theme/metrics.h"
#include "theme/palette.h"
#include "theme/roles.h"
#include "theme/theme_files.h"

namespace theme {
namespace {

constexpr char CONTRAST_SCHEME[] = "contrast";
constexpr uint64_t FNV_OFFSET = 0x14650FB0739D0383ull;
constexpr uint64_t FNV_PRIME = 0x100000001B3ull;

struct load_state {
  bool dark;
  bool host_high_contrast;
  bool loaded;
  uint64_t last_poll_tick = POLL_NEVER;
};
load_state state{};

uint64_t fnv_step(uint64_t h, uint64_t v) { return (h ^ v) * FNV_PRIME; }

void read_named(const char* folder, const char* name, uint64_t kind, uint64_t* valid) {
  *valid = 0;
  if (name[0] == 0 || !theme_name_usable(name)) return;
  char path[THEME_PATH_BYTES];
  theme_path_join(folder, name, path, sizeof path);
  *valid = theme_read_file(path, kind);
}

// A reload of any kind, reporting whether the fingerprint moved.
bool reload_changed() {
  const uint64_t before = theme_fingerprint();
  theme_reload(true);
  return theme_fingerprint() != before;
}

}  // namespace

void theme_install() { base::surface_install_theme_loader(theme_load); }

bool theme_host_high_contrast() { return base::osapi_high_contrast(); }

void theme_load() { theme_reload(false); }

uint64_t theme_reload(bool from_kept) {
  theme_settings& s = theme_settings_ref();
  role_clear_overrides();
  theme_colour_defaults();
  role_map_defaults();
  metric_defaults();
  metric_conf_reset();
  theme_settings_reset();

  uint64_t valid = 0;
  if (from_kept && theme_conf_kept_length() > 0) {
    valid = theme_parse_lines(theme_conf_kept(), theme_conf_kept_length(), FILE_CONF);
  } else if (theme_conf_read_tries() > 0) {
    valid = theme_parse_lines(theme_conf_kept(), theme_conf_kept_length(), FILE_CONF);
  }

  state.host_high_contrast = theme_host_high_contrast();
  if (state.host_high_contrast) {
    theme_copy_bounded(s.scheme, CONTRAST_SCHEME, sizeof CONTRAST_SCHEME - 1, THEME_NAME_BYTES);
    s.dark_scheme[0] = 0;
  }
  // Without a usable theme.conf the mode is the scheme's dark flag, and no scheme was read yet.
  if (valid == 0) s.mode = theme_scheme_dark() ? MODE_DARK : MODE_LIGHT;
  theme_read_time_conf();

  const char* scheme = s.dark_scheme[0] != 0 && theme_want_dark() ? s.dark_scheme : s.scheme;
  uint64_t scheme_valid = 0, shape_valid = 0;
  read_named("/etc/schemas/", scheme, FILE_SCHEME, &scheme_valid);
  if (s.shape[0] != 0 && theme_name_usable(s.shape)) {
    read_named("/etc/shapes/", s.shape, FILE_SHAPE, &shape_valid);
    if (shape_valid == 0) metric_defaults();
  }
  metric_apply_conf();
  if (!state.host_high_contrast) theme_read_file("/etc/theme", FILE_OVERRIDES);

  theme_rebuild();
  state.loaded = true;
  return role_rebuild_count();
}

void theme_rebuild() {
  state.dark = theme_want_dark();
  const uint64_t conf_accent = theme_settings_ref().conf_accent;
  const uint64_t accent =
      conf_accent == 0 ? theme_base(PALETTE_ACCENT) : conf_accent == CONF_ACCENT_BLACK ? 0 : conf_accent;
  palette_build(PALETTE_ACCENT, accent);
  for (uint64_t p = PALETTE_DANGER; p <= PALETTE_SUCCESS; p++) palette_build(p, theme_base(p));
  theme_set_neutral_tokens(state.dark);
  theme_set_accent_tokens(state.dark);
  role_table_rebuild();
}

uint64_t theme_local_minutes() {
  const int64_t hour = base::sys_call(CALL_TIME, TIME_LOCAL_HOUR, 0, 0);
  const int64_t minute = base::sys_call(CALL_TIME, TIME_LOCAL_MINUTE, 0, 0);
  if (base::sys_is_error(hour) || base::sys_is_error(minute)) return NO_LOCAL_TIME;
  const uint64_t t = static_cast<uint64_t>(hour) * 60 + static_cast<uint64_t>(minute) +
                     theme_settings_ref().clock_offset;
  return t % MINUTES_PER_DAY;
}

bool theme_schedule_is_dark() {
  const uint64_t t = theme_local_minutes();
  if (t > MINUTES_PER_DAY) return theme_scheme_dark();
  const uint64_t light = theme_settings_ref().light_start;
  const uint64_t dark = theme_settings_ref().dark_start;
  if (dark > light) return t >= dark || t < light;  // the dark period wraps midnight
  return dark <= t && t < light;
}

bool theme_want_dark() {
  switch (theme_settings_ref().mode) {
    case MODE_LIGHT: return false;
    case MODE_DARK: return true;
    default: return theme_schedule_is_dark();
  }
}

bool theme_is_dark() { return state.dark; }
uint64_t theme_mode() { return theme_settings_ref().mode; }

bool theme_poll() {
  if (theme_host_high_contrast() != state.host_high_contrast) return reload_changed();
  if (theme_poll_due() && theme_conf_changed()) return reload_changed();
  if (theme_settings_ref().mode == MODE_SCHEDULE && theme_schedule_is_dark() != state.dark) {
    const uint64_t before = theme_fingerprint();
    theme_rebuild();
    return theme_fingerprint() != before;
  }
  return false;
}

bool theme_poll_due() {
  const int64_t raw = base::sys_call(CALL_TIME, TIME_TICKS, 0, 0);
  if (base::sys_is_error(raw)) return true;
  const uint64_t t = static_cast<uint64_t>(raw);
  if (state.last_poll_tick == POLL_NEVER || t < state.last_poll_tick ||
      t - state.last_poll_tick >= POLL_INTERVAL_TICKS) {
    state.last_poll_tick = t;
    return true;
  }
  return false;
}

bool theme_conf_changed() {
  char scratch[THEME_FILE_BUFFER] = {};
  const uint64_t length = theme_conf_read(scratch);
  const char* kept = theme_conf_kept();
  if (length == theme_conf_kept_length()) {
    uint64_t i = 0;
    while (i < length && scratch[i] == kept[i]) i++;
    if (i == length) return false;
  }
  theme_conf_keep(scratch, length);
  return true;
}

// Every value a painter reads: the 41 newest role colours, all 36 metrics unscaled, the
// transparency level and the old anti-aliasing switch. Metrics not in the hash would let a shape
// edit reload new sizes while the poll said nothing changed.
uint64_t theme_fingerprint() {
  uint64_t h = FNV_OFFSET;
  for (uint64_t i = 0; i < ROLE_COUNT; i++) h = fnv_step(h, role_get_colour_newest(i));
  for (uint64_t i = 0; i < METRIC_COUNT; i++) h = fnv_step(h, static_cast<uint64_t>(metric_get(i)));
  h = fnv_step(h, theme_transparency());
  return fnv_step(h, theme_aa_old() ? 1 : 0);
}

uint64_t theme_apply_override_file(const char* path) {
  if (!state.loaded) theme_load();
  role_clear_overrides();
  if (state.host_high_contrast) {
    theme_rebuild();
    return 0;
  }
  const uint64_t valid = theme_read_file(path, FILE_OVERRIDES);
  theme_rebuild();
  return valid;
}

void theme_reset_all() {
  state = load_state{};
  theme_files_reset();
  theme_colour_defaults();
  role_table_reset();
  role_clear_overrides();
  metric_defaults();
  metric_conf_reset();
  theme_set_aa_old(false);
}

}  // namespace theme
