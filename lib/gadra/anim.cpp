// Animation slots and corner radii.
#include "gadra/anim.h"

namespace gadra {

// Until the slots exist nothing animates and every part is square.
uint64_t wanim_ticks() { return 0; }
uint64_t wanim_start(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) { return WANIM_NONE; }
uint64_t wanim_step() { return 0; }
uint64_t wanim_radius(uint64_t, uint64_t, uint64_t, uint64_t) { return 0; }
void wanim_log_radius(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {}
const char* wanim_part_name(uint64_t) { return "leiste"; }
void wanim_frame_reset() {}

}  // namespace gadra
