// Tab strip geometry over the one-entry width cache.
#include "gadra/paint_tabs.h"

#include <algorithm>

#include "base/surface.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"

namespace gadra {
namespace {

// A tab is its label and 10 pixels on each side.
constexpr uint64_t TAB_PAD = 20;
// Two rows are as high as a line and 4 pixels, rounded up to the 4-pixel grid.
constexpr uint64_t TAB_ROW_PAD = 4;

// Mixed into the key so that a change of any one part changes it.
constexpr uint64_t KEY_WIDTH = 7919;
constexpr uint64_t KEY_FONT = 104729;
constexpr uint64_t KEY_LENGTH = 131;

struct width_cache {
  uint64_t key;  // 0: empty
  uint64_t natural[TAB_STRIP_MAX_TABS];
  uint64_t total;
  uint64_t count;
};

width_cache cache{};
uint64_t measures = 0;

const char* text_of(uint64_t id) { return reinterpret_cast<const char*>(widget_get(id, WD_TEXT)); }

// The text is compared by its address and length only: a program that rewrites a label in place
// to one of the same length keeps the old widths until the strip's width changes.
uint64_t key_of(uint64_t id) {
  const char* text = text_of(id);
  return reinterpret_cast<uint64_t>(text) ^ (widget_get(id, WD_W) * KEY_WIDTH) ^
         (base::surface_font_px() * KEY_FONT) ^ (text_len(text) * KEY_LENGTH) ^ (id + 1);
}

const width_cache& widths(uint64_t id) {
  const uint64_t key = key_of(id);
  if (cache.key != 0 && cache.key == key) return cache;
  ++measures;
  cache = width_cache{.key = key};
  const char* text = text_of(id);
  const uint64_t px = base::surface_font_px();
  for (uint64_t i = 0; i < TAB_STRIP_MAX_TABS; ++i) {
    const char* line = wpaint_line_at(text, i);
    if (!line) continue;
    const int64_t w = tarn::glyph_text_width(tarn::FAMILY_SANS, px, line, wpaint_line_len(line));
    cache.natural[i] = uint64_t(std::max<int64_t>(w, 0)) + TAB_PAD;
    cache.total += cache.natural[i];
    ++cache.count;
  }
  return cache;
}

uint64_t metric(uint64_t i) {
  const int64_t v = theme::theme_metric_scaled(i);
  return v > 0 ? uint64_t(v) : 0;
}

}  // namespace

uint64_t wpaint_tab_natural(uint64_t id, uint64_t i) {
  return i < TAB_STRIP_MAX_TABS ? widths(id).natural[i] : 0;
}

uint64_t wpaint_tab_total(uint64_t id) { return widths(id).total; }
uint64_t wpaint_tab_count(uint64_t id) { return widths(id).count; }

uint64_t wpaint_tab_rows_for(uint64_t id, uint64_t width) {
  const width_cache& c = widths(id);
  return width > 0 && width < c.total && c.count >= 2 ? 2 : 1;
}

uint64_t wpaint_tab_rows(uint64_t id) { return wpaint_tab_rows_for(id, widget_get(id, WD_W)); }

uint64_t wpaint_tab_split(uint64_t id) {
  const width_cache& c = widths(id);
  if (c.count < 2) return c.count;
  uint64_t sum = 0;
  for (uint64_t k = 0; k < c.count; ++k) {
    sum += c.natural[k];
    if (2 * sum >= c.total) return k + 1 == c.count ? c.count - 1 : k + 1;
  }
  return c.count - 1;
}

bool wpaint_tab_in_row2(uint64_t id, uint64_t i) {
  return wpaint_tab_rows(id) == 2 && i >= wpaint_tab_split(id);
}

uint64_t wpaint_tab_row_first(uint64_t id, bool second) {
  return second ? wpaint_tab_split(id) : 0;
}

uint64_t wpaint_tab_row_natural(uint64_t id, bool second) {
  uint64_t sum = 0;
  for (uint64_t i = wpaint_tab_row_first(id, second);
       i < TAB_STRIP_MAX_TABS && wpaint_tab_in_row2(id, i) == second; ++i) {
    sum += wpaint_tab_natural(id, i);
  }
  return sum;
}

uint64_t wpaint_tab_width(uint64_t id, uint64_t i) {
  const uint64_t n = wpaint_tab_natural(id, i);
  if (n == 0) return 0;
  const uint64_t r = wpaint_tab_row_natural(id, wpaint_tab_in_row2(id, i));
  const uint64_t w = widget_get(id, WD_W);
  if (r == 0 || w >= r) return n;
  // n <= r, so n x w / r < w: the product stays within the widget's width squared.
  return std::max(n * w / r, TAB_MIN_W);
}

uint64_t wpaint_tab_row_height_for(uint64_t id, uint64_t width) {
  if (wpaint_tab_rows_for(id, width) == 1) return metric(theme::METRIC_CTRL_H);
  const uint64_t line = uint64_t(std::max<int64_t>(tarn::glyph_line_height(base::surface_font_px()), 0));
  return round_up4(line + TAB_ROW_PAD);
}

uint64_t wpaint_tab_row_height(uint64_t id) {
  return wpaint_tab_row_height_for(id, widget_get(id, WD_W));
}

uint64_t wpaint_tab_strip_height(uint64_t id, uint64_t width) {
  return wpaint_tab_row_height_for(id, width) * wpaint_tab_rows_for(id, width);
}

uint64_t wpaint_tab_x(uint64_t id, uint64_t i) {
  uint64_t x = widget_get(id, WD_X);
  const uint64_t end = std::min(i, TAB_STRIP_MAX_TABS);
  for (uint64_t j = wpaint_tab_row_first(id, wpaint_tab_in_row2(id, i)); j < end; ++j) {
    x += wpaint_tab_width(id, j);
  }
  return x;
}

uint64_t wpaint_tab_y(uint64_t id, uint64_t i) {
  const uint64_t y = widget_get(id, WD_Y);
  return wpaint_tab_in_row2(id, i) ? y + wpaint_tab_row_height(id) : y;
}

uint64_t wpaint_tab_at(uint64_t id, uint64_t x, uint64_t y) {
  const uint64_t n = wpaint_tab_count(id), rh = wpaint_tab_row_height(id);
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t tx = wpaint_tab_x(id, i), ty = wpaint_tab_y(id, i);
    if (x >= tx && x - tx < wpaint_tab_width(id, i) && y >= ty && y - ty < rh) return i;
  }
  return TAB_STRIP_MAX_TABS;
}

uint64_t wpaint_tab_measures() { return measures; }
void wpaint_tab_forget() { cache = width_cache{}; }

}  // namespace gadra
