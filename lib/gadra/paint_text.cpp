// Aligned text, fitting with "...", and the text trace line.
#include "gadra/paint_text.h"

#include <algorithm>
#include <cstring>

#include "base/surface.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace gadra {
namespace {

constexpr char DOTS[] = "...";
constexpr uint64_t DOTS_BYTES = sizeof DOTS - 1;

// One state serves every painter, so both members hold only the most recent result. The buffer is
// 188 + 3 + 1 = 192 bytes.
struct text_state {
  uint64_t last_x;
  // The prefix, the dots and a NUL.
  char ellipsis[ELLIPSIS_KEEP_BYTES + DOTS_BYTES + 1];
};

text_state s{};

// A negative measurement counts as 0; cast unclamped to unsigned, it would look wider than any
// room.
uint64_t width_of(uint64_t family, uint64_t size, const char* text, uint64_t length) {
  return uint64_t(std::max<int64_t>(tarn::glyph_text_width(family, size, text, length), 0));
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// n, or less, so that the first n bytes end on a character's last byte.
uint64_t boundary_at_or_before(const char* text, uint64_t n) {
  while (n > 0 && continuation(text[n])) --n;
  // The loop looks at the byte after the prefix. For "é" (C3 A9), n = 1 sees A9 and goes back to
  // 0.
  return n;
}

// The trace takes NUL-terminated strings while text comes with a length, hence the copy; text past
// the chunk's size is cut off.
uint64_t append_bytes(char* line, uint64_t position, const char* text, uint64_t length) {
  char chunk[TRACE_LINE_BYTES];
  const uint64_t n = std::min<uint64_t>(length, sizeof chunk - 1);
  std::memcpy(chunk, text, n);
  chunk[n] = 0;
  return wpaint_trace_append(line, position, chunk);
}

}  // namespace

// The width only places the text and neither clips nor shortens it. With x 10, width 100 and a
// text 40 wide, the room is 60: centred text starts at 40, right-aligned text at 70. Text wider
// than the width has room 0 and starts at x.
int64_t wpaint_text(uint64_t family, uint64_t size, uint64_t x, uint64_t baseline, uint64_t width,
                    const char* text, uint64_t length, uint32_t colour, uint64_t align) {
  if (!text || length == 0 || !*text) return int64_t(x);
  uint64_t start = x;
  if (align == ALIGN_CENTRE || align == ALIGN_RIGHT) {
    const uint64_t room = sat_sub(width, width_of(family, size, text, length));
    start += align == ALIGN_CENTRE ? room / 2 : room;
  }
  // wpaint_text_trace reports this as x, so a trace call must come before the next text is drawn.
  // An empty text returns earlier and leaves the old value.
  s.last_x = start;
  return tarn::glyph_draw_text(family, size, int64_t(start), int64_t(baseline), text, length,
                               colour);
}

uint64_t wpaint_last_text_x() { return s.last_x; }

// Drops one character at a time from the end and measures again, so a long text in a narrow width
// costs many measurements.
uint64_t wpaint_fit_prefix(uint64_t family, uint64_t size, const char* text, uint64_t length,
                           uint64_t width) {
  if (!text) return 0;
  uint64_t n = length;
  for (;;) {
    n = boundary_at_or_before(text, n);
    if (width_of(family, size, text, n) <= width) return n;
    // Without this stop, --n would wrap if even the empty prefix measured wider than the width.
    if (n == 0) return 0;
    --n;
  }
}

// Room for the dots is taken off first: at width 80 with dots 12 wide, the prefix must fit in 68.
// A width smaller than the dots leaves 0 for the prefix, and the dots are still returned. A result
// of 0 leaves the buffer with its earlier text, so callers must then draw their own text.
uint64_t wpaint_ellipsis(uint64_t family, uint64_t size, const char* text, uint64_t length,
                         uint64_t width) {
  if (!text || length == 0 || width_of(family, size, text, length) <= width) return 0;
  const uint64_t dots = width_of(family, size, DOTS, DOTS_BYTES);
  uint64_t n = wpaint_fit_prefix(family, size, text, length, sat_sub(width, dots));
  // The keep limit may fall inside a character, whose broken tail would stop the drawing
  // before the dots.
  n = n > ELLIPSIS_KEEP_BYTES ? boundary_at_or_before(text, ELLIPSIS_KEEP_BYTES) : n;
  std::memcpy(s.ellipsis, text, n);
  // The extra byte copies the NUL of DOTS.
  std::memcpy(s.ellipsis + n, DOTS, DOTS_BYTES + 1);
  return n + DOTS_BYTES;
}

// The next shortening overwrites this text, so draw or copy it first.
const char* wpaint_ellipsis_text() { return s.ellipsis; }

// Each call returns the position where the next field goes. The text comes last because it may
// itself contain blanks and "=". The width tw is measured in the sans family, whichever family the
// text was drawn in.
void wpaint_text_trace(uint64_t window, uint64_t kind, uint64_t baseline, uint32_t fg, uint32_t bg,
                       const char* text, uint64_t length, uint64_t shown, uint64_t source,
                       uint64_t size, bool second) {
  if (!wconf_trace_on() || !text || length == 0) return;
  char* line = wpaint_trace_line();
  uint64_t n = wpaint_trace_field(line, 0, second ? "gadra: text2 win=" : "gadra: text win=",
                                  win_get(window, WIN_HANDLE));
  n = wpaint_trace_field(line, n, " kind=", kind);
  n = wpaint_trace_field(line, n, " x=", s.last_x);
  n = wpaint_trace_field(line, n, " base=", baseline);
  n = wpaint_trace_field(line, n, " fg=", fg);
  n = wpaint_trace_field(line, n, " bg=", bg);
  n = wpaint_trace_field(line, n, " tw=", width_of(tarn::FAMILY_SANS, size, text, length));
  n = wpaint_trace_field(line, n, " ax=", win_get(window, WIN_SCREEN_X));
  n = wpaint_trace_field(line, n, " ay=", win_get(window, WIN_SCREEN_Y));
  n = wpaint_trace_field(line, n, " nq=", shown);
  n = wpaint_trace_field(line, n, " nv=", source);
  if (second) n = wpaint_trace_field(line, n, " px=", size);
  n = wpaint_trace_append(line, n, " t=");
  wpaint_trace_write(line, append_bytes(line, n, text, length));
}

void wpaint_trace_drawn_n(uint64_t window, uint64_t kind, uint64_t baseline, uint32_t fg,
                          uint32_t bg, const char* text, uint64_t length, uint64_t shown,
                          uint64_t source) {
  wpaint_text_trace(window, kind, baseline, fg, bg, text, length, shown, source,
                    base::surface_font_px(), false);
}

void wpaint_trace_drawn(uint64_t window, uint64_t kind, uint64_t baseline, uint32_t fg,
                        uint32_t bg, const char* text, uint64_t length) {
  wpaint_trace_drawn_n(window, kind, baseline, fg, bg, text, length, length, length);
}

void paint_text_forget_for_tests() { s = text_state{}; }

}  // namespace gadra
