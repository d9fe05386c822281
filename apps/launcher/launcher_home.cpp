#include "launcher/launcher_home.h"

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

}  // namespace launcher
