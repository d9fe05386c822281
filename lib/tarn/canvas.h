// The software drawing target: a rectangle of premultiplied pixels (bytes R, G, B, A in memory,
// so the little-endian word reads 0xAABBGGRR), a stack of 16 clip rectangles with fractional
// edges and optional 8-bit masks, a blend mode and an optional GPU context.
//
// This module owns the exact rules by which a colour (0xAARRGGBB, straight alpha) is blended into
// a pixel at a coverage, rectangle filling with fractional edges, and the compositing of a
// finished coverage raster, including the span shortcut that reuses one row's runs over the
// raster's repeated rows. It also keeps its own small page layer for pixel buffers and masks.
//
// A canvas with a GPU context draws nothing here: its drawing belongs to the GPU painter.
#pragma once

#include <cstdint>

#include "tarn/text/coverage_raster.h"

namespace tarn {

struct gpu_context;

constexpr uint64_t CANVAS_CLIP_LEVELS = 16;  // level 0 is the whole canvas; 15 pushes fit above it
constexpr uint64_t CANVAS_MAX_SPANS = 64;     // runs of equal coverage remembered per row
constexpr uint64_t CANVAS_SPANS_INVALID = CANVAS_MAX_SPANS + 1;
// Coverage at or above this counts as full: keeps rounding noise of the rasterizer from turning
// an opaque interior into a blended one.
constexpr double CANVAS_FULL_COVERAGE = 0.999999;

enum canvas_blend : uint32_t {
  BLEND_NORMAL = 0,
  BLEND_MULTIPLY = 1,
  BLEND_SCREEN = 2,
  BLEND_OVERLAY = 3,
  BLEND_DARKEN = 4,
  BLEND_LIGHTEN = 5,
  BLEND_DIFFERENCE = 6,
  BLEND_EXCLUSION = 7,
};

// Field order is part of the interface: the drawing bridge keeps the record in a fixed slot and
// fills the cleared record's fields itself, over pixels the canvas does not own (the band's, an
// app's buffer), so such a record is never handed to canvas_free.
struct canvas {
  uint32_t* pixels;  // width x height words, rows of exactly width words
  uint64_t width;
  uint64_t height;
  uint64_t byte_size;  // width x height x 4: what canvas_free releases
  uint64_t ok;
  uint64_t clip_depth;  // index of the current level
  double clip_x0[CANVAS_CLIP_LEVELS];
  double clip_y0[CANVAS_CLIP_LEVELS];
  double clip_x1[CANVAS_CLIP_LEVELS];  // exclusive
  double clip_y1[CANVAS_CLIP_LEVELS];  // exclusive
  uint8_t* clip_mask[CANVAS_CLIP_LEVELS];  // null, or one byte per canvas pixel scaling coverage
  uint32_t blend_mode;
  gpu_context* gpu;
};

// The drawing bridge keeps each canvas in a slot of this size.
constexpr uint64_t CANVAS_SLOT_BYTES = 1024;
static_assert(sizeof(canvas) <= CANVAS_SLOT_BYTES, "canvas must fit the drawing bridge's slot");

// The runs of one coverage row: a work record of canvas_draw_coverage. count 65 = not valid.
struct canvas_spans {
  uint64_t count;
  uint32_t start[CANVAS_MAX_SPANS];  // relative to the first interior cell of the row
  uint32_t end[CANVAS_MAX_SPANS];
  double value[CANVAS_MAX_SPANS];
};

canvas& canvas_clear(canvas& c);
bool canvas_init(canvas& c, uint64_t width, uint64_t height);
void canvas_free(canvas& c);

inline bool canvas_ok(const canvas& c) { return c.ok != 0; }
inline uint64_t canvas_width(const canvas& c) { return c.width; }
inline uint64_t canvas_height(const canvas& c) { return c.height; }
inline uint32_t* canvas_pixels(const canvas& c) { return c.pixels; }
inline gpu_context* canvas_gpu(const canvas& c) { return c.gpu; }
inline void canvas_set_gpu(canvas& c, gpu_context* ctx) { c.gpu = ctx; }

double canvas_clip_x0(const canvas& c);
double canvas_clip_y0(const canvas& c);
double canvas_clip_x1(const canvas& c);
double canvas_clip_y1(const canvas& c);
// False, with the stack unchanged, when 15 levels are already pushed or the current level's mask
// cannot be copied for the new one.
bool canvas_clip_push(canvas& c, double x0, double y0, double x1, double y1);
void canvas_clip_pop(canvas& c);
double canvas_clip_cover(const canvas& c, uint64_t x, uint64_t y);

void canvas_plot(canvas& c, uint64_t x, uint64_t y, uint32_t colour, double coverage);
void canvas_fill_rect(canvas& c, uint32_t colour, double x0, double y0, double x1, double y1);
// Composites a finished raster, its cell (x, y) on pixel (ox + x, oy + y).
void canvas_draw_coverage(canvas& c, const cov_raster& r, int64_t ox, int64_t oy, uint32_t colour);
// The same, leaving the pixels of [hx0, hx1) x [hy0, hy1) that lie wholly inside the clip: for
// layers under a shape that will set those pixels outright.
void canvas_draw_coverage_around(canvas& c, const cov_raster& r, int64_t ox, int64_t oy,
                                 uint32_t colour, uint64_t hx0, uint64_t hy0, uint64_t hx1,
                                 uint64_t hy1);

// The pixel blend rule at a position (nothing outside the canvas) or at an address.
void canvas_blend_px(canvas& c, uint64_t x, uint64_t y, uint32_t colour, double coverage);
void canvas_blend_word(const canvas& c, uint32_t* px, uint32_t colour, double coverage);
// canvas_blend_word over n consecutive words, word i with colours[i] at coverages[i].
void canvas_blend_words(const canvas& c, uint32_t* px, const uint32_t* colours,
                        const double* coverages, uint64_t n);
// Whether the blend loops may take their builds for processors with 32-byte vectors, where the
// processor has them (the default). Both builds give the same bytes; the tests compare them.
void canvas_use_wide_vectors(bool on);
// Full-coverage integer over: (s x a + d x (255 - a)) / 255 rounded, per byte.
void canvas_blend_exact(uint32_t* px, uint32_t colour);
double canvas_blend_mode(uint32_t mode, double s, double b);

// Row steps of canvas_draw_coverage over n cells and the n pixels they land on.
void canvas_row_spans(canvas_spans& spans, const double* cells, uint64_t n, bool opaque);
void canvas_blend_spans(const canvas& c, uint32_t* row, const canvas_spans& spans, uint32_t colour,
                        bool opaque);
void canvas_blend_row(const canvas& c, uint32_t* row, const double* cells, uint64_t n,
                      uint32_t colour, bool opaque);

// Number rules shared by the canvas and the painter.
uint8_t canvas_to_byte(double v);                 // trunc(v x 255 + 0.5) clamped to 0..255
uint64_t canvas_floor_in(uint64_t limit, double v);
uint64_t canvas_ceil_in(uint64_t limit, double v);  // less than 1e-7 above a whole number counts as it
double canvas_overlap(double a0, double a1, double b0, double b1);

// Draw calls skipped because the canvas had a GPU context (nothing in the system reads it).
uint64_t canvas_skip_count();

// The canvas's own page layer (anonymous mappings, separate from the page allocator).
uint64_t page_round_up_canvas(uint64_t bytes);  // 0 when bytes is within a page of 2^64
void* page_map_canvas(uint64_t bytes);
void page_unmap_canvas(void* p, uint64_t bytes);
void mem_copy_canvas(void* dst, const void* src, uint64_t bytes);

}  // namespace tarn
