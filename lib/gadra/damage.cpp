// The damage lists of the windows, in one rectangle each: every addition widens it to the union.
#include "gadra/damage.h"

#include "gadra/tables.h"

namespace gadra {
namespace {

struct damage_state {
  wrect rects[WIN_MAX][DAMAGE_MAX_RECTS];
};

damage_state s{};

bool open(uint64_t window) { return !win_is_none(window) && win_get(window, WIN_HANDLE) != 0; }

}  // namespace

void damage_add(uint64_t window, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (!open(window)) return;
  const wrect client{0, 0, win_get(window, WIN_WIDTH), win_get(window, WIN_HEIGHT)};
  const wrect r = wrect_intersect({x0, y0, x1, y1}, client);
  if (wrect_empty(r)) return;
  wrect& first = s.rects[window][0];
  first = win_get(window, WIN_DAMAGE_COUNT) ? wrect_union(first, r) : r;
  win_set(window, WIN_DAMAGE_COUNT, 1);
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

void damage_forget_for_tests() { s = damage_state{}; }

}  // namespace gadra
