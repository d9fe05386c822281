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

// The labels' natural widths, and what follows from them at the widget's width (part of the key):
// the rows and the painted widths with their offsets within the row.
struct width_cache {
  uint64_t key;  // 0: empty
  uint64_t natural[TAB_STRIP_MAX_TABS];
  uint64_t total;
  uint64_t count;
  uint64_t split;
  uint64_t rows;
  uint64_t row_natural[2];
  uint64_t row_end[2];  // the painted widths of the row's tabs summed
  uint64_t width[TAB_STRIP_MAX_TABS];
  uint64_t offset[TAB_STRIP_MAX_TABS];  // from the widget's left edge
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

uint64_t rows_of(const width_cache& c, uint64_t width) {
  return width > 0 && width < c.total && c.count >= 2 ? 2 : 1;
}

// The first row takes the tabs that make up about half the total width; the second row holds
// at least one tab.
uint64_t split_of(const width_cache& c) {
  if (c.count < 2) return c.count;
  uint64_t sum = 0;
  for (uint64_t k = 0; k < c.count; ++k) {
    sum += c.natural[k];
    if (2 * sum >= c.total) return k + 1 == c.count ? c.count - 1 : k + 1;
  }
  return c.count - 1;
}

bool second_row(const width_cache& c, uint64_t i) { return c.rows == 2 && i >= c.split; }

void measure(width_cache& c, uint64_t id) {
  const char* text = text_of(id);
  const uint64_t px = base::surface_font_px();
  for (uint64_t i = 0; i < TAB_STRIP_MAX_TABS; ++i) {
    const char* line = wpaint_line_at(text, i);
    if (!line) continue;
    const int64_t w = tarn::glyph_text_width(tarn::FAMILY_SANS, px, line, wpaint_line_len(line));
    c.natural[i] = uint64_t(std::max<int64_t>(w, 0)) + TAB_PAD;
    c.total += c.natural[i];
    ++c.count;
  }
}

// A row that is too long shrinks its tabs in proportion.
void lay_out(width_cache& c, uint64_t w) {
  c.split = split_of(c);
  c.rows = rows_of(c, w);
  for (uint64_t i = 0; i < TAB_STRIP_MAX_TABS; ++i) c.row_natural[second_row(c, i)] += c.natural[i];
  for (uint64_t i = 0; i < TAB_STRIP_MAX_TABS; ++i) {
    const uint64_t n = c.natural[i], row = second_row(c, i), r = c.row_natural[row];
    // w < r here, and r is a few thousand pixels at most: the product stays small.
    c.width[i] = n == 0 ? 0 : r == 0 || w >= r ? n : std::max(n * w / r, TAB_MIN_W);
    c.offset[i] = c.row_end[row];
    c.row_end[row] += c.width[i];
  }
}

const width_cache& widths(uint64_t id) {
  const uint64_t key = key_of(id);
  if (cache.key != 0 && cache.key == key) return cache;
  ++measures;
  cache = width_cache{.key = key};
  measure(cache, id);
  lay_out(cache, widget_get(id, WD_W));
  return cache;
}

uint64_t row_height_for(const width_cache& c, uint64_t width) {
  if (rows_of(c, width) == 1) return wpaint_metric(theme::METRIC_CTRL_H);
  const int64_t line = tarn::glyph_line_height(base::surface_font_px());
  return round_up4(uint64_t(std::max<int64_t>(line, 0)) + TAB_ROW_PAD);
}

}  // namespace

uint64_t wpaint_tab_natural(uint64_t id, uint64_t i) {
  return i < TAB_STRIP_MAX_TABS ? widths(id).natural[i] : 0;
}

uint64_t wpaint_tab_total(uint64_t id) { return widths(id).total; }
uint64_t wpaint_tab_count(uint64_t id) { return widths(id).count; }
uint64_t wpaint_tab_rows_for(uint64_t id, uint64_t width) { return rows_of(widths(id), width); }
uint64_t wpaint_tab_rows(uint64_t id) { return widths(id).rows; }
uint64_t wpaint_tab_split(uint64_t id) { return widths(id).split; }
bool wpaint_tab_in_row2(uint64_t id, uint64_t i) { return second_row(widths(id), i); }

uint64_t wpaint_tab_row_first(uint64_t id, bool second) {
  return second ? wpaint_tab_split(id) : 0;
}

// A one-row strip has no second row, whatever its split.
uint64_t wpaint_tab_row_natural(uint64_t id, bool second) {
  const width_cache& c = widths(id);
  return second && c.rows == 1 ? 0 : c.row_natural[second];
}

uint64_t wpaint_tab_width(uint64_t id, uint64_t i) {
  return i < TAB_STRIP_MAX_TABS ? widths(id).width[i] : 0;
}

uint64_t wpaint_tab_row_height_for(uint64_t id, uint64_t width) {
  return row_height_for(widths(id), width);
}

uint64_t wpaint_tab_row_height(uint64_t id) {
  return wpaint_tab_row_height_for(id, widget_get(id, WD_W));
}

uint64_t wpaint_tab_strip_height(uint64_t id, uint64_t width) {
  const width_cache& c = widths(id);
  return row_height_for(c, width) * rows_of(c, width);
}

uint64_t wpaint_tab_x(uint64_t id, uint64_t i) {
  const width_cache& c = widths(id);
  const uint64_t in_row = i < TAB_STRIP_MAX_TABS ? c.offset[i] : c.row_end[second_row(c, i)];
  return widget_get(id, WD_X) + in_row;
}

uint64_t wpaint_tab_y(uint64_t id, uint64_t i) {
  const uint64_t y = widget_get(id, WD_Y);
  return wpaint_tab_in_row2(id, i) ? y + wpaint_tab_row_height(id) : y;
}

uint64_t wpaint_tab_at(uint64_t id, uint64_t x, uint64_t y) {
  const width_cache& c = widths(id);
  const uint64_t left = widget_get(id, WD_X), top = widget_get(id, WD_Y);
  const uint64_t rh = row_height_for(c, widget_get(id, WD_W));
  for (uint64_t i = 0; i < c.count; ++i) {
    const uint64_t tx = left + c.offset[i], ty = second_row(c, i) ? top + rh : top;
    if (x >= tx && x - tx < c.width[i] && y >= ty && y - ty < rh) return i;
  }
  return TAB_STRIP_MAX_TABS;
}

uint64_t wpaint_tab_measures() { return measures; }
void wpaint_tab_forget() { cache = width_cache{}; }

}  // namespace gadra
