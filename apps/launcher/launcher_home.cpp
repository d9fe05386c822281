#include "launcher/launcher_home.h"

#include "launcher/launcher_state.h"

namespace launcher {

void launcher_pins_load() {}
void launcher_grid_fit(uint64_t, uint64_t) {}
void launcher_home_fill() {}
uint64_t launcher_grid_height(uint64_t pinned_rows, uint64_t recommended_rows) {
  const uint64_t h = 88 * pinned_rows + 52 * recommended_rows;
  return h > 176 ? h : 176;
}
void launcher_ctx_open(uint64_t, uint64_t, uint64_t) {}
void launcher_ctx_pick(uint64_t) {}

// A stand-in until the home lists are kept: the app first, once, six at most.
void launcher_recent_push(uint64_t app) {
  launcher_state& s = state();
  uint64_t at = 0;
  while (at < s.recent_count && s.recents[at] != app) at++;
  if (at == s.recent_count && s.recent_count < 6) s.recent_count++;
  if (at == s.recent_count) at--;
  for (; at > 0; at--) s.recents[at] = s.recents[at - 1];
  s.recents[0] = app;
}

}  // namespace launcher
