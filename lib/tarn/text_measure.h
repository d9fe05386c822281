// Measuring text on the vector painter: advances with letter spacing, word spacing and kerning,
// string widths, how many bytes fit a width, the "..." ellipsis, and placing glyph outlines (with
// italic shear and synthetic bold) into the painter's rasterizer for the outline passes of text
// drawing. Every entry first offers its run to the complex-script path; when that path declines,
// text is measured code point by code point, left to right, in byte order.
#pragma once

#include <cstdint>

#include "tarn/painter.h"
#include "tarn/text/ttf_kern.h"
#include "tarn/text_style.h"

namespace tarn {

constexpr double TEXT_BOLD_OFFSET = 0.035;  // of the size, between the three copies of a bold glyph
constexpr uint64_t TEXT_BOLD_COPIES = 3;

double text_line_height(const painter& p, const text_style& style);
double text_kerning(const painter& p, const text_style& style, uint32_t cp, uint32_t next);
double text_advance(const painter& p, const text_style& style, uint32_t cp, uint32_t next);
// The code point starting at pos + step; 0 when that is at or past len.
uint32_t text_next_code_point(const char* text, uint64_t len, uint64_t pos, uint64_t step);

// Steps through a run measured simply, character by character, as the loops over
// painter_decode_utf8 with text_advance (cp, text_next_code_point) do, but decoding each
// character and looking up its glyph once, although its advance and the kerning on both sides
// of it need them. At each step: the code point, its bytes, its glyph id (ttf_glyph_index of
// the face's font; 0 without a face) and advance(), the value text_advance gives. The kerning
// reads the font's tables through a plan made at the first pair that needs it.
struct text_walk {
  text_walk(const painter& p, const text_style& style, const char* text, uint64_t len);
  bool more() const { return pos < len; }
  double advance();
  void step_on();

  const painter& p;
  const text_style& style;
  const uint8_t* bytes;
  uint64_t len;
  uint64_t pos = 0, step = 0;  // the current character
  uint32_t cp = 0, glyph = 0;
  uint64_t next_step = 0;      // the character after it, when pos + step < len
  uint32_t next = 0, next_glyph = 0;

 private:
  void look_ahead();
  double kerning();

  enum class kerning_state { unknown, off, planned };
  kerning_state kerns = kerning_state::unknown;  // the same for every pair of the run
  ttf_kern_plan plan;
};

double text_width(painter& p, const text_style& style, const char* text, uint64_t len);
uint64_t text_fit(painter& p, const text_style& style, const char* text, uint64_t len, double width);
double text_ellipsis_width(const painter& p, const text_style& style);
uint64_t text_ellipsize(painter& p, const text_style& style, const char* text, uint64_t len,
                        bool& needs_ellipsis, double width);

void text_glyph_outline(painter& p, const text_style& style, const ttf_font* font, uint32_t glyph,
                        double x, double y, double scale);
void text_run_outline(painter& p, const text_style& style, const char* text, uint64_t len, double x,
                      double y, double dx, double dy);
void text_outline_run(painter& p, const text_style& style, bool glyph_mode, const char* text,
                      uint64_t len, double x, double y, double dx, double dy);

}  // namespace tarn
