/*
 * Lays out and draws runs whose characters need bidirectional ordering. ctext_prepare must come
 * first: it decodes the UTF-8 text, resolves levels, shapes glyphs and stores advances by logical
 * index in the painter's scratch block, or returns 0 to decline the run. Measuring, fitting and
 * line breaking then read those arrays in logical order. ctext_visual_order turns one logical
 * range into pen positions and a left-to-right glyph list, which ctext_outline reads. As these
 * arrays are shared through the painter, preparing another run or ordering another line overwrites
 * the previous result.
 */
#include "tarn/ctext.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "tarn/painter.h"
#include "tarn/text/arabic.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_kern.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_style.h"

namespace tarn {

namespace {

constexpr uint64_t N = CTEXT_MAX_CODE_POINTS;
constexpr uint64_t COMPONENT_SLOTS = SHAPE_COMPONENT_SLOTS;

// Byte offsets of the scratch arrays; every 32-bit and 64-bit area lands on its own alignment.
constexpr uint64_t OFF_CODE_POINTS = 0;
// Holds a start per code point plus the text length after the last, so a full run uses N + 1
// entries. The spare entry makes this array and the code points together 8N + 8 bytes, a multiple
// of eight.
constexpr uint64_t OFF_BYTES = OFF_CODE_POINTS + 4 * N;
constexpr uint64_t OFF_CLASSES = OFF_BYTES + 4 * (N + 2);
constexpr uint64_t OFF_WORKING = OFF_CLASSES + N;
constexpr uint64_t OFF_LEVELS = OFF_WORKING + N;
constexpr uint64_t OFF_PARAGRAPH = OFF_LEVELS + N;
constexpr uint64_t OFF_CONSUMED = OFF_PARAGRAPH + N;
constexpr uint64_t OFF_FORMS = OFF_CONSUMED + N;
constexpr uint64_t OFF_LINE_LEVELS = OFF_FORMS + N;
constexpr uint64_t OFF_GLYPHS = OFF_LINE_LEVELS + N;
constexpr uint64_t OFF_VISUAL = OFF_GLYPHS + 4 * N;
constexpr uint64_t OFF_VISIBLE = OFF_VISUAL + 4 * N;
constexpr uint64_t OFF_COMPONENTS = OFF_VISIBLE + 4 * N;
constexpr uint64_t OFF_ADVANCES = OFF_COMPONENTS + 4 * COMPONENT_SLOTS;
constexpr uint64_t OFF_PENS = OFF_ADVANCES + 8 * N;
constexpr uint64_t OFF_BIDI = OFF_PENS + 8 * N;
static_assert(OFF_ADVANCES % 8 == 0 && OFF_BIDI % 8 == 0);

template <typename T>
T* area(const painter& p, uint64_t offset) {
  return reinterpret_cast<T*>(static_cast<uint8_t*>(p.ctext_scratch) + offset);
}

uint32_t* code_points(const painter& p) { return area<uint32_t>(p, OFF_CODE_POINTS); }
uint32_t* byte_offsets(const painter& p) { return area<uint32_t>(p, OFF_BYTES); }
uint8_t* classes(const painter& p) { return area<uint8_t>(p, OFF_CLASSES); }
uint8_t* levels(const painter& p) { return area<uint8_t>(p, OFF_LEVELS); }
uint8_t* paragraph_levels(const painter& p) { return area<uint8_t>(p, OFF_PARAGRAPH); }
uint8_t* consumed(const painter& p) { return area<uint8_t>(p, OFF_CONSUMED); }
uint8_t* line_levels(const painter& p) { return area<uint8_t>(p, OFF_LINE_LEVELS); }
uint32_t* glyphs(const painter& p) { return area<uint32_t>(p, OFF_GLYPHS); }
uint32_t* visual(const painter& p) { return area<uint32_t>(p, OFF_VISUAL); }
uint32_t* visible(const painter& p) { return area<uint32_t>(p, OFF_VISIBLE); }
double* advances(const painter& p) { return area<double>(p, OFF_ADVANCES); }
double* pens(const painter& p) { return area<double>(p, OFF_PENS); }

double scale_of(const painter& p, const text_style& style) {
  return style.size / ttf_face_units_per_em(p.font);
}

// With a width of 0, x becomes the anchor: for x = 100 and w = 40, centring starts at 80 and right
// alignment at 60.
double place(double x, double width, double w, uint32_t align) {
  if (align == TEXT_ALIGN_CENTRE) return x + (width - w) / 2;
  if (align == TEXT_ALIGN_RIGHT) return x + width - w;
  return x;
}

double whole_pixel(double x) { return std::trunc(x + 0.5); }

bool is_separator(const painter& p, uint64_t i) { return classes(p)[i] == BIDI_B; }

// How many of the eight bytes at bytes are ASCII before the first that is not (8: all of them).
uint64_t ascii_prefix(const uint8_t* bytes) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  uint64_t w;
  std::memcpy(&w, bytes, 8);
  // The top bit of a byte is set exactly when it is not ASCII. For 'a', 'b', 0xC3 the lowest set
  // bit is 23, and 23 / 8 gives 2. The caller must have eight readable bytes.
  const uint64_t high = w & 0x8080808080808080u;
  return high == 0 ? 8 : static_cast<uint64_t>(std::countr_zero(high)) / 8;
}

// False when this path surely declines the run, answered before anything is written to the
// scratch: more than N code points, or bidi_needed false over all of them. Most runs are declined
// (a wrapped paragraph of Latin text asks once a line), so ASCII, which is never right-to-left, is
// counted eight bytes at a time and only the other code points go to bidi_needed, a batch at a
// time. Once bidi is needed the decoding into the scratch counts the rest itself.
bool may_take_run(const ucd_block* block, const uint8_t* bytes, uint64_t len, uint8_t mode) {
  constexpr uint64_t BATCH = 64;
  uint32_t batch[BATCH];
  uint64_t batched = 0;
  // Asking about zero code points shows whether the mode alone already calls for bidi, in which
  // case scanning the text would be wasted.
  if (bidi_needed(block, batch, 0, mode) || bytes == nullptr) return true;
  uint64_t n = 0, pos = 0, step;
  while (pos < len) {
    if (n > N) return false;
    if (pos + 8 <= len) {
      const uint64_t k = ascii_prefix(bytes + pos);
      pos += k;
      n += k;
      // A k of 0 means the next byte is not ASCII, so it falls through to the decoder, as do the
      // last bytes when fewer than eight remain.
      if (k > 0) continue;
    }
    const uint32_t cp = painter_decode_utf8(bytes, len, pos, step);
    pos += step;
    n++;
    if (cp < 0x80) continue;
    batch[batched++] = cp;
    if (batched == BATCH) {
      if (bidi_needed(block, batch, batched, mode)) return true;
      batched = 0;
    }
  }
  // The last step can carry n past N after the check at the loop's top, hence the second test. A
  // pure ASCII run arrives with an empty batch, which the first probe already answered with false.
  return n <= N && bidi_needed(block, batch, batched, mode);
}

}  // namespace

uint64_t ctext_scratch_size() { return OFF_BIDI + bidi_scratch_size(N); }

uint64_t ctext_byte_offset(const painter& p, uint64_t i) { return byte_offsets(p)[i]; }
uint32_t ctext_code_point(const painter& p, uint64_t i) { return code_points(p)[i]; }
double ctext_advance(const painter& p, uint64_t i) { return advances(p)[i]; }
uint8_t ctext_level(const painter& p, uint64_t i) { return levels(p)[i]; }
uint32_t ctext_visible_glyph(const painter& p, uint64_t k) { return visible(p)[k]; }
uint32_t ctext_glyph(const painter& p, uint64_t i) { return glyphs(p)[i]; }
double ctext_pen(const painter& p, uint64_t i) { return pens(p)[i]; }

// Invisible code points keep their slot in the arrays, so logical indices stay aligned with the
// text, but they get no advance, no letter spacing and no glyph. The answer depends on classes and
// consumed flags, so it is valid once shape_run has filled them.
bool ctext_is_invisible(const painter& p, uint64_t i) {
  const uint8_t c = classes(p)[i];
  return consumed(p)[i] != 0 || bidi_is_removed(c) || c == BIDI_B;
}

// The context is rebuilt from the painter on each call instead of being stored, so ctext_count
// must already hold the run's length.
bidi_context ctext_bidi_context(const painter& p) {
  bidi_context ctx;
  bidi_init(&ctx, p.unicode, code_points(p), p.ctext_count, classes(p), area<uint8_t>(p, OFF_WORKING),
            levels(p), paragraph_levels(p), area<void>(p, OFF_BIDI));
  return ctx;
}

// Returns the number of code points, or 0 when declined. The count is cleared up front, so a
// declined run leaves no stale length behind, though a late refusal has already overwritten the
// code points and offsets.
uint64_t ctext_prepare(painter& p, const text_style& style, const char* text, uint64_t len) {
  p.ctext_count = 0;
  if (p.unicode == nullptr || p.ctext_scratch == nullptr || len == 0 || !ttf_face_loaded(p.font))
    return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  const auto mode = static_cast<uint8_t>(style.direction);
  if (!may_take_run(p.unicode, bytes, len, mode)) return 0;
  uint32_t* cps = code_points(p);
  uint32_t* offs = byte_offsets(p);
  uint64_t n = 0, step;
  for (uint64_t pos = 0; pos < len; pos += step) {
    if (n == N) return 0;
    offs[n] = static_cast<uint32_t>(pos);
    cps[n++] = painter_decode_utf8(bytes, len, pos, step);
    // A step of 0 would leave pos where it is and repeat the same code point until the scratch was
    // full.
    if (step == 0) break;
  }
  offs[n] = static_cast<uint32_t>(len);
  if (!bidi_needed(p.unicode, cps, n, mode)) return 0;

  p.ctext_count = n;
  bidi_context ctx = ctext_bidi_context(p);
  // Levels must be resolved before shaping, because shape_run takes the classes and levels as
  // input.
  p.ctext_direction = bidi_resolve(&ctx, mode);

  const ttf_font* font = ttf_face_font(p.font);
  // The shaping plan is kept between runs and rebuilt when the painter's font differs from the one
  // it was built for.
  if (p.plan_font != p.font) {
    shape_plan_build(font, &p.plan);
    p.plan_font = p.font;
  }
  uint64_t missing = 0;
  shape_run(p.unicode, font, &p.plan, true, cps, classes(p), levels(p), n, glyphs(p), consumed(p),
            area<uint8_t>(p, OFF_FORMS), area<uint32_t>(p, OFF_COMPONENTS), &missing);

  const double scale = scale_of(p, style);
  double* adv = advances(p);
  const uint8_t* lv = levels(p);
  const uint32_t* gl = glyphs(p);
  for (uint64_t i = 0; i < n; i++) {
    if (ctext_is_invisible(p, i)) {
      adv[i] = 0;
      continue;
    }
    // Font units become pixels here: at 1000 units per em and size 20, an advance of 500 gives 10.
    // Letter spacing is left out because it depends on where the line ends.
    double a = ttf_advance(font, gl[i]) * scale;
    if (cps[i] == 0x20) a += style.word_spacing;
    // Kerning applies between visible neighbours on the same even level, where the next logical
    // glyph also stands to the right. On odd levels the order is reversed, so the pair would be
    // wrong.
    if (a > 0 && style.kerning != 0 && i + 1 < n && !ctext_is_invisible(p, i + 1) &&
        lv[i] == lv[i + 1] && lv[i] % 2 == 0)
      a += ttf_kerning(font, gl[i], gl[i + 1]) * scale;
    adv[i] = a;
  }
  return n;
}

double ctext_spaced_advance(const painter& p, const text_style& style, uint64_t i, uint64_t end) {
  double a = advances(p)[i];
  if (!ctext_is_invisible(p, i) && i + 1 < end) a += style.letter_spacing;
  return a;
}

double ctext_width(const painter& p, const text_style& style, uint64_t a, uint64_t b) {
  double sum = 0;
  uint64_t shown = 0;
  for (uint64_t i = a; i < b; i++) {
    sum += advances(p)[i];
    if (!ctext_is_invisible(p, i)) shown++;
  }
  // Spacing goes between visible glyphs: three advances of 10 with spacing 2 give 34. The test
  // also keeps shown - 1 from wrapping when nothing is visible.
  if (shown >= 2) sum += style.letter_spacing * static_cast<double>(shown - 1);
  return sum;
}

// Returns the exclusive end of the longest logical prefix that fits, which is start if the first
// visible code point is already too wide. With advances of 10, spacing 2 and width 30, the running
// sums are 12, 24 and 36, so two of four code points fit.
uint64_t ctext_fit(const painter& p, const text_style& style, uint64_t start, uint64_t end,
                   double width) {
  double sum = 0;
  for (uint64_t i = start; i < end; i++) {
    const double c = ctext_spaced_advance(p, style, i, end);
    if (!ctext_is_invisible(p, i) && sum + c > width) return i;
    sum += c;
  }
  return end;
}

// Returns the exclusive end of the text to show and sets next to where the following line begins;
// the two differ when a space or separator is dropped at the break.
uint64_t ctext_break_line(const painter& p, const text_style& style, uint64_t start, uint64_t end,
                          uint64_t& next, double width) {
  const uint32_t* cps = code_points(p);
  double sum = 0;
  uint64_t space = end, after_space = end;
  bool has_space = false, ink = false;
  for (uint64_t i = start; i < end; i++) {
    if (is_separator(p, i)) {
      // A separator with only blanks before it would make an empty line: it is passed over.
      if (ink) {
        next = i + 1;
        // CR followed by LF counts as one break: with CR at 5 and LF at 6, the line ends at 5 and
        // next is 7.
        if (cps[i] == 0x0D && next < end && cps[next] == 0x0A) next++;
        return i;
      }
      continue;
    }
    if (cps[i] == 0x20) {
      space = i;
      after_space = i + 1;
      // A space at the line's start is no break point, since breaking there would give an empty
      // line. The space is recorded before the width test, so one that itself overflows can still
      // end the line.
      has_space = i > start;
    } else if (!ctext_is_invisible(p, i)) {
      ink = true;
    }
    const double c = ctext_spaced_advance(p, style, i, end);
    if (!ctext_is_invisible(p, i) && sum + c > width) {
      if (has_space && space > start) {
        next = after_space;
        return space;
      }
      // A first code point wider than the line is taken anyway, with the invisible ones after it,
      // so that next moves forward and ctext_lines can go on.
      if (i == start) {
        uint64_t j = i + 1;
        while (j < end && ctext_is_invisible(p, j) && !is_separator(p, j)) j++;
        next = j;
        return j;
      }
      // With no usable space the word is split before the code point that overflowed.
      next = i;
      return i;
    }
    sum += c;
  }
  next = end;
  return end;
}

// Pens are stored by logical index, relative to the line's left edge. For two right-to-left code
// points with advances 10 and 8 and no spacing, the second gets pen 0, the first gets 8, and 18 is
// returned.
double ctext_visual_order(painter& p, const text_style& style, uint64_t start, uint64_t end) {
  p.ctext_visible = 0;
  if (start >= end) return 0;
  const uint64_t count = end - start;
  bidi_context ctx = ctext_bidi_context(p);
  bidi_line_levels(&ctx, start, end, line_levels(p));
  bidi_visual_order(line_levels(p), count, visual(p));
  uint64_t shown = 0;
  for (uint64_t i = start; i < end; i++)
    if (!ctext_is_invisible(p, i)) shown++;
  double pen = 0;
  uint64_t seen = 0;
  for (uint64_t v = 0; v < count; v++) {
    const uint32_t rel = visual(p)[v];
    const uint64_t i = start + rel;
    pens(p)[i] = pen;
    if (ctext_is_invisible(p, i)) continue;
    visible(p)[p.ctext_visible++] = static_cast<uint32_t>(i);
    pen += advances(p)[i];
    if (++seen < shown) pen += style.letter_spacing;
  }
  return pen;
}

void ctext_outline(painter& p, const text_style& style, double x, double y, double dx, double dy) {
  const ttf_font* font = ttf_face_font(p.font);
  const double scale = scale_of(p, style);
  for (uint64_t k = 0; k < p.ctext_visible; k++) {
    const uint32_t i = visible(p)[k];
    text_glyph_outline(p, style, font, glyphs(p)[i], x + dx + pens(p)[i], y + dy, scale);
  }
}

double ctext_draw(painter& p, const text_style& style, uint32_t colour, uint64_t start, uint64_t end,
                  uint32_t align, double x, double y, double width) {
  if (start >= end) return x;
  const double w = ctext_visual_order(p, style, start, end);
  const double x0 = whole_pixel(place(x, width, w, align));
  return text_draw_run(p, style, colour, nullptr, 0, true, x0, y, w);
}

double ctext_draw_fitted(painter& p, const text_style& style, uint32_t colour, uint64_t start,
                         uint64_t end, uint32_t align, double x, double y, double width) {
  // A width of 0 or less means no limit, so the range is drawn whole.
  if (width <= 0 || ctext_width(p, style, start, end) <= width)
    return ctext_draw(p, style, colour, start, end, align, x, y, width);
  const double e = text_ellipsis_width(p, style);
  if (e > width) return x;
  const uint64_t fit = ctext_fit(p, style, start, end, width - e);
  if (fit == start) return x;
  // The shortened range is ordered afresh, since pens and visible glyphs must cover just the part
  // that is kept.
  const double w = ctext_visual_order(p, style, start, fit);
  const double x0 = place(x, width, w + e, align);
  // The dots go where reading stops: on the left in a right-to-left paragraph. With x0 = 100, e =
  // 12 and w = 50, the glyphs start at 112 and the dots at 100; left to right, they start at 100
  // and 150.
  const bool rtl = paragraph_levels(p)[start] == 1;
  const double glyph_x = whole_pixel(rtl ? x0 + e : x0);
  const double dots_x = rtl ? x0 : x0 + w;
  text_draw_run(p, style, colour, nullptr, 0, true, glyph_x, y, w);
  const double after = text_draw_simple(p, style, colour, "...", 3, TEXT_ALIGN_LEFT, dots_x, y, 0);
  return rtl ? glyph_x + w : after;
}

// Returns the number of lines, and with draw false it just counts them using the same breaks. n
// must be the count from ctext_prepare for the run still in the scratch.
uint64_t ctext_lines(painter& p, const text_style& style, uint32_t colour, uint64_t n, uint32_t align,
                     uint64_t max_lines, double x, double y, double width, double line_step,
                     bool draw) {
  const uint32_t* cps = code_points(p);
  uint64_t pos = 0, lines = 0;
  double cur_y = y;
  while (pos < n && lines < max_lines) {
    // Only blanks left (spaces and separators): nothing more to show.
    uint64_t k = pos;
    while (k < n && (cps[k] == 0x20 || is_separator(p, k))) k++;
    if (k == n) break;
    uint64_t next;
    const uint64_t end = ctext_break_line(p, style, pos, n, next, width);
    if (next <= pos) break;
    if (draw) {
      // The last permitted line receives the whole remainder up to n, not just its own part, so
      // that ctext_draw_fitted sees the overflow and adds the dots.
      if (lines + 1 == max_lines && next < n)
        ctext_draw_fitted(p, style, colour, pos, n, align, x, cur_y, width);
      else
        ctext_draw(p, style, colour, pos, end, align, x, cur_y, width);
    }
    lines++;
    cur_y += line_step;
    pos = next;
  }
  return lines;
}

}  // namespace tarn
