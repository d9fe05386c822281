// The list painter's text helpers: the ellipsis cutter, the centred baseline and the trace line
// of a drawn cell, built in the text dump's line of LINE_BYTES.
#include <cstring>

#include "base/syscall.h"
#include "gadra/caret.h"
#include "gadra/trace.h"
#include "gadra/windows.h"
#include "tarn/form/form_context.h"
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

// The dump line: the fixed part stops at FIXED_END, the text stops at TEXT_END, and the LF
// always fits.
constexpr uint64_t LINE_BYTES = 318, FIXED_END = 300, TEXT_END = 316;
static_assert(TEXT_END + 1 < LINE_BYTES);
// A canvas inside someone else's window sits below its frame's title bar and left edge.
constexpr uint64_t FOREIGN_DX = 2, FOREIGN_DY = 22;
constexpr uint64_t DUMP_KIND_LIST_CELL = 5;
// Per mille of the height and of the size, rounded.
constexpr uint64_t BASELINE_HALF = 500, BASELINE_SIZE = 318, PER_MILLE = 1000;

char fitted[LIST_FIT_BYTES];
char line[LINE_BYTES];

uint64_t width_of(const char* text, uint64_t n, uint64_t size) {
  const int64_t w = glyph_text_width(FAMILY_SANS, size, text, n);
  return w > 0 ? static_cast<uint64_t>(w) : 0;
}

uint64_t put_text(uint64_t at, const char* text) {
  for (; *text && at < FIXED_END; text++) line[at++] = *text;
  return at;
}

uint64_t put_number(uint64_t at, uint64_t value) {
  char digits[20];
  uint64_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) line[at++] = digits[--n];
  return at;
}

uint64_t put_field(uint64_t at, const char* label, uint64_t value) {
  return put_number(put_text(at, label), value);
}

// 0xRRGGBB as the screen shows a palette word.
uint64_t as_seen(uint32_t word) {
  return (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF);
}

}  // namespace

bool list_dump_enabled() { return gadra::wconf_trace_on() && !gadra::wconf_caret_blinks(); }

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
  if (!text || !*text || !list_dump_enabled()) return;
  const uint64_t window = frame_window();
  const uint64_t dx = frame_owns_window() ? 0 : FOREIGN_DX;
  const uint64_t dy = frame_owns_window() ? 0 : FOREIGN_DY;
  uint64_t at = put_field(0, "gadra: text2 win=", window);
  at = put_field(at, " kind=", DUMP_KIND_LIST_CELL);
  at = put_field(at, " x=", x);
  at = put_field(at, " base=", baseline);
  at = put_field(at, " fg=", as_seen(text_colour));
  at = put_field(at, " bg=", as_seen(background));
  at = put_field(at, " tw=", width_of(text, std::strlen(text), size));
  at = put_field(at, " ax=", gadra::win_screen_x(window) + dx);
  at = put_field(at, " ay=", gadra::win_screen_y(window) + dy);
  at = put_field(at, " px=", size);
  at = put_text(at, " t=");
  // Control bytes of a cell (an app's own texts may hold them) would break the line apart.
  for (; *text && at < TEXT_END; text++) {
    line[at++] = static_cast<uint8_t>(*text) < 0x20 ? ' ' : *text;
  }
  line[at++] = '\n';
  base::sys_print_bytes(line, at);
}

}  // namespace tarn
