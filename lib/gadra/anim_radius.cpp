// Corner radii by radius role, and the per-frame radius log: while tracing, each part type's
// radius is written once per painting pass, or again when a painter asks it for another role.
#include <algorithm>
#include <iterator>

#include "base/syscall.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/trace.h"
#include "theme/metrics.h"

namespace gadra {
namespace {

// The radius trace's names of the part types, as the people who read these logs know them.
constexpr const char* PART_NAMES[] = {
    "knopf",    // WANIM_PART_BUTTON
    "feld",     // WANIM_PART_FIELD
    "liste",    // WANIM_PART_LIST
    "karte",    // WANIM_PART_CARD
    "menue",    // WANIM_PART_MENU
    "reiter",   // WANIM_PART_TAB
    "kachel",   // WANIM_PART_TILE
    "bahn",     // WANIM_PART_TRACK
    "griff",    // WANIM_PART_THUMB
    "tafel",    // WANIM_PART_PANEL
    "haken",    // WANIM_PART_CHECK
    "auswahl",  // WANIM_PART_SELECTION
    "tabelle",  // WANIM_PART_TABLE
};
static_assert(std::size(PART_NAMES) == WANIM_PART_TABLE + 1);
constexpr const char* BAR_NAME = "leiste";

// The theme metric of each metric-backed role.
struct role_metric {
  uint64_t role, metric;
};
constexpr role_metric ROLE_METRICS[] = {
    {WANIM_RADIUS_PANEL, theme::METRIC_RADIUS_PANEL},
    {WANIM_RADIUS_BUTTON, theme::METRIC_RADIUS_BUTTON},
    {WANIM_RADIUS_INPUT, theme::METRIC_RADIUS_INPUT},
};

struct logged_role {
  bool logged;  // this frame
  uint64_t role;
};

struct radius_log {
  logged_role last[WANIM_PART_COUNT];
  uint64_t lines;  // this frame
};

radius_log s{};

uint64_t radius_of(uint64_t role) {
  if (role == WANIM_RADIUS_PILL) return WANIM_PILL_RADIUS;
  for (const role_metric& m : ROLE_METRICS) {
    if (m.role == role) return static_cast<uint64_t>(theme::theme_metric_scaled(m.metric));
  }
  return 0;
}

}  // namespace

const char* wanim_part_name(uint64_t part) {
  return part < std::size(PART_NAMES) ? PART_NAMES[part] : BAR_NAME;
}

uint64_t wanim_radius(uint64_t part, uint64_t role, uint64_t w, uint64_t h) {
  const uint64_t radius = radius_of(role);
  wanim_log_radius(part, role, radius, w, h);
  return radius;
}

void wanim_log_radius(uint64_t part, uint64_t role, uint64_t radius, uint64_t w, uint64_t h) {
  if (!wconf_trace_on() || part >= WANIM_PART_COUNT || s.lines >= WANIM_MAX_RADIUS_LINES) return;
  logged_role& last = s.last[part];
  if (last.logged && last.role == role) return;
  last = {true, role};
  s.lines++;
  // The log shows what is drawn: a pill's radius as the drawing code caps it.
  const uint64_t drawn = std::min(radius, std::min(w, h) / 2);
  base::sys_print_str("gadra: radius rolle=");
  base::sys_print_signed(static_cast<int64_t>(role));
  base::sys_print_str(" r=");
  base::sys_print_signed(static_cast<int64_t>(drawn));
  base::sys_print_str(" typ=");
  base::sys_print_str(wanim_part_name(part));
  base::sys_print_newline();
}

void wanim_frame_reset() {
  s = radius_log{};
  bridge_set_radius_trace(wconf_trace_on());
}

void anim_radius_forget_for_tests() { s = radius_log{}; }

}  // namespace gadra
