// Line wrapping: a greedy walk over the characters that remembers the last break opportunity
// and falls back to it when a character overflows. Spaces never overflow, so trailing spaces stay
// on the line they follow and are trimmed from it.
#include "tarn/text_wrap.h"

#include "tarn/ctext.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text_measure.h"

namespace tarn {
namespace {

const linebreak_table* g_table = nullptr;
bool g_tried = false;
bool g_force_no_table = false;

const uint8_t* bytes_of(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// The start of the last character that begins at or before TEXT_BREAK_MAP_LIMIT.
uint64_t map_limit(const char* text, uint64_t len) {
  if (len <= TEXT_BREAK_MAP_LIMIT) return len;
  uint64_t limit = TEXT_BREAK_MAP_LIMIT;
  while (limit > 0 && (bytes_of(text)[limit] & 0xC0) == 0x80) limit--;
  return limit;
}

// The break map of the first limit bytes, computed up to the position asked and no further. The
// walk asks at the starts of its own (lenient) characters, in increasing order; a position the
// map's strict decoder does not start a character at has no break, as in a whole map.
class lazy_map {
 public:
  lazy_map(const linebreak_table* table, const uint8_t* text, uint64_t limit) {
    linebreak_cursor_start(&cursor_, table, text, limit);
    read();
  }
  uint8_t at(uint64_t pos) {
    while (pos_ < pos) read();
    return pos_ == pos ? value_ : LB_NO_BREAK;
  }

 private:
  void read() {
    if (!linebreak_cursor_next(&cursor_, &pos_, &value_)) pos_ = UINT64_MAX;
  }
  linebreak_cursor cursor_;
  uint64_t pos_ = 0;
  uint8_t value_ = LB_NO_BREAK;
};

bool is_trimmed(uint8_t b) { return b == 0x20 || (b >= 0x0A && b <= 0x0D); }

}  // namespace

const linebreak_table* text_break_table() {
  if (g_force_no_table) return nullptr;
  if (!g_tried) {
    g_tried = true;
    g_table = linebreak_load();
  }
  return g_table;
}

void text_wrap_force_no_table(bool on) { g_force_no_table = on; }

uint64_t text_trim_end(const char* text, uint64_t n) {
  while (n > 0 && is_trimmed(bytes_of(text)[n - 1])) n--;
  return n;
}

bool text_is_blank(const char* text, uint64_t n) {
  for (uint64_t i = 0; i < n; i++)
    if (text[i] != ' ') return false;
  return true;
}

uint64_t text_break_line(painter& p, const text_style& style, const char* text, uint64_t len,
                         uint64_t& next, double width) {
  next = len;
  if (!ttf_face_loaded(p.font) || len == 0) return len;
  if (const uint64_t n = ctext_prepare(p, style, text, len)) {
    uint64_t next_glyph;
    const uint64_t end = ctext_break_line(p, style, 0, n, next_glyph, width);
    next = ctext_byte_offset(p, next_glyph);
    return ctext_byte_offset(p, end);
  }

  // The map is read only as far as the walk goes: a line costs what it holds, not what follows.
  const uint64_t limit = map_limit(text, len);
  const linebreak_table* table = text_break_table();
  lazy_map map(table, bytes_of(text), limit);
  auto done = [&](uint64_t next_start, uint64_t line) {
    next = next_start;
    return line;
  };

  double total = 0;
  uint64_t last_break = 0;
  bool ink = false;  // text_trim_end (text, pos) > 0: a break here would not make an empty line
  for (text_walk w(p, style, text, len); w.more(); w.step_on()) {
    const uint64_t pos = w.pos;
    if (table != nullptr) {
      const uint8_t value = pos > 0 && pos < limit ? map.at(pos) : LB_NO_BREAK;
      // A break with only blanks before it would make an empty line: ignore it.
      if (value != LB_NO_BREAK && ink) {
        last_break = pos;
        if (value == LB_MANDATORY) return done(pos, text_trim_end(text, pos));
      }
    } else if (w.cp == 0x20 && pos > 0 && ink) {
      // Same rule without a map, so that counting and drawing agree on leading spaces.
      last_break = pos + w.step;
    }
    const double adv = w.advance();
    if (w.cp != 0x20 && total + adv > width) {
      if (last_break > 0) return done(last_break, text_trim_end(text, last_break));
      if (pos > 0) return done(pos, pos);
      return done(w.step, w.step);
    }
    total += adv;
    for (uint64_t i = pos; i < pos + w.step && !ink; i++) ink = !is_trimmed(bytes_of(text)[i]);
  }
  return done(len, len);
}

uint64_t text_count_lines(painter& p, const text_style& style, const char* text, uint64_t len,
                          uint64_t max_lines, double width) {
  if (len == 0 || width <= 0) return 0;
  if (const uint64_t n = ctext_prepare(p, style, text, len))
    return ctext_lines(p, style, 0, n, 0, max_lines, 0, 0, width, 0, false);
  uint64_t pos = 0, lines = 0;
  while (pos < len && lines < max_lines) {
    if (text_is_blank(text + pos, len - pos)) break;
    uint64_t next;
    const uint64_t l = text_break_line(p, style, text + pos, len - pos, next, width);
    if (l == 0) return lines + 1;
    lines++;
    pos += next;
  }
  return lines;
}

}  // namespace tarn
