// Two small records of the scene toolkit's input side. The damage set collects the rectangles of
// a window that need repainting in one frame: overlapping and touching rectangles are merged, at
// most four are kept, and a flag stands for the whole surface. The frame clock keeps a frame
// period and the deadline of the next frame, moving the deadline by whole periods while frames
// arrive in time so that its phase does not drift.
#pragma once

#include <cstdint>

namespace tarn {

// Four rectangles are enough to keep a caret, a hovered control and a running tween apart; past
// that one bounding rectangle costs less than tracking more.
constexpr uint64_t DAMAGE_RECTS = 4;

struct input_damage {
  double x0[DAMAGE_RECTS];
  double y0[DAMAGE_RECTS];
  double x1[DAMAGE_RECTS];
  double y1[DAMAGE_RECTS];
  uint64_t count;  // 0..DAMAGE_RECTS
  uint8_t full;    // the whole surface; overrides the rectangles
};

void input_damage_clear(input_damage* d);  // every field zero
void input_damage_reset(input_damage* d);  // count 0, full off
void input_damage_mark_full(input_damage* d);
bool input_damage_is_empty(const input_damage* d);  // false when full, else count == 0
// Stored rectangle i overlaps or touches (x0, y0)-(x1, y1); edges and corners that meet count.
bool input_damage_overlaps(const input_damage* d, uint64_t i, double x0, double y0, double x1,
                           double y1);
// Adds (x0, y0)-(x1, y1); an empty rectangle (x0 >= x1 or y0 >= y1) is ignored.
void input_damage_add(input_damage* d, double x0, double y0, double x1, double y1);

constexpr int64_t CLOCK_PERIOD_DEFAULT = 16667;  // microseconds, 60 Hz rounded
constexpr int64_t CLOCK_RATE_MIN = 30, CLOCK_RATE_MAX = 240;

struct input_clock {
  int64_t period;    // microseconds
  int64_t deadline;  // microseconds
  uint32_t started;
};

void input_clock_init(input_clock* c, int64_t rate);
// 30..240 frames a second set the period to 1,000,000 / rate (truncated) and answer true; any
// other rate keeps the period and answers false.
bool input_clock_set_rate(input_clock* c, int64_t rate);
// A frame at now (milliseconds) within a quarter period before the deadline to one period after it
// moves the deadline by one period; any other time restarts the clock at now + period.
void input_clock_advance(input_clock* c, int64_t now_ms);

}  // namespace tarn
