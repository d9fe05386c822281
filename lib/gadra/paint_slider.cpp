// Slider values from and to positions. Minimum and maximum come from the program and may lie far
// apart, so the differences are taken unsigned and the products in 128 bits.
#include "gadra/paint_slider.h"

#include <algorithm>

#include "gadra/damage.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

struct slider_range {
  int64_t min, max;
};

slider_range range_of(uint64_t id) {
  return {int64_t(widget_get(id, WD_MIN)), int64_t(widget_get(id, WD_MAX))};
}

// a x num / den without overflow, for num <= den or a result known to fit.
uint64_t mul_div(uint64_t a, uint64_t num, uint64_t den) {
  return uint64_t(static_cast<unsigned __int128>(a) * num / den);
}

// b - a for a <= b, exact in the unsigned word.
constexpr uint64_t span_of(int64_t a, int64_t b) { return uint64_t(b) - uint64_t(a); }

}  // namespace

uint64_t wpaint_slider_percent(uint64_t id) {
  const slider_range r = range_of(id);
  if (r.max <= r.min) return 0;
  const int64_t v = std::clamp(int64_t(widget_get(id, WD_VALUE)), r.min, r.max);
  return mul_div(span_of(r.min, v), 100, span_of(r.min, r.max));
}

void wpaint_slider_set_from_x(uint64_t id, uint64_t px) {
  const slider_range r = range_of(id);
  const uint64_t thumb = wpaint_thumb_width();
  const uint64_t start = widget_get(id, WD_X) + thumb / 2;
  const uint64_t span = sat_sub(widget_get(id, WD_W), thumb);
  int64_t value = r.min;
  // A maximum below the minimum would run the value backwards, below the minimum.
  if (r.max > r.min && span > 0 && px > start) {
    const uint64_t d = px - start;
    value = d < span ? int64_t(uint64_t(r.min) + mul_div(span_of(r.min, r.max), d, span)) : r.max;
  }
  if (uint64_t(value) == widget_get(id, WD_VALUE)) return;
  widget_set(id, WD_VALUE, uint64_t(value));
  damage_widget(id);
}

}  // namespace gadra
