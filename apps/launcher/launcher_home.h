// The tile style's home view: start pins, the pinned and recommended lists, the grid's size for
// the height available, and the pinned tiles' context menu.
#pragma once

#include <cstdint>

namespace launcher {

// Pins, recents and the context menu are not kept yet: these leave the home view empty and the
// grid at its initial 3 and 3 rows of 640 units.
void launcher_pins_load();
void launcher_grid_fit(uint64_t app_count, uint64_t available);
void launcher_home_fill();
// The unscaled height of the two groups: a row of tiles is 88 high, a recommended row 52.
uint64_t launcher_grid_height(uint64_t pinned_rows, uint64_t recommended_rows);
void launcher_ctx_open(uint64_t tile, uint64_t x, uint64_t y);
void launcher_ctx_pick(uint64_t item);
// Records a started app as the most recent one.
void launcher_recent_push(uint64_t app);

}  // namespace launcher
