// The painter's complex-script text path: runs with right-to-left characters or a right-to-left
// base direction, and Arabic. A run is decoded into the painter's scratch (at most
// CTEXT_MAX_CODE_POINTS), its bidi levels resolved, Arabic shaped, and an advance given to every
// glyph; the operations below then measure, fit, break, order and draw it by glyph index.
//
// Every text entry prepares its run first; the operations are valid only directly after the
// prepare of the same text. A glyph is invisible (advance 0, no letter spacing, not drawn) when it
// was absorbed into a ligature, when its class is one the bidi rules remove, or when it is a
// paragraph separator (class B), which also ends its line.
#pragma once

#include <cstdint>

#include "tarn/text/bidi.h"
#include "tarn/text/gsub.h"
#include "tarn/text/ucd.h"

namespace tarn {

struct painter;
struct text_style;

constexpr uint64_t CTEXT_MAX_CODE_POINTS = 4096;

// Bytes of the complex-text scratch a bound painter takes.
uint64_t ctext_scratch_size();
// Prepares a run for the complex path and returns its code-point count, or 0 when the path does
// not take it (then the caller's simple path draws it). Always 0 without Unicode data.
uint64_t ctext_prepare(painter& p, const text_style& style, const char* text, uint64_t len);

uint64_t ctext_byte_offset(const painter& p, uint64_t i);  // i = count gives the text length
bool ctext_is_invisible(const painter& p, uint64_t i);
bidi_context ctext_bidi_context(const painter& p);
uint32_t ctext_code_point(const painter& p, uint64_t i);
double ctext_advance(const painter& p, uint64_t i);
uint8_t ctext_level(const painter& p, uint64_t i);

double ctext_width(const painter& p, const text_style& style, uint64_t a, uint64_t b);
double ctext_spaced_advance(const painter& p, const text_style& style, uint64_t i, uint64_t end);
uint64_t ctext_fit(const painter& p, const text_style& style, uint64_t start, uint64_t end,
                   double width);
uint64_t ctext_break_line(const painter& p, const text_style& style, uint64_t start, uint64_t end,
                          uint64_t& next, double width);
double ctext_visual_order(painter& p, const text_style& style, uint64_t start, uint64_t end);
// Logical index (from the run start) of the k-th visible glyph of the line last ordered.
uint32_t ctext_visible_glyph(const painter& p, uint64_t k);
// Glyph index and pen (from the line's start) of logical glyph i of the line last ordered.
uint32_t ctext_glyph(const painter& p, uint64_t i);
double ctext_pen(const painter& p, uint64_t i);
void ctext_outline(painter& p, const text_style& style, double x, double y, double dx, double dy);
double ctext_draw(painter& p, const text_style& style, uint32_t colour, uint64_t start, uint64_t end,
                  uint32_t align, double x, double y, double width);
double ctext_draw_fitted(painter& p, const text_style& style, uint32_t colour, uint64_t start,
                         uint64_t end, uint32_t align, double x, double y, double width);
uint64_t ctext_lines(painter& p, const text_style& style, uint32_t colour, uint64_t n, uint32_t align,
                     uint64_t max_lines, double x, double y, double width, double line_step,
                     bool draw);

}  // namespace tarn
