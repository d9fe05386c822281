// Text measuring and outline placement. The complex-script operations that a prepared run would
// go to arrive with that path; until it takes runs, every run here is measured simply.
#include "tarn/text_measure.h"

#include "tarn/ctext.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_outline.h"

namespace tarn {
namespace {

const uint8_t* bytes_of(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

bool font_loaded(const painter& p) { return ttf_face_loaded(p.font); }

// The glyph id the drawing paths place: from the face's font even when the face is not marked
// loaded (the metrics then ignore it).
uint32_t glyph_of(const painter& p, uint32_t cp) {
  return p.font != nullptr ? ttf_glyph_index(ttf_face_font(p.font), cp) : 0;
}

}  // namespace

// A positive style.line_height overrides the font. Otherwise the height is ascent plus descent at
// this size, both counted as distances away from the baseline.
double text_line_height(const painter& p, const text_style& style) {
  if (style.line_height > 0) return style.line_height;
  return ttf_face_ascent_px(p.font, style.size) + ttf_face_descent_px(p.font, style.size);
}

double text_kerning(const painter& p, const text_style& style, uint32_t cp, uint32_t next) {
  if (style.kerning == 0) return 0;
  return ttf_face_kerning_px(p.font, cp, next, style.size);
}

// A next of 0 means that nothing follows, so the last character gets neither kerning nor letter
// spacing: "AB" with a letter spacing of 2 and no kerning measures A + 2 + B. Word spacing goes on
// U+0020 even at the end.
double text_advance(const painter& p, const text_style& style, uint32_t cp, uint32_t next) {
  double adv = ttf_face_advance_px(p.font, cp, style.size);
  if (cp == 0x20) adv += style.word_spacing;
  if (next != 0) adv += text_kerning(p, style, cp, next) + style.letter_spacing;
  return adv;
}

uint32_t text_next_code_point(const char* text, uint64_t len, uint64_t pos, uint64_t step) {
  if (pos + step >= len) return 0;
  uint64_t n;
  return painter_decode_utf8(bytes_of(text), len, pos + step, n);
}

// The walk keeps references to the painter and style and a pointer to the text, so all three must
// outlive it. With an empty text, pos and len are both 0 and more() is false at once.
text_walk::text_walk(const painter& on, const text_style& s, const char* text, uint64_t n)
    : p(on), style(s), bytes(bytes_of(text)), len(n) {
  if (len == 0) return;
  cp = painter_decode_utf8(bytes, len, 0, step);
  glyph = glyph_of(p, cp);
  look_ahead();
}

// Reads the character after the current one. At the end it zeroes next, the value advance() tests
// before it adds kerning and letter spacing.
void text_walk::look_ahead() {
  if (pos + step >= len) {
    next = next_glyph = 0;
    next_step = 0;
    return;
  }
  next = painter_decode_utf8(bytes, len, pos + step, next_step);
  next_glyph = glyph_of(p, next);
}

// Hands the looked-ahead character over instead of decoding it again. Past the last character cp
// and glyph keep their old values, so more() has to be checked before they are read.
void text_walk::step_on() {
  pos += step;
  if (pos >= len) return;
  cp = next;
  glyph = next_glyph;
  step = next_step;
  look_ahead();
}

// text_kerning (cp, next) from the looked-up glyphs.
double text_walk::kerning() {
  // Settled at the first pair, since advance() calls this only when a character follows; a run of
  // one character never builds a plan.
  if (kerns == kerning_state::unknown) {
    const bool on = style.kerning != 0 && font_loaded(p) && ttf_has_kerning(ttf_face_font(p.font));
    kerns = on ? kerning_state::planned : kerning_state::off;
    if (on) ttf_kern_plan_make(plan, ttf_face_font(p.font));
  }
  if (kerns == kerning_state::off) return 0;
  return ttf_face_plan_kerning_px(p.font, plan, glyph, next_glyph, style.size);
}

// text_advance from the looked-up glyphs, term for term.
double text_walk::advance() {
  double adv = ttf_face_glyph_advance_px(p.font, glyph, style.size);
  if (cp == 0x20) adv += style.word_spacing;
  if (next != 0) adv += kerning() + style.letter_spacing;
  return adv;
}

double text_width(painter& p, const text_style& style, const char* text, uint64_t len) {
  if (!font_loaded(p) || len == 0) return 0;
  if (const uint64_t n = ctext_prepare(p, style, text, len)) return ctext_width(p, style, 0, n);
  double total = 0;
  for (text_walk w(p, style, text, len); w.more(); w.step_on()) total += w.advance();
  return total;
}

uint64_t text_fit(painter& p, const text_style& style, const char* text, uint64_t len, double width) {
  if (!font_loaded(p)) return len;
  if (const uint64_t n = ctext_prepare(p, style, text, len))
    return ctext_byte_offset(p, ctext_fit(p, style, 0, n, width));
  double total = 0;
  for (text_walk w(p, style, text, len); w.more(); w.step_on()) {
    total += w.advance();
    // Returns the start of the first character that overflows, so a cut never splits a UTF-8
    // sequence. Three one-byte characters of 10 in a width of 25 sum to 10, 20, 30 and give 2; a
    // total equal to the width still fits.
    if (total > width) return w.pos;
  }
  return len;
}

double text_ellipsis_width(const painter& p, const text_style& style) {
  return 2 * text_advance(p, style, '.', '.') + text_advance(p, style, '.', 0);
}

uint64_t text_ellipsize(painter& p, const text_style& style, const char* text, uint64_t len,
                        bool& needs_ellipsis, double width) {
  needs_ellipsis = false;
  if (!font_loaded(p) || len == 0 || width >= text_width(p, style, text, len)) return len;
  needs_ellipsis = true;
  const double dots = text_ellipsis_width(p, style);
  // A result of 0 with needs_ellipsis set means that not even the dots fit.
  if (dots > width) return 0;
  return text_fit(p, style, text, len, width - dots);
}

// Only adds outlines to p.raster: the caller sets the raster up first and calls cov_finish
// afterwards. Bold places copies side by side, at size 20 shifted by 0, 0.7 and 1.4 pixels, and
// leaves the advances as they are.
void text_glyph_outline(painter& p, const text_style& style, const ttf_font* font, uint32_t glyph,
                        double x, double y, double scale) {
  const double shear = style.italic != 0 ? TEXT_ITALIC_SHEAR : 0;
  const bool bold = style.weight >= TEXT_BOLD_WEIGHT;
  const uint64_t copies = bold ? TEXT_BOLD_COPIES : 1;
  const double offset = bold ? TEXT_BOLD_OFFSET * style.size : 0;
  for (uint64_t i = 0; i < copies; i++) {
    ttf_outline(font, glyph, p.raster, static_cast<uint32_t*>(p.outline_scratch),
                PAINTER_OUTLINE_SCRATCH_BYTES, 0, x + static_cast<double>(i) * offset, y, scale, 1, 0,
                shear, 1, 0, 0);
  }
}

void text_run_outline(painter& p, const text_style& style, const char* text, uint64_t len, double x,
                      double y, double dx, double dy) {
  if (!font_loaded(p)) return;
  const ttf_font* font = ttf_face_font(p.font);
  const double scale = style.size / ttf_face_units_per_em(p.font);
  double pen = x + dx;
  for (text_walk w(p, style, text, len); w.more(); w.step_on()) {
    text_glyph_outline(p, style, font, w.glyph, pen, y + dy, scale);
    pen += w.advance();
  }
}

void text_outline_run(painter& p, const text_style& style, bool glyph_mode, const char* text,
                      uint64_t len, double x, double y, double dx, double dy) {
  // In glyph mode the glyphs come from what the painter holds for the prepared run; text and len
  // are not read.
  if (glyph_mode) {
    ctext_outline(p, style, x, y, dx, dy);
    return;
  }
  text_run_outline(p, style, text, len, x, y, dx, dy);
}

}  // namespace tarn
