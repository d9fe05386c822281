// Text lines and metric sizes of the widget painters.
#include "gadra/paint_ops.h"

#include "base/surface.h"
#include "gadra/tables.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"

namespace gadra {
namespace {

// Metrics are never negative; a theme that says otherwise reads as 0.
uint64_t metric(uint64_t i) {
  const int64_t v = theme::theme_metric_scaled(i);
  return v > 0 ? uint64_t(v) : 0;
}

// The scroll bar loses 6 pixels of the row only where that leaves some.
constexpr uint64_t SCROLLBAR_TRIM_FROM = 10;
constexpr uint64_t SCROLLBAR_TRIM = 6;
// The thumb stands 2 pixels inside the track on each side.
constexpr uint64_t THUMB_INSET = 4;

}  // namespace

const char* wpaint_line_at(const char* text, uint64_t n) {
  if (!text) return nullptr;
  for (; n > 0; --n) {
    while (*text && *text != '\n') ++text;
    if (!*text) return nullptr;
    ++text;
  }
  return *text ? text : nullptr;
}

uint64_t wpaint_line_len(const char* line) {
  uint64_t n = 0;
  while (line && line[n] && line[n] != '\n') ++n;
  return n;
}

uint64_t wpaint_row_height() {
  const uint64_t row = metric(theme::METRIC_ROW);
  return row ? row : 1;
}

uint64_t wpaint_half_pad() { return metric(theme::METRIC_PAD_X) / 2; }
uint64_t wpaint_text_inset() { return sat_sub(wpaint_half_pad(), 1); }

uint64_t wpaint_scrollbar_width() {
  const uint64_t row = metric(theme::METRIC_ROW);
  return row >= SCROLLBAR_TRIM_FROM ? row - SCROLLBAR_TRIM : row;
}

uint64_t wpaint_thumb_width() { return sat_sub(wpaint_scrollbar_width(), THUMB_INSET); }

uint64_t wpaint_list_row_height(uint64_t id) {
  const uint64_t row = wpaint_row_height();
  if (widget_get(id, WD_TWO_LINE) == 0) return row;
  const uint64_t line = uint64_t(tarn::glyph_line_height(base::surface_font_px()));
  return line < row ? row + line : 2 * row;
}

}  // namespace gadra
