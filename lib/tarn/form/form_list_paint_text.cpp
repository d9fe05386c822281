// The list painter's text helpers: the ellipsis cutter, the centred baseline and the trace line
// of a drawn cell, built in the text dump's line with its appenders.
#include <cstring>

#include "gadra/windows.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_dump.h"
#include "tarn/form/form_list_paint.h"
#include "tarn/form/frame.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace tarn {
namespace {

constexpr char ELLIPSIS[] = "...";
constexpr uint64_t ELLIPSIS_BYTES = sizeof ELLIPSIS - 1;
static_assert(LIST_FIT_MAX_TEXT - 1 + ELLIPSIS_BYTES + 1 <= LIST_FIT_BYTES);
// Narrower than this (logical units) a column shows its text as it is: the cut would leave
// nothing readable beside the "...".
constexpr uint64_t FIT_MIN_WIDTH = 24;

// The kind a list cell's line names, beside the widget kinds of the scene's own lines.
constexpr uint64_t DUMP_KIND_LIST_CELL = 5;
// Per mille of the height and of the size, rounded.
constexpr uint64_t BASELINE_HALF = 500, BASELINE_SIZE = 318, PER_MILLE = 1000;

char fitted[LIST_FIT_BYTES];

uint64_t width_of(const char* text, uint64_t n, uint64_t size) {
  const int64_t w = glyph_text_width(FAMILY_SANS, size, text, n);
  return w > 0 ? static_cast<uint64_t>(w) : 0;
}

// 0xRRGGBB as the screen shows a palette word.
uint64_t as_seen(uint32_t word) {
  return (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF);
}

}  // namespace

uint64_t scroll_text_baseline(uint64_t top, uint64_t height, uint64_t size) {
  return top + (height * BASELINE_HALF + size * BASELINE_SIZE + BASELINE_HALF) / PER_MILLE;
}

const char* list_fit_text(const char* text, uint64_t width, uint64_t size) {
  const uint64_t n = std::strlen(text);
  if (n == 0 || n >= LIST_FIT_MAX_TEXT || width < form_scale(FIT_MIN_WIDTH)) return text;
  if (width_of(text, n, size) <= width) return text;
  const uint64_t e = width_of(ELLIPSIS, ELLIPSIS_BYTES, size);
  for (uint64_t keep = n; keep-- > 0;) {
    // A cut inside a character would leave a broken sequence before the "...".
    if ((static_cast<uint8_t>(text[keep]) & 0xC0) == 0x80) continue;
    if (e + width_of(text, keep, size) > width) continue;
    std::memcpy(fitted, text, keep);
    std::memcpy(fitted + keep, ELLIPSIS, ELLIPSIS_BYTES + 1);
    return fitted;
  }
  return text;
}

void list_dump_cell(uint64_t x, uint64_t baseline, uint32_t text_colour, uint32_t background,
                    uint64_t size, const char* text) {
  if (!text || !*text || !form_dump_enabled()) return;
  const uint64_t window = frame_window(), n = std::strlen(text);
  char* line = form_dump_line();
  uint64_t at = form_dump_put_field(line, 0, "gadra: text2 win=", window);
  at = form_dump_put_field(line, at, " kind=", DUMP_KIND_LIST_CELL);
  at = form_dump_put_field(line, at, " x=", x);
  at = form_dump_put_field(line, at, " base=", baseline);
  at = form_dump_put_field(line, at, " fg=", as_seen(text_colour));
  at = form_dump_put_field(line, at, " bg=", as_seen(background));
  at = form_dump_put_field(line, at, " tw=", width_of(text, n, size));
  at = form_dump_put_field(line, at, " ax=", gadra::win_screen_x(window) + form_dump_origin_dx());
  at = form_dump_put_field(line, at, " ay=", gadra::win_screen_y(window) + form_dump_origin_dy());
  at = form_dump_put_field(line, at, " px=", size);
  at = form_dump_put_text(line, at, " t=");
  form_dump_write(line, form_dump_put_copy(line, at, text, n));
}

}  // namespace tarn
