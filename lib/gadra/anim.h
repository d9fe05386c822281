// Animation slots and corner radii. Hover and press transitions of widgets run in a few slots that
// the pump steps once per turn; each change of progress damages the widget again. Painters ask for
// the corner radius of a widget part by radius role, and while tracing each part's radius is
// logged once per frame.
#pragma once

#include <cstdint>

namespace gadra {

// Bounds the transitions in flight: a start beyond it is dropped (the widget just does not repaint
// for it).
constexpr uint64_t WANIM_MAX_SLOTS = 16;
constexpr uint64_t WANIM_NONE = WANIM_MAX_SLOTS;

constexpr uint64_t WANIM_KIND_HOVER = 4;
constexpr uint64_t WANIM_KIND_PRESS = 5;

// The host's tick count, in 10 ms.
uint64_t wanim_ticks();
// The slot index, or WANIM_NONE when no slot is free.
uint64_t wanim_start(uint64_t kind, uint64_t window, uint64_t widget, uint64_t speed,
                     uint64_t argument);
// Once per pump turn: the number of animations still running.
uint64_t wanim_step();
// The radius of a part of a w x h box for a radius role; not capped.
uint64_t wanim_radius(uint64_t part, uint64_t role, uint64_t w, uint64_t h);
void wanim_log_radius(uint64_t part, uint64_t role, uint64_t radius, uint64_t w, uint64_t h);
const char* wanim_part_name(uint64_t part);
// The start of a painting pass.
void wanim_frame_reset();

}  // namespace gadra
