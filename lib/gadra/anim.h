// Animation slots and corner radii. Hover and press transitions of widgets run in a few slots that
// the pump steps once per turn; each change of progress damages the widget again. No painter reads
// the progress: what a transition shows is a repaint of its widget for its duration. Painters ask
// for the corner radius of a widget part by radius role, and while tracing each part's radius is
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

// Progress per mille; a slot that reaches it is finished.
constexpr uint64_t WANIM_DONE = 1000;

// The host's tick count, in 10 ms.
uint64_t wanim_ticks();
// The slot index, or WANIM_NONE when no slot is free. A live slot of the same kind, window and
// widget is restarted rather than doubled. The duration is the theme's motion time for the speed
// (0 slower, 2 faster, anything else as set), at least one tick; a motion time of 0 finishes the
// slot at once.
uint64_t wanim_start(uint64_t kind, uint64_t window, uint64_t widget, uint64_t speed,
                     uint64_t argument);
// Once per pump turn: the number of animations still running. A slot that finished is freed one
// step later.
uint64_t wanim_step();
// One above the highest slot in use: the slots a step scans.
uint64_t wanim_high_water();

// ---- corner radii ----

// The part types a painter names; any index past WANIM_PART_TABLE is named as a bar too. Only
// parts below WANIM_PART_COUNT are logged.
enum wanim_part : uint64_t {
  WANIM_PART_BUTTON = 0,
  WANIM_PART_FIELD = 1,
  WANIM_PART_LIST = 2,
  WANIM_PART_CARD = 3,
  WANIM_PART_MENU = 4,
  WANIM_PART_TAB = 5,
  WANIM_PART_TILE = 6,
  WANIM_PART_TRACK = 7,
  WANIM_PART_THUMB = 8,
  WANIM_PART_PANEL = 9,
  WANIM_PART_CHECK = 10,
  WANIM_PART_SELECTION = 11,
  WANIM_PART_TABLE = 12,
  WANIM_PART_BAR = 13,
};
constexpr uint64_t WANIM_PART_COUNT = 14;

// Radius roles: three theme metrics scaled by the UI scale, and a pill that the drawing code caps
// at half the smaller side. Any other role is square.
enum wanim_radius_role : uint64_t {
  WANIM_RADIUS_SQUARE = 0,
  WANIM_RADIUS_PANEL = 1,
  WANIM_RADIUS_BUTTON = 2,
  WANIM_RADIUS_INPUT = 3,
  WANIM_RADIUS_PILL = 4,
};
constexpr uint64_t WANIM_PILL_RADIUS = 0xffff;

// Bounds the radius log of one frame: a painter that asks for ever new radii writes at most this
// many lines per painting pass.
constexpr uint64_t WANIM_MAX_RADIUS_LINES = 64;

// The radius of a part of a w x h box for a radius role, logged; not capped.
uint64_t wanim_radius(uint64_t part, uint64_t role, uint64_t w, uint64_t h);
// While tracing: one line for the part unless its last line this frame named the same role.
void wanim_log_radius(uint64_t part, uint64_t role, uint64_t radius, uint64_t w, uint64_t h);
const char* wanim_part_name(uint64_t part);
// The start of a painting pass: the radius log begins again, and the drawing bridge's radius
// trace follows the trace switch.
void wanim_frame_reset();

// Tests only: every slot free; the radius log empty.
void anim_forget_for_tests();
void anim_radius_forget_for_tests();

}  // namespace gadra
