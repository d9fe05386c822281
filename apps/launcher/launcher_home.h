// The tile style's home view: the grid's size for the height available, the pinned and
// recommended lists it shows, and the recently started apps that feed the recommendations.
#pragma once

#include <cstdint>

namespace launcher {

// Sets pinned_rows, recommended_rows and grid_height for app_count apps in available unscaled
// pixels, giving up recommended rows before pinned ones.
void launcher_grid_fit(uint64_t app_count, uint64_t available);
// The unscaled height of the two groups: a row of tiles is 88 high, a recommended row 52.
uint64_t launcher_grid_height(uint64_t pinned_rows, uint64_t recommended_rows);
// Rebuilds pinned and recommended, their icon words and counts, from the pins and the recents.
void launcher_home_fill();
// Records a started app as the most recent one; the recents hold six.
void launcher_recent_push(uint64_t app);

}  // namespace launcher
