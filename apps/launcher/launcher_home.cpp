/*
 * Sizes the home grid and fills its two groups, all in the shared launcher state.
 * launcher_grid_fit settles the row counts first; launcher_home_fill turns those into limits,
 * takes the pinned apps and then the recommended ones, and looks up their icons. The recents, kept
 * newest first by launcher_recent_push, lead the recommendations, so a newly started app appears
 * there once the lists are filled again.
 */
#include "launcher/launcher_home.h"

#include "base/syscall.h"
#include "launcher/appdir.h"
#include "launcher/launcher_pins.h"
#include "launcher/launcher_state.h"

namespace launcher {

namespace {

constexpr uint64_t TILE_COLUMNS = 6;
constexpr uint64_t RECOMMENDED_COLUMNS = 2;
constexpr uint64_t MAX_ROWS = 3;
// Above this many apps a third recommended row is offered.
constexpr uint64_t THIRD_RECOMMENDED_ROW_FROM = 12;
constexpr uint64_t TILE_ROW_HEIGHT = 88;
constexpr uint64_t RECOMMENDED_ROW_HEIGHT = 52;
constexpr uint64_t MIN_GROUPS_HEIGHT = 176;
// The search field above the groups and the bottom bar below them.
constexpr uint64_t FIXED_PARTS_HEIGHT = 224;
constexpr uint64_t RECENTS_KEPT = 6;
static_assert(RECENTS_KEPT <= LAUNCHER_RECENT_SLOTS);
// Three rows of six tiles need 18 pinned slots; fill_pinned checks its limit but not the array's
// size.
static_assert(TILE_COLUMNS * MAX_ROWS <= LAUNCHER_PINNED_SLOTS);

bool held(const uint64_t* apps, uint64_t count, uint64_t app) {
  for (uint64_t k = 0; k < count; k++)
    if (apps[k] == app) return true;
  return false;
}

// The first app in name order whose short name is the pin.
bool app_of_pin(const char* pin, uint64_t* app) {
  const launcher_state& s = state();
  char name[LAUNCHER_SHORT_NAME_BYTES];
  for (uint64_t k = 0; k < s.all_app_count; k++) {
    launcher_pin_name(s.all_apps[k], name);
    if (base::str_equal(name, pin)) {
      *app = s.all_apps[k];
      return true;
    }
  }
  return false;
}

void fill_pinned(uint64_t limit) {
  launcher_state& s = state();
  s.pinned_count = 0;
  // Without loaded pins the first apps of the list stand in; the caller has capped limit at the
  // app count, so this loop stays within the list. Loaded pins that match no app are skipped
  // without leaving a gap.
  if (!s.pins_loaded) {
    for (; s.pinned_count < limit; s.pinned_count++)
      s.pinned[s.pinned_count] = s.all_apps[s.pinned_count];
    return;
  }
  for (uint64_t k = 0; k < s.pin_count && s.pinned_count < limit; k++) {
    uint64_t app = 0;
    if (app_of_pin(s.pin_names[k], &app)) s.pinned[s.pinned_count++] = app;
  }
}

void fill_recommended(uint64_t limit) {
  launcher_state& s = state();
  s.recommended_count = 0;
  // A recently started pinned app shows in both groups: the recents are not held against the pins.
  for (uint64_t k = 0; k < s.recent_count && s.recommended_count < limit; k++)
    s.recommended[s.recommended_count++] = s.recents[k];
  // Free places go to apps in neither group yet, which is why the pinned list must be filled
  // first.
  for (uint64_t k = 0; k < s.all_app_count && s.recommended_count < limit; k++) {
    const uint64_t app = s.all_apps[k];
    if (held(s.recommended, s.recommended_count, app) || held(s.pinned, s.pinned_count, app))
      continue;
    s.recommended[s.recommended_count++] = app;
  }
}

}  // namespace

uint64_t launcher_grid_height(uint64_t pinned_rows, uint64_t recommended_rows) {
  const uint64_t h = TILE_ROW_HEIGHT * pinned_rows + RECOMMENDED_ROW_HEIGHT * recommended_rows;
  return h > MIN_GROUPS_HEIGHT ? h : MIN_GROUPS_HEIGHT;
}

void launcher_grid_fit(uint64_t app_count, uint64_t available) {
  uint64_t p = (app_count + TILE_COLUMNS - 1) / TILE_COLUMNS;
  if (p < 1) p = 1;
  if (p > MAX_ROWS) p = MAX_ROWS;
  uint64_t r = app_count > THIRD_RECOMMENDED_ROW_FROM ? 3 : 2;
  // 20 apps begin with 3 and 3 rows, 420 + 224 = 644. For 500 available the recommended rows drop
  // to 2 (592), the pinned to 2 (504), then the recommended to 1 (452), which fits. Neither count
  // falls below 1, so the height stays at 400 or more even where less is available.
  while (launcher_grid_height(p, r) + FIXED_PARTS_HEIGHT > available && (p > 1 || r > 1)) {
    if (r >= 2 && (r >= p || p == 1))
      r--;
    else
      p--;
  }
  launcher_state& s = state();
  s.pinned_rows = p;
  s.recommended_rows = r;
  s.grid_height = launcher_grid_height(p, r) + FIXED_PARTS_HEIGHT;
}

void launcher_home_fill() {
  launcher_state& s = state();
  const uint64_t pinned_limit = TILE_COLUMNS * s.pinned_rows;
  fill_pinned(s.all_app_count < pinned_limit ? s.all_app_count : pinned_limit);
  for (uint64_t k = 0; k < s.pinned_count; k++) s.pinned_icons[k] = appdir_icon(s.pinned[k]);
  const uint64_t recommended_limit = RECOMMENDED_COLUMNS * s.recommended_rows;
  fill_recommended(recommended_limit < LAUNCHER_RECOMMENDED_SLOTS ? recommended_limit
                                                                  : LAUNCHER_RECOMMENDED_SLOTS);
  for (uint64_t k = 0; k < s.recommended_count; k++)
    s.recommended_icons[k] = appdir_icon(s.recommended[k]);
}

void launcher_recent_push(uint64_t app) {
  launcher_state& s = state();
  uint64_t at = 0;
  while (at < s.recent_count && s.recents[at] != app) at++;
  // A new app takes a fresh last place, or the oldest one's once six are kept; a known app's old
  // place is closed up, so none is listed twice. Pushing 9 onto 5, 2, 9 gives 9, 5, 2.
  if (at == s.recent_count) {
    if (s.recent_count < RECENTS_KEPT) s.recent_count++;
    at = s.recent_count - 1;
  }
  for (; at > 0; at--) s.recents[at] = s.recents[at - 1];
  s.recents[0] = app;
}

}  // namespace launcher
