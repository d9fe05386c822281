#include "launcher/launcher_home.h"

namespace launcher {

void launcher_pins_load() {}
void launcher_grid_fit(uint64_t, uint64_t) {}
void launcher_home_fill() {}
void launcher_ctx_open(uint64_t, uint64_t, uint64_t) {}
void launcher_ctx_pick(uint64_t) {}

}  // namespace launcher
