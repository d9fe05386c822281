// Damage set and frame clock.
#include "tarn/scene/damage.h"

#include <algorithm>

namespace tarn {
namespace {

struct rect {
  double x0, y0, x1, y1;
};

void grow_by(rect* r, const input_damage* d, uint64_t i) {
  r->x0 = std::min(r->x0, d->x0[i]);
  r->y0 = std::min(r->y0, d->y0[i]);
  r->x1 = std::max(r->x1, d->x1[i]);
  r->y1 = std::max(r->y1, d->y1[i]);
}

// The last stored rectangle takes slot i.
void remove_at(input_damage* d, uint64_t i) {
  const uint64_t last = d->count - 1;
  d->x0[i] = d->x0[last];
  d->y0[i] = d->y0[last];
  d->x1[i] = d->x1[last];
  d->y1[i] = d->y1[last];
  d->count = last;
}

}  // namespace

void input_damage_clear(input_damage* d) { *d = input_damage{}; }

void input_damage_reset(input_damage* d) {
  d->count = 0;
  d->full = 0;
}

void input_damage_mark_full(input_damage* d) { d->full = 1; }

bool input_damage_is_empty(const input_damage* d) { return d->full == 0 && d->count == 0; }

bool input_damage_overlaps(const input_damage* d, uint64_t i, double x0, double y0, double x1,
                           double y1) {
  return x1 >= d->x0[i] && x0 <= d->x1[i] && y1 >= d->y0[i] && y0 <= d->y1[i];
}

void input_damage_add(input_damage* d, double x0, double y0, double x1, double y1) {
  // Written as "not strictly increasing" so that a NaN corner is dropped like an empty rectangle
  // instead of spreading through every later union.
  if (!(x0 < x1) || !(y0 < y1)) return;
  rect r{x0, y0, x1, y1};
  // Growing may make the new rectangle reach one it passed earlier in the pass.
  for (bool changed = true; changed;) {
    changed = false;
    for (uint64_t i = 0; i < d->count;) {
      if (!input_damage_overlaps(d, i, r.x0, r.y0, r.x1, r.y1)) {
        ++i;
        continue;
      }
      grow_by(&r, d, i);
      remove_at(d, i);
      changed = true;
    }
  }
  if (d->count == DAMAGE_RECTS) {
    for (uint64_t i = 0; i < DAMAGE_RECTS; ++i) grow_by(&r, d, i);
    d->count = 0;
  }
  const uint64_t n = d->count++;
  d->x0[n] = r.x0;
  d->y0[n] = r.y0;
  d->x1[n] = r.x1;
  d->y1[n] = r.y1;
}

void input_clock_init(input_clock* c, int64_t rate) {
  c->period = CLOCK_PERIOD_DEFAULT;
  input_clock_set_rate(c, rate);
  c->deadline = 0;
  c->started = 0;
}

bool input_clock_set_rate(input_clock* c, int64_t rate) {
  if (rate < CLOCK_RATE_MIN || rate > CLOCK_RATE_MAX) return false;
  c->period = 1000000 / rate;
  return true;
}

void input_clock_advance(input_clock* c, int64_t now_ms) {
  const int64_t t = now_ms * 1000;
  // A frame a little early or up to one period late keeps the phase; anything else is a new start.
  if (c->started != 0 && c->deadline - c->period / 4 <= t && t < c->deadline + c->period) {
    c->deadline += c->period;
    return;
  }
  c->deadline = t + c->period;
  c->started = 1;
}

}  // namespace tarn
