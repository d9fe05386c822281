// The damage lists of the windows and their merge rule.
#include "gadra/damage.h"

#include <algorithm>

#include "gadra/tables.h"

namespace gadra {
namespace {

struct damage_state {
  wrect rects[WIN_MAX][DAMAGE_MAX_RECTS];
};

damage_state s{};

bool open(uint64_t window) { return !win_is_none(window) && win_get(window, WIN_HANDLE) != 0; }

// The slot whose union with r grows it least, among those that stay compact enough (the union at
// most a third above both areas); n when none does. The earliest wins a tie.
uint64_t closest(const wrect* list, uint64_t n, wrect r) {
  const uint64_t a = wrect_area(r);
  uint64_t best = n, best_growth = 0;
  for (uint64_t i = 0; i < n; i++) {
    const uint64_t ai = wrect_area(list[i]);
    const uint64_t u = wrect_area(wrect_union(list[i], r));
    if (4 * (a + ai) < 3 * u) continue;
    if (best == n || u - ai < best_growth) {
      best = i;
      best_growth = u - ai;
    }
  }
  return best;
}

struct slot_pair {
  uint64_t i, j;
};

// The pair of a full list whose union adds the least area. The difference wraps for a pair that
// overlaps, so such a pair loses to every other; (0, 1) when every pair wraps to the top.
slot_pair cheapest_pair(const wrect* list) {
  slot_pair best{0, 1};
  uint64_t best_cost = ~uint64_t{0};
  for (uint64_t i = 0; i < DAMAGE_MAX_RECTS; i++) {
    for (uint64_t j = i + 1; j < DAMAGE_MAX_RECTS; j++) {
      const uint64_t cost = wrect_area(wrect_union(list[i], list[j])) - wrect_area(list[i]) -
                            wrect_area(list[j]);
      if (cost < best_cost) {
        best = {i, j};
        best_cost = cost;
      }
    }
  }
  return best;
}

}  // namespace

void damage_add(uint64_t window, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (!open(window)) return;
  const wrect client{0, 0, win_get(window, WIN_WIDTH), win_get(window, WIN_HEIGHT)};
  const wrect r = wrect_intersect({x0, y0, x1, y1}, client);
  if (wrect_empty(r)) return;
  wrect* list = s.rects[window];
  const uint64_t n = std::min(win_get(window, WIN_DAMAGE_COUNT), DAMAGE_MAX_RECTS);
  const uint64_t winner = closest(list, n, r);
  if (winner < n) {
    list[winner] = wrect_union(list[winner], r);
  } else if (n < DAMAGE_MAX_RECTS) {
    list[n] = r;
    win_set(window, WIN_DAMAGE_COUNT, n + 1);
  } else {
    const slot_pair p = cheapest_pair(list);
    list[p.i] = wrect_union(list[p.i], list[p.j]);
    list[p.j] = r;
  }
}

void damage_window(uint64_t window) {
  if (!open(window)) return;
  win_set(window, WIN_DAMAGE_COUNT, 0);
  damage_add(window, 0, 0, win_get(window, WIN_WIDTH), win_get(window, WIN_HEIGHT));
}

void damage_widget_rect(uint64_t id) {
  const wrect r = wrect_box(widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W),
                            widget_get(id, WD_H));
  damage_add(widget_get(id, WD_WINDOW), r.x0, r.y0, r.x1, r.y1);
}

void damage_widget(uint64_t id) {
  if (id < widget_count()) damage_widget_rect(id);
}

void damage_widget_part(uint64_t id, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (id >= widget_count()) return;
  const uint64_t w = widget_get(id, WD_W), h = widget_get(id, WD_H);
  const uint64_t x = widget_get(id, WD_X), y = widget_get(id, WD_Y);
  damage_add(widget_get(id, WD_WINDOW), x + x0, y + y0, x + (x1 < w ? x1 : w), y + (y1 < h ? y1 : h));
}

wrect damage_rect_at(uint64_t window, uint64_t i) {
  if (win_is_none(window) || i >= win_get(window, WIN_DAMAGE_COUNT) || i >= DAMAGE_MAX_RECTS) {
    return {};
  }
  return s.rects[window][i];
}

uint64_t damage_take(uint64_t window, wrect* out) {
  if (win_is_none(window)) return 0;
  const uint64_t n = std::min(win_get(window, WIN_DAMAGE_COUNT), DAMAGE_MAX_RECTS);
  for (uint64_t i = 0; i < n; i++) out[i] = s.rects[window][i];
  win_set(window, WIN_DAMAGE_COUNT, 0);
  return n;
}

void damage_forget_for_tests() { s = damage_state{}; }

}  // namespace gadra
