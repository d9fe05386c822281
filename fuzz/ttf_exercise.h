// The work the TrueType fuzz target does with one input, shared with the regression tests that
// replay what the fuzzer found: parse, look up the ends of every cmap span, draw outlines into a
// coverage raster through the glyph provider's 16 KiB scratch, render glyphs as the glyph provider
// does and check their bytes against the plain reading, and ask kerning for pairs. The drawing of
// one input is bounded, so that every input runs in milliseconds under the sanitizers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_kern.h"
#include "tarn/text/ttf_outline.h"

namespace ttf_fuzz {

constexpr uint64_t RASTER_SIZE = 48;
constexpr uint64_t SCRATCH_BYTES = 16384;
constexpr uint32_t MAX_CMAP_LOOKUPS = 1 << 12;  // per input, over all its spans
constexpr uint64_t CMAP_SPAN_ENDS = 8;          // code points looked up at each end of a span
constexpr uint32_t MAX_OUTLINES = 256;          // per input: each outline is bounded on its own
constexpr uint32_t KERN_GLYPHS = 4;             // pairs of the first glyphs, and of mapped ones
constexpr uint32_t UNPLANNED_KERN_GLYPHS = 2;   // the same where the tables allow no plan
constexpr uint32_t RENDERED_GLYPHS = 64;        // per input, each at the sizes below
constexpr uint64_t RENDER_SIZES[] = {11, 37};
constexpr uint64_t OUTLINE_PX = 40;  // the size of the outlines drawn, larger than every render
static_assert(RENDER_SIZES[0] <= OUTLINE_PX && RENDER_SIZES[1] <= OUTLINE_PX);
constexpr uint64_t GLYPH_SIDE = 256;            // the largest glyph bitmap the provider renders
// The drawing of one input, for the outlines and again for the renders. A glyph's points are
// bounded on their own, but a fuzzed font can point every glyph at one compound that walks
// 65,535 points or 4,096 components, and a curve spanning the em at a tiny units-per-em takes
// hundreds of chords: without a bound per input one input takes seconds. These let a real font
// draw its first hundred or so glyphs; the first glyph that does not fit ends that drawing.
constexpr uint64_t MAX_DRAWN_POINTS = 1 << 12;
constexpr uint64_t MAX_DRAWN_CHORDS = 1 << 14;
constexpr uint64_t MAX_DRAWN_COMPONENTS = 1 << 10;  // each outline may walk 4096 of them
constexpr uint64_t MAX_DRAWN_PIXELS = 1 << 17;      // renders: every pixel is drawn and compared

// What drawing a glyph of the input walks, found once per input: the outlines and both render
// sizes ask for the same glyphs.
struct glyph_walk {
  bool measured = false;
  tarn::ttf_outline_size size{};
  bool counted = false;
  uint64_t chords = 0;  // at OUTLINE_PX
};

struct workspace {
  std::vector<double> cells = std::vector<double>(tarn::cov_buffer_bytes(RASTER_SIZE, RASTER_SIZE) / 8);
  std::vector<uint32_t> scratch = std::vector<uint32_t>(SCRATCH_BYTES / 4);
  tarn::cov_raster raster{};
  // The glyph provider's raster and bitmap, and a raster for the plain reading of its glyphs.
  std::vector<double> glyph_cells = std::vector<double>(tarn::FONT_RASTER_BYTES / 8);
  std::vector<uint8_t> glyph =
      std::vector<uint8_t>(tarn::GLYPH_BITMAP_HEADER_BYTES + GLYPH_SIDE * GLYPH_SIDE);
  tarn::cov_raster glyph_raster{};
  std::vector<double> plain_cells = std::vector<double>(tarn::cov_buffer_bytes(GLYPH_SIDE, GLYPH_SIDE) / 8);
  tarn::cov_raster plain{};
  std::vector<uint8_t> plain_row = std::vector<uint8_t>(GLYPH_SIDE);  // one row of its bytes
  std::vector<glyph_walk> glyphs = std::vector<glyph_walk>(MAX_OUTLINES + 1);  // of this input
  workspace() {
    tarn::cov_init(raster);
    tarn::cov_attach(raster, cells.data(), tarn::cov_buffer_bytes(RASTER_SIZE, RASTER_SIZE));
    tarn::cov_init(glyph_raster);
    tarn::cov_attach(glyph_raster, glyph_cells.data(), tarn::FONT_RASTER_BYTES);
    tarn::cov_init(plain);
    tarn::cov_attach(plain, plain_cells.data(), plain_cells.size() * sizeof(double));
  }
};

// What one drawing of the input may still take.
struct budget {
  uint64_t points = MAX_DRAWN_POINTS;
  uint64_t chords = MAX_DRAWN_CHORDS;
  uint64_t components = MAX_DRAWN_COMPONENTS;
  uint64_t pixels = MAX_DRAWN_PIXELS;
  bool spent = false;
};

// Takes n from what is left of `have`; the first n that does not fit ends the drawing.
inline bool take(uint64_t n, uint64_t& have, budget& b) {
  if (b.spent || n > have) {
    b.spent = true;
    return false;
  }
  have -= n;
  return true;
}

// The chords the raster cuts a curve into.
inline uint64_t quad_chords(double x0, double y0, double x1, double y1, double x2, double y2) {
  const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) + std::fabs(y2 - y1);
  return tarn::cov_segments(l);
}

struct chord_counter {
  tarn::ttf_outline_sink cell;  // first: each callback gets it back as the sink
  uint64_t chords = 0;
  chord_counter() {
    cell.line = [](double, double, double, double, tarn::ttf_outline_sink* c) {
      ++reinterpret_cast<chord_counter*>(c)->chords;
    };
    cell.quad = [](double x0, double y0, double x1, double y1, double x2, double y2,
                   tarn::ttf_outline_sink* c) {
      reinterpret_cast<chord_counter*>(c)->chords += quad_chords(x0, y0, x1, y1, x2, y2);
    };
    cell.simple = nullptr;
  }
};

// Whether `times` drawings of the glyph fit what is left, taken when they do. The points and
// components come from the glyph headers, so that a glyph that does not fit is never walked; the
// chords, where they could pass what is left, from a walk at the outline size that draws
// nothing. A curve's chords grow with its size, so that count bounds every drawing here.
inline bool afford(const tarn::ttf_font* f, uint32_t id, uint64_t times, budget& b, workspace& w) {
  glyph_walk& g = w.glyphs[id];
  if (!g.measured) {
    g.size = tarn::ttf_outline_measure(f, id);
    g.measured = true;
  }
  const uint64_t points = times * g.size.points;
  if (!take(points, b.points, b) || !take(times * g.size.components, b.components, b)) return false;
  // Most glyphs of a fuzzed font have a handful of points, and no point starts more than one
  // curve: when even that many curves of the most chords fit, there is nothing to walk.
  const uint64_t most = points * (tarn::COV_MAX_SEGMENTS + 1);
  if (most <= b.chords) return take(most, b.chords, b);
  if (!g.counted) {
    chord_counter c;
    const double s = static_cast<double>(OUTLINE_PX) / tarn::ttf_units_per_em(f);
    const tarn::ttf_transform scaled{0, 0, s, 1, 0, 0, 1, 0, 0};
    tarn::ttf_outline_to(f, id, &c.cell, w.scratch.data(), SCRATCH_BYTES, 0, scaled);
    g.chords = c.chords;
    g.counted = true;
  }
  return take(times * g.chords, b.chords, b);
}

// The pixels of the glyph's box at scale s, as the provider sizes its bitmap (0 for a box it
// does not render).
inline uint64_t box_pixels(const tarn::ttf_font* f, uint32_t id, double s) {
  const tarn::ttf_bbox b = tarn::ttf_glyph_bbox(f, id);
  if (!b.found || b.x_min >= b.x_max || b.y_min >= b.y_max) return 0;
  const double w = std::ceil(b.x_max * s) - std::floor(b.x_min * s);
  const double h = std::ceil(b.y_max * s) - std::floor(b.y_min * s);
  const double side = static_cast<double>(GLYPH_SIDE);
  return w > side || h > side ? 0 : static_cast<uint64_t>(w * h);
}

inline int64_t glyph_word(const workspace& w, uint64_t i) {
  int64_t v;
  std::memcpy(&v, w.glyph.data() + 8 * i, 8);
  return v;
}

// A glyph rendered as the glyph provider renders it (finished straight into bytes) must hold the
// bytes of the plain reading: the same outline drawn into a second raster, finished, and each
// coverage value clamped, scaled and rounded.
inline void check_render(const tarn::ttf_font* f, uint32_t id, uint64_t size, workspace& w) {
  const int64_t n = tarn::font_render_outline(f, id, size, w.glyph.data(), w.glyph.size(), w.glyph_raster,
                                              w.scratch.data(), SCRATCH_BYTES);
  if (n <= static_cast<int64_t>(tarn::GLYPH_BITMAP_HEADER_BYTES)) return;
  const int64_t width = glyph_word(w, tarn::GLYPH_WIDTH), height = glyph_word(w, tarn::GLYPH_HEIGHT);
  const int64_t left = glyph_word(w, tarn::GLYPH_LEFT), top = glyph_word(w, tarn::GLYPH_TOP);
  const double s = static_cast<double>(size) / tarn::ttf_units_per_em(f);
  if (!tarn::cov_reset(w.plain, static_cast<uint64_t>(width), static_cast<uint64_t>(height),
                       static_cast<double>(left), static_cast<double>(-top)) ||
      !tarn::ttf_outline_at(f, id, w.plain, w.scratch.data(), SCRATCH_BYTES, 0, 0, 0, s)) {
    std::abort();  // the render drew this outline into a box of this size
  }
  tarn::cov_finish(w.plain);
  // Each row's bytes compared whole: the fuzzer traces every comparison, and a bounds-tested
  // read and a test per pixel cost more than drawing the pixel.
  const uint8_t* got = w.glyph.data() + tarn::GLYPH_BITMAP_HEADER_BYTES;
  for (int64_t y = 0; y < height; ++y, got += width) {
    const double* row = tarn::cov_row(w.plain, static_cast<uint64_t>(y));
    for (int64_t x = 0; x < width; ++x) {
      const double c = row[x] < 0 ? 0 : row[x] > 1 ? 1 : row[x];
      w.plain_row[static_cast<size_t>(x)] = static_cast<uint8_t>(static_cast<int32_t>(c * 255 + 0.5));
    }
    if (std::memcmp(got, w.plain_row.data(), static_cast<size_t>(width)) != 0) std::abort();
  }
}

// Code points of the chosen subtable's entries, read from the subtable itself.
template <class Fn>
void each_cmap_code_point(const tarn::ttf_font* f, Fn fn) {
  const uint64_t sub = f->cmap_subtable;
  if (sub == 0) return;
  uint32_t budget = MAX_CMAP_LOOKUPS;
  auto run = [&](uint64_t from, uint64_t to) {
    for (uint64_t cp = from; cp <= to && budget > 0; ++cp, --budget) fn(static_cast<uint32_t>(cp));
  };
  // A lookup goes wrong at the ends of its span (the first entry, the last index into the glyph
  // array, the overflow of a start glyph plus the offset); between them it maps as at its ends.
  auto span = [&](uint64_t first, uint64_t last) {
    if (last < first) return;
    if (last - first < 2 * CMAP_SPAN_ENDS) return run(first, last);
    run(first, first + CMAP_SPAN_ENDS - 1);
    run(first + (last - first) / 2, first + (last - first) / 2);
    run(last - CMAP_SPAN_ENDS + 1, last);
  };
  switch (tarn::ttf_u16(f, sub)) {
    case 0: span(0, 255); break;
    case 4: {
      const uint64_t segs = tarn::ttf_u16(f, sub + 6) / 2;
      for (uint64_t i = 0; i < segs && budget > 0; ++i) {
        span(tarn::ttf_u16(f, sub + 16 + 2 * segs + 2 * i), tarn::ttf_u16(f, sub + 14 + 2 * i));
      }
      break;
    }
    case 6: {
      const uint64_t first = tarn::ttf_u16(f, sub + 6);
      const uint64_t count = tarn::ttf_u16(f, sub + 8);
      if (count > 0) span(first, first + count - 1);
      break;
    }
    case 12: {
      const uint64_t groups = tarn::ttf_u32(f, sub + 12);
      for (uint64_t i = 0; i < groups && budget > 0; ++i) {
        span(tarn::ttf_u32(f, sub + 16 + 12 * i), tarn::ttf_u32(f, sub + 16 + 12 * i + 4));
      }
      break;
    }
    default: break;
  }
}

inline uint64_t exercise(const uint8_t* data, uint64_t size, workspace& w) {
  tarn::ttf_face face;
  tarn::ttf_face_init(&face);
  tarn::ttf_font* f = tarn::ttf_face_font(&face);
  if (!tarn::ttf_parse(f, data, size)) return 0;
  face.loaded = 1;
  std::fill(w.glyphs.begin(), w.glyphs.end(), glyph_walk{});
  uint64_t sum = 0;  // keeps the reads from being optimised away
  std::vector<uint32_t> mapped;
  each_cmap_code_point(f, [&](uint32_t cp) {
    const uint32_t g = tarn::ttf_glyph_index(f, cp);
    sum += g + tarn::ttf_advance(f, g);
    if (g != 0 && mapped.size() < KERN_GLYPHS) mapped.push_back(g);
  });
  for (const uint32_t cp : {0u, 0x41u, 0xFFFFu, 0x10000u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
    sum += tarn::ttf_glyph_index(f, cp);
  }
  const double s = static_cast<double>(OUTLINE_PX) / tarn::ttf_units_per_em(f);
  budget left;
  const uint32_t outlines = f->glyph_count < MAX_OUTLINES ? f->glyph_count : MAX_OUTLINES;
  // One past the count on purpose.
  for (uint32_t id = 0; id <= outlines && afford(f, id, 1, left, w); ++id) {
    tarn::cov_reset(w.raster, RASTER_SIZE, RASTER_SIZE, 0, 0);
    sum += tarn::ttf_outline_at(f, id, w.raster, w.scratch.data(), SCRATCH_BYTES, 0, 4, 40, s);
    tarn::cov_finish(w.raster);
    sum += tarn::cov_box_x1(w.raster);
    const tarn::ttf_bbox b = tarn::ttf_glyph_bbox(f, id);
    sum += static_cast<uint64_t>(b.x_max - b.x_min);
  }
  const uint32_t rendered = f->glyph_count < RENDERED_GLYPHS ? f->glyph_count : RENDERED_GLYPHS;
  left = budget{};
  for (uint32_t id = 0; id < rendered; ++id) {
    for (const uint64_t px : RENDER_SIZES) {
      // Drawn twice: as the provider renders it and as the plain reading.
      const double scale = static_cast<double>(px) / tarn::ttf_units_per_em(f);
      if (take(2 * box_pixels(f, id, scale), left.pixels, left) && afford(f, id, 2, left, w)) {
        check_render(f, id, px, w);
      }
    }
  }
  // A run's kerning plan must answer every pair as the plain lookup does: pairs of the first
  // glyphs, and of mapped ones, each distinct pair once. A plan that is not usable hands its
  // pairs to the plain lookup itself, so one pair shows it. The tables that make it unusable
  // are the ones whose walks can reach the work budget, as a fuzzed table's walk does for
  // nearly every pair: those fonts are asked the pairs of fewer glyphs, each pair's walk there
  // costing the whole budget.
  tarn::ttf_kern_plan plan;
  tarn::ttf_kern_plan_make(plan, f);
  bool plan_asked = false;
  auto pair = [&](uint32_t l, uint32_t r) {
    const int32_t k = tarn::ttf_kerning(f, l, r);
    if ((plan.usable || !plan_asked) && tarn::ttf_kern_plan_kerning(plan, l, r) != k) std::abort();
    plan_asked = true;
    sum += static_cast<uint64_t>(k);
  };
  const uint32_t glyphs = plan.usable ? KERN_GLYPHS : UNPLANNED_KERN_GLYPHS;
  for (uint32_t l = 0; l < glyphs; ++l) {
    for (uint32_t r = 0; r < glyphs; ++r) pair(l, r);
  }
  if (mapped.size() > glyphs) mapped.resize(glyphs);
  std::sort(mapped.begin(), mapped.end());
  mapped.erase(std::unique(mapped.begin(), mapped.end()), mapped.end());
  for (const uint32_t l : mapped) {
    for (const uint32_t r : mapped) {
      if (l >= glyphs || r >= glyphs) pair(l, r);
    }
  }
  // Pixel metrics are doubles of any sign: fold them in without a conversion that could overflow.
  const double px = tarn::ttf_face_ascent_px(&face, 16) + tarn::ttf_face_descent_px(&face, 16) +
                    tarn::ttf_face_kerning_px(&face, 'A', 'V', 16);
  sum += px > 0 ? 1 : 0;
  return sum;
}

}  // namespace ttf_fuzz
