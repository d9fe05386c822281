// Text run drawing: puts runs of text on the painter's canvas with the effects of a text_style
// (shadow, outline, synthetic bold and italic, vertical gradient) and text gamma, taking the
// fastest of the text-run cache, the glyph-mask cache and outlines placed into the painter's
// rasterizer. Around it: alignment and cutting to a width, the "..." ellipsis, wrapped lines,
// the caret bar and the secret-text mask. Every entry returns the pen x after what it drew and
// draws nothing on an unbound painter or without a loaded face.
#pragma once

#include <cstdint>

#include "tarn/painter.h"
#include "tarn/text_style.h"

namespace tarn {

constexpr uint32_t TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_CENTRE = 1, TEXT_ALIGN_RIGHT = 2;
constexpr double TEXT_MASK_MAX_SIZE = 96;    // larger glyphs are cheaper as outlines than as masks
constexpr uint64_t TEXT_MASK_MAX_BYTES = 256;  // the run page lists this many glyphs
constexpr double TEXT_BOX_ASCENT = 1.4;      // of the size, above the baseline in the run box
constexpr double TEXT_BOX_HEIGHT = 2.0;

struct text_box {
  double x, y, w, h;
};
text_box text_run_box(const text_style& style, double x, double y, double width);

double text_draw(painter& p, const text_style& style, uint32_t colour, const char* text,
                 uint64_t len, uint32_t align, double x, double y, double width);
double text_draw_simple(painter& p, const text_style& style, uint32_t colour, const char* text,
                        uint64_t len, uint32_t align, double x, double y, double width);
double text_draw_run(painter& p, const text_style& style, uint32_t colour, const char* text,
                     uint64_t len, bool glyph_mode, double x, double y, double width);
void text_fill_coverage(painter& p, uint32_t colour, double origin_x, double origin_y);
void text_gradient_fill(painter& p, uint32_t colour, uint32_t second, double origin_x,
                        double origin_y, double top, double bottom);
double text_ascent(const painter& p, double size);
double text_descent(const painter& p, double size);
double text_width_at(painter& p, const char* text, uint64_t len, double size);
uint64_t text_fit_at(painter& p, const char* text, uint64_t len, double size, double width);
double text_baseline_centred(const painter& p, double top, double height, double size);
double text_draw_at(painter& p, uint32_t colour, const char* text, uint64_t len, uint32_t align,
                    double x, double y, double width, double size);
double text_draw_fitted(painter& p, const text_style& style, uint32_t colour, const char* text,
                        uint64_t len, uint32_t align, double x, double y, double width);
uint64_t text_draw_lines(painter& p, const text_style& style, uint32_t colour, const char* text,
                         uint64_t len, uint32_t align, double x, double y, double width,
                         double line_step, uint64_t max_lines);
void text_fill_caret(painter& p, uint32_t colour, double x, double y, double height, double width);
uint64_t text_mask_secret(const char* text, uint64_t len, char* out, uint64_t capacity);

// True when every run drawn in `style` on baseline y, or on any of the `lines` baselines from y
// that step by line_step, lies wholly outside the canvas clip, so that text_draw_fitted and
// text_draw_lines there draw nothing: a caller that does not use their results may skip the
// measuring and fitting they would do first. Only the rows of the run box are compared (they do
// not depend on the pen or the width). False on an unbound painter and under a GPU context.
bool text_rows_outside_clip(const painter& p, const text_style& style, double y, double line_step,
                            uint64_t lines);

// The two cache paths, for the tests that compare them with the outline path.
bool text_draw_cached(painter& p, const text_style& style, uint32_t colour, const char* text,
                      uint64_t len, double x, double y, const text_box& box);
bool text_draw_masked(painter& p, const text_style& style, uint32_t colour, const char* text,
                      uint64_t len, bool use_clip, double x, double y, const text_box& box,
                      const struct runcache_key* key);
// Lists the run's masks in the run page; the glyph count (0: the path cannot serve this run).
uint64_t text_mask_glyphs(painter& p, const text_style& style, const char* text, uint64_t len,
                          double x, double y, int64_t& base_y);

}  // namespace tarn
