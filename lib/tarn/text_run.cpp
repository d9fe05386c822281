// Text run drawing. Plain runs try the text-run cache, then the glyph-mask cache; anything they
// cannot serve, and every run with shadow, outline or gradient, is drawn by placing outlines into
// the painter's rasterizer. Glyph masks sit at positions quantised to 1/8 pixel across and 1/4
// down; outlines sit exactly at the pen.
#include "tarn/text_run.h"

#include <bit>
#include <cmath>

#include "base/page_alloc.h"
#include "tarn/canvas.h"
#include "tarn/ctext.h"
#include "tarn/glyph_mask_cache.h"
#include "tarn/gpu.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text_measure.h"
#include "tarn/text_run_cache.h"
#include "tarn/text_wrap.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// Bold copies reach two offsets to the right, so three leave one to spare: 2.1 pixels at size 20,
// where the last copy is shifted by 1.4.
constexpr double BOLD_GROW_COPIES = 3;
// About the square root of one half, which puts the diagonal copies at the same distance from the
// glyph as the straight ones.
constexpr double OUTLINE_DIAGONAL = 0.7071;
constexpr double OUTLINE_DIRECTIONS[8][2] = {
    {1, 0}, {-1, 0}, {0, 1}, {0, -1},
    {OUTLINE_DIAGONAL, OUTLINE_DIAGONAL}, {-OUTLINE_DIAGONAL, OUTLINE_DIAGONAL},
    {OUTLINE_DIAGONAL, -OUTLINE_DIAGONAL}, {-OUTLINE_DIAGONAL, -OUTLINE_DIAGONAL}};
constexpr double GRADIENT_MIN_COVERAGE = 0.001;
constexpr uint64_t MASK_X_PHASES = 8, MASK_Y_PHASES = 4;

// The glyph-mask run page: the masks of the run being drawn and their pen columns.
struct mask_run_page {
  // One slot per byte of text is enough, since a character takes at least one byte.
  const maskcache_entry* masks[TEXT_MASK_MAX_BYTES];
  int64_t pen[TEXT_MASK_MAX_BYTES];
};
static_assert(sizeof(mask_run_page) == base::PAGE_SIZE);
// Allocated at first use and then shared by every masked run; its contents hold only until the
// next call of text_mask_glyphs.
mask_run_page* g_run_page = nullptr;

bool can_draw(const painter& p) {
  return p.target != nullptr && painter_ok(p) && ttf_face_loaded(p.font);
}

int64_t to_i64(double v) { return f64_to_i64_sat(v, INT32_MIN, INT32_MAX); }

// Edges that merely touch count as outside: with a clip ending at 100, a box starting at 100 is
// skipped.
bool box_outside_clip(const canvas& c, double x, double y, double w, double h) {
  return canvas_clip_x0(c) >= x + w || x >= canvas_clip_x1(c) || canvas_clip_y0(c) >= y + h ||
         y >= canvas_clip_y1(c);
}

bool plain_run(const text_style& s, bool glyph_mode) {
  return !glyph_mode && s.shadow == 0 && s.outline == 0 && s.gradient == 0;
}

// The class is taken from the colour as it will be filled, after painter_opaque_if_clear, so gamma
// and fill agree.
uint64_t luminance_class(uint32_t colour) { return textgamma_class(painter_opaque_if_clear(colour)); }

// The gamma rewrites the finished coverage in place, so it has to run once, after cov_finish and
// before the fill.
void fill_plain(painter& p, uint32_t colour, double ox, double oy) {
  textgamma_apply(p.raster, luminance_class(colour));
  text_fill_coverage(p, colour, ox, oy);
}

// One listing attempt; false when the masks listed so far may have been freed by a flush.
bool list_masks(painter& p, const text_style& style, const char* text, uint64_t len, double x,
                int64_t base_y, uint64_t y_phase, uint64_t& count) {
  // There are three outcomes: true with a count lists the whole run, true with a count of 0 tells
  // the caller to draw some other way, and false asks for another attempt.
  const double s = style.size;
  const uint64_t gen = maskcache_generation();
  const uint64_t style_word = style.weight | (style.italic << 16);
  const ttf_font* font = ttf_face_font(p.font);
  const double scale = s / ttf_face_units_per_em(p.font);
  // Room for one glyph with its overhang, 70 by 54 pixels at size 16. The origin further down lies
  // one size left of the pen and two sizes above the baseline, with 2 pixels to spare.
  const uint64_t rw = static_cast<uint64_t>(4 * s + 6), rh = static_cast<uint64_t>(3 * s + 6);
  double pen = x;
  count = 0;
  for (text_walk w(p, style, text, len); w.more(); w.step_on()) {
    const uint32_t glyph = w.glyph;
    int64_t ex = to_i64(std::floor(pen));
    // Rounds the pen to the nearest eighth. A pen of 10.30 gives 2.9, so phase 2 at column 10;
    // 10.95 gives 8.1, so phase 8, which becomes phase 0 of column 11.
    uint64_t x_phase = static_cast<uint64_t>((pen - static_cast<double>(ex)) * MASK_X_PHASES + 0.5);
    if (x_phase == MASK_X_PHASES) x_phase = 0, ex++;
    const uint64_t phase = x_phase | (y_phase << 8);
    const maskcache_entry* e = maskcache_find(p.font, glyph, s, style_word, phase);
    if (e == nullptr) {
      const double ox = std::floor(static_cast<double>(ex) - s - 2);
      const double oy = std::floor(static_cast<double>(base_y) - 2 * s - 2);
      if (!cov_reset(p.raster, rw, rh, ox, oy)) {
        count = 0;
        return true;
      }
      // Drawn at the rounded position, not at the pen, because the mask will serve every pen that
      // rounds to this phase. The divisors 8 and 4 must stay equal to MASK_X_PHASES and
      // MASK_Y_PHASES.
      text_glyph_outline(p, style, font, glyph, static_cast<double>(ex) + double(x_phase) / 8,
                         static_cast<double>(base_y) + double(y_phase) / 4, scale);
      cov_finish(p.raster);
      e = maskcache_store(p.font, glyph, s, style_word, phase, p.raster, to_i64(ox), to_i64(oy),
                          ex, base_y);
      if (e == nullptr) {
        count = 0;
        return true;
      }
      // A store that emptied the cache freed every mask listed before it.
      if (maskcache_generation() != gen) return false;
    }
    g_run_page->masks[count] = e;
    g_run_page->pen[count] = ex;
    count++;
    // The pen itself stays unrounded, so rounding errors do not add up along the run.
    pen += w.advance();
  }
  return true;
}

// What one GPU pass puts on every glyph.
struct gpu_glyph_paint {
  uint32_t colour;
  // When set, colour applies at the top row and second at the bottom row; otherwise second, top
  // and bottom are passed as 0.
  uint32_t gradient;
  uint32_t second;
  double top, bottom;  // gradient rows
  // The gamma is applied before a glyph enters the atlas, so the class is part of its key.
  uint64_t gamma_class;
};

constexpr double GPU_GLYPH_PHASES = 4;  // quarter pixels, across and down
constexpr double GPU_PEN_LIMIT = 2147483647.0;

// One glyph from the GPU glyph atlas, rasterized and added on its first use at this phase.
void text_gpu_glyph(gpu_context* ctx, painter& p, const text_style& style, const ttf_font* font,
                    uint32_t glyph, double scale, double pen_x, double pen_y,
                    const gpu_glyph_paint& g) {
  // Written as a negated comparison so that a NaN pen is rejected too, before it can reach the
  // integer conversions.
  if (!(std::fabs(pen_x) < GPU_PEN_LIMIT) || !(std::fabs(pen_y) < GPU_PEN_LIMIT)) return;
  const double s = style.size;
  double fx = std::floor(pen_x), fy = std::floor(pen_y);
  auto x_phase = static_cast<uint64_t>((pen_x - fx) * GPU_GLYPH_PHASES + 0.5);
  auto y_phase = static_cast<uint64_t>((pen_y - fy) * GPU_GLYPH_PHASES + 0.5);
  // A pen of 7.9 gives 0.9 * 4 + 0.5 = 4.1, so phase 4, which is phase 0 of pixel 8. The literal 4
  // must follow GPU_GLYPH_PHASES.
  if (x_phase == 4) x_phase = 0, fx += 1;
  if (y_phase == 4) y_phase = 0, fy += 1;
  const int64_t px = to_i64(fx), py = to_i64(fy);
  gpu_key key;
  // Cleared first so that the words not set below cannot make equal glyphs compare as different.
  gpu_key_clear(key);
  key.words[0] = 1;
  key.words[1] = reinterpret_cast<uint64_t>(p.font);
  key.words[2] = glyph;
  // The exact bits of the size: two sizes that differ at all get separate entries.
  key.words[3] = std::bit_cast<uint64_t>(s);
  // The colour is not in the key, so colours of one gamma class share a glyph and the colour is
  // given at draw time.
  key.words[4] = style.weight | (style.italic << 16) | (g.gamma_class << 32);
  key.words[5] = x_phase | (y_phase << 8);
  const gpu_atlas_entry* e = gpu_atlas_find(ctx, key);
  if (e == nullptr) {
    const double mw = static_cast<double>(p.max_width), mh = static_cast<double>(p.max_height);
    // The raster is cut down to the painter's maximum, where text_mask_glyphs declines the run
    // instead. The test after it also catches a NaN size.
    const double rw = 4 * s + 6 < mw ? 4 * s + 6 : mw, rh = 3 * s + 6 < mh ? 3 * s + 6 : mh;
    if (!(rw >= 1) || !(rh >= 1)) return;
    // Whole-pixel origin: the atlas keeps the raster's place as integers.
    const double ox = std::floor(fx - s - 2), oy = std::floor(fy - 2 * s - 2);
    if (!cov_reset(p.raster, static_cast<uint64_t>(rw), static_cast<uint64_t>(rh), ox, oy)) return;
    text_glyph_outline(p, style, font, glyph, fx + double(x_phase) / GPU_GLYPH_PHASES,
                       fy + double(y_phase) / GPU_GLYPH_PHASES, scale);
    cov_finish(p.raster);
    textgamma_apply(p.raster, g.gamma_class);
    e = gpu_atlas_add(ctx, key, p.raster, to_i64(ox), to_i64(oy), px, py);
    if (e == nullptr) return;
  }
  // The entry is placed by whole pixels; the fraction of the pen is already in its coverage.
  gpu_atlas_draw(ctx, e, px, py, g.colour, g.gradient, g.top, g.bottom, g.second);
}

void text_gpu_glyphs(gpu_context* ctx, painter& p, const text_style& style, bool glyph_mode,
                     const char* text, uint64_t len, double x, double y, double dx, double dy,
                     const gpu_glyph_paint& g) {
  const ttf_font* font = ttf_face_font(p.font);
  const double scale = style.size / ttf_face_units_per_em(p.font);
  if (glyph_mode) {
    // Goes through the visible glyphs by rank k; glyph id and pen are then both read at the index
    // i that the rank maps to.
    for (uint64_t k = 0; k < p.ctext_visible; k++) {
      const uint32_t i = ctext_visible_glyph(p, k);
      text_gpu_glyph(ctx, p, style, font, ctext_glyph(p, i), scale, x + dx + ctext_pen(p, i),
                     y + dy, g);
    }
    return;
  }
  double pen = x + dx;
  for (text_walk w(p, style, text, len); w.more(); w.step_on()) {
    text_gpu_glyph(ctx, p, style, font, w.glyph, scale, pen, y + dy, g);
    pen += w.advance();
  }
}

// Glyphs go through the glyph atlas at quarter-pixel pens; the outline, drawn once, goes up as
// one-off coverage.
void text_gpu_draw(gpu_context* ctx, painter& p, const text_style& style, uint32_t colour,
                   const char* text, uint64_t len, bool glyph_mode, double x, double y,
                   const text_box& box) {
  const double s = style.size;
  const canvas& c = *p.target;
  // The box is grown by one size on each side before the clip test, so the test leaves a margin
  // around the measured width.
  if (box_outside_clip(c, box.x - s, box.y - s, box.w + 2 * s, box.h + 2 * s)) return;
  // Shadow, outline and fill go out in this order because each later pass covers the one before
  // it.
  if (style.shadow != 0) {
    const uint32_t sc = painter_opaque_if_clear(style.shadow_colour);
    const gpu_glyph_paint g{sc, 0, 0, 0, 0, luminance_class(sc)};
    text_gpu_glyphs(ctx, p, style, glyph_mode, text, len, x, y, style.shadow_dx, style.shadow_dy, g);
  }
  if (style.outline != 0 && style.outline_width > 0) {
    double ox, oy;
    // All eight copies go into one raster that is finished and coloured once, so their overlaps
    // are not blended repeatedly. If the bounds cannot be set up, just the outline is left out.
    if (painter_shape_bounds_clipped(p, ox, oy, box.x, box.y, box.w, box.h, s)) {
      for (const auto& d : OUTLINE_DIRECTIONS)
        text_outline_run(p, style, glyph_mode, text, len, x, y, d[0] * style.outline_width,
                         d[1] * style.outline_width);
      cov_finish(p.raster);
      gpu_draw_coverage(ctx, p.raster, to_i64(ox), to_i64(oy),
                        painter_opaque_if_clear(style.outline_colour));
    }
  }
  if (style.gradient != 0) {
    const auto top_colour = static_cast<uint32_t>(theme::colour_opaque(colour));
    const auto bottom_colour = static_cast<uint32_t>(theme::colour_opaque(style.gradient_colour));
    // The gradient spans the font's ascent above the baseline y to its descent below it, whatever
    // the height of the glyphs in the run.
    const gpu_glyph_paint g{top_colour, 1, bottom_colour, y - text_ascent(p, s),
                            y + text_descent(p, s), 0};
    text_gpu_glyphs(ctx, p, style, glyph_mode, text, len, x, y, 0, 0, g);
  } else {
    const uint32_t fc = painter_opaque_if_clear(colour);
    const gpu_glyph_paint g{fc, 0, 0, 0, 0, luminance_class(fc)};
    text_gpu_glyphs(ctx, p, style, glyph_mode, text, len, x, y, 0, 0, g);
  }
}

// One walk over a run measured simply: its whole width (the sum text_width forms) and the bytes
// that fit in `limit` (where text_fit stops), from the same advances added in the same order.
struct simple_measure {
  double total;
  uint64_t fit;
};

// With three one-byte characters of 10 and a limit of 25, total is 30 and fit is 2. If everything
// fits, fit stays at len.
simple_measure measure_simple(painter& p, const text_style& style, const char* text, uint64_t len,
                              double limit) {
  simple_measure m{0, len};
  bool over = false;
  for (text_walk w(p, style, text, len); w.more(); w.step_on()) {
    m.total += w.advance();
    // The first overflow is kept for good, since a negative spacing could bring the total back
    // under the limit, while text_fit stops at the first one. The walk goes on because total needs
    // the whole run.
    if (!over && m.total > limit) {
      m.fit = w.pos;
      over = true;
    }
  }
  return m;
}

// The end of text_draw_simple once the drawn length and its width w are known.
double draw_simple_placed(painter& p, const text_style& style, uint32_t colour, const char* text,
                          uint64_t len, uint32_t align, double x, double y, double width, double w) {
  // With width 100 and w 40, centring moves x by 30 and right alignment by 60. With width 0 the
  // same sums make x the centre or the right edge: centring moves it by -20.
  if (align == TEXT_ALIGN_CENTRE) x += (width - w) / 2;
  else if (align == TEXT_ALIGN_RIGHT) x += width - w;
  // The pen snaps to the nearest whole pixel, so 10.5 becomes 11, which lets repeated draws share
  // cached coverage; y keeps its fraction.
  const double pen = std::floor(x + 0.5);
  return text_draw_run(p, style, colour, text, len, false, pen, y, w);
}

// text_draw_simple with a width limit for a run the complex path does not take (`m` measured
// with the limit): the fitting bytes and their width come from the one walk; only a run cut
// short is measured again, since its last character then kerns with nothing.
double draw_simple_fitted(painter& p, const text_style& style, uint32_t colour, const char* text,
                          uint64_t len, uint32_t align, double x, double y, double width,
                          const simple_measure& m) {
  // Nothing fits, so nothing is drawn and the returned pen is the unchanged x.
  if (m.fit == 0) return x;
  const double w = m.fit == len ? m.total : text_width(p, style, text, m.fit);
  return draw_simple_placed(p, style, colour, text, m.fit, align, x, y, width, w);
}

}  // namespace

// Bounds the ink of a run from its style and measured width alone. Clip tests and raster set-up
// rely on it, so a style effect that reaches further must be added here or its edges get cut. An
// outline of width 2 gives g = 3: 3 pixels more on each side.
text_box text_run_box(const text_style& style, double x, double y, double width) {
  const double s = style.size;
  double g = 0;
  if (style.outline != 0) g += style.outline_width + 1;
  if (style.italic != 0) g += TEXT_ITALIC_SHEAR * s;
  if (style.weight >= TEXT_BOLD_WEIGHT) g += BOLD_GROW_COPIES * TEXT_BOLD_OFFSET * s;
  // Absolute values widen the box on both sides, whichever way the shadow falls.
  const double sx = style.shadow != 0 ? std::fabs(style.shadow_dx) : 0;
  const double sy = style.shadow != 0 ? std::fabs(style.shadow_dy) : 0;
  return {x - g - sx, y - TEXT_BOX_ASCENT * s - g - sy, width + 2 * g + 2 * sx,
          TEXT_BOX_HEIGHT * s + 2 * g + 2 * sy};
}

// Fills the coverage as it stands; callers that want gamma apply it first.
void text_fill_coverage(painter& p, uint32_t colour, double origin_x, double origin_y) {
  canvas_draw_coverage(*p.target, p.raster, to_i64(origin_x), to_i64(origin_y),
                       painter_opaque_if_clear(colour));
}

void text_gradient_fill(painter& p, uint32_t colour, uint32_t second, double origin_x,
                        double origin_y, double top, double bottom) {
  const cov_raster& r = p.raster;
  const int64_t ox = to_i64(origin_x), oy = to_i64(origin_y);
  // Limited to the raster's covered box, with one colour worked out per row.
  for (uint64_t row = cov_box_y0(r); row < cov_box_y1(r); row++) {
    // With top 10 and bottom 30, row 15 gives t = 0.25, mixed as 250 permille. If bottom is not
    // below top, t is 0 and the division is avoided; rows beyond either end take the end colour.
    double t = bottom > top ? (origin_y + static_cast<double>(row) - top) / (bottom - top) : 0;
    t = painter_clamp(t, 0, 1);
    const auto row_colour = static_cast<uint32_t>(theme::colour_opaque(
        theme::colour_mix_permille(colour, second, static_cast<uint64_t>(t * 1000))));
    for (uint64_t col = cov_box_x0(r); col < cov_box_x1(r); col++) {
      const double v = cov_value(r, col, row);
      if (v <= GRADIENT_MIN_COVERAGE) continue;
      const int64_t px = ox + static_cast<int64_t>(col), py = oy + static_cast<int64_t>(row);
      // canvas_plot takes unsigned coordinates, so a negative one would turn into a huge value.
      if (px < 0 || py < 0) continue;
      canvas_plot(*p.target, static_cast<uint64_t>(px), static_cast<uint64_t>(py), row_colour, v);
    }
  }
}

// Fills g_run_page with the run's masks and pens and returns how many there are. A result of 0
// declines the run, and the caller then has to draw it another way.
uint64_t text_mask_glyphs(painter& p, const text_style& style, const char* text, uint64_t len,
                          double x, double y, int64_t& base_y) {
  const double s = style.size;
  // The length limit is also what keeps list_masks inside the arrays of the page.
  if (s > TEXT_MASK_MAX_SIZE || s < 1 || len > TEXT_MASK_MAX_BYTES) return 0;
  // The same raster size that list_masks asks for, checked up front: a glyph that does not fit is
  // not cut down.
  if (double(p.max_width) < 4 * s + 6 || double(p.max_height) < 3 * s + 6) return 0;
  if (g_run_page == nullptr) {
    g_run_page = static_cast<mask_run_page*>(base::page_alloc(sizeof(mask_run_page)));
    if (g_run_page == nullptr) return 0;
  }
  base_y = to_i64(std::floor(y));
  // Rounds the baseline to a quarter pixel: 20.9 gives 4.1, so phase 4, which becomes phase 0 of
  // row 21. The whole run shares this phase.
  uint64_t y_phase = static_cast<uint64_t>((y - std::floor(y)) * MASK_Y_PHASES + 0.5);
  if (y_phase == MASK_Y_PHASES) y_phase = 0, base_y++;
  uint64_t count = 0;
  // A flush while listing frees what was listed: list again once (the cache is then nearly
  // empty, so a second flush means the run's masks alone exceed the budget).
  for (int attempt = 0; attempt < 2; attempt++)
    if (list_masks(p, style, text, len, x, base_y, y_phase, count)) return count;
  return 0;
}

// Joins the masks of a run into one coverage and fills it. On false nothing has reached the
// canvas, so the caller can start over with outlines.
bool text_draw_masked(painter& p, const text_style& style, uint32_t colour, const char* text,
                      uint64_t len, bool use_clip, double x, double y, const text_box& box,
                      const runcache_key* key) {
  int64_t base_y = 0;
  // Must come before the bounds are set up, because listing uses the same p.raster to draw masks
  // that are not cached yet.
  const uint64_t n = text_mask_glyphs(p, style, text, len, x, y, base_y);
  if (n == 0) return false;
  double ox, oy;
  if (!painter_shape_bounds(p, ox, oy, use_clip, box.x, box.y, box.w, box.h, style.size)) return false;
  for (uint64_t i = 0; i < n; i++)
    maskcache_draw(g_run_page->masks[i], p.raster, to_i64(ox), to_i64(oy), g_run_page->pen[i], base_y);
  // Applied once to the joined coverage, and before the store, so a cached run already carries its
  // gamma and is not corrected again on a hit.
  textgamma_apply(p.raster, luminance_class(colour));
  if (key != nullptr)
    runcache_store(*key, text, len, p.raster, to_i64(std::floor(x)), to_i64(std::floor(y)), ox, oy);
  text_fill_coverage(p, colour, ox, oy);
  return true;
}

// True means the run is dealt with, even if that took no drawing; false sends the caller to the
// outlines.
bool text_draw_cached(painter& p, const text_style& style, uint32_t colour, const char* text,
                      uint64_t len, double x, double y, const text_box& box) {
  const double s = style.size;
  const canvas& c = *p.target;
  const double gx0 = box.x - s, gy0 = box.y - s, gx1 = box.x + box.w + s, gy1 = box.y + box.h + s;
  // Runs that reach past the left or right edge of the canvas, margin included, bypass the cache
  // altogether.
  if (gx0 < 0 || gx1 > static_cast<double>(c.width)) return false;
  const double fx = std::floor(x), fy = std::floor(y);
  runcache_key key;
  runcache_key_init(key, RUNCACHE_KIND_TEXT);
  key.words[1] = reinterpret_cast<uint64_t>(p.font);
  key.words[2] = std::bit_cast<uint64_t>(s);
  // The stored coverage has gamma in it, so the luminance class belongs in the key while the exact
  // colour does not.
  key.words[3] = style.weight | (style.italic << 16) | (style.kerning << 24) |
                 (uint64_t{style.direction} << 32) | (luminance_class(colour) << 40);
  key.words[4] = std::bit_cast<uint64_t>(style.letter_spacing);
  key.words[5] = std::bit_cast<uint64_t>(style.word_spacing);
  // Just the fractions of the position are in the key: a run at 12.25 and one at 40.25 share an
  // entry, which is then drawn at the whole pixels 12 and 40.
  key.words[6] = std::bit_cast<uint64_t>(x - fx);
  key.words[7] = std::bit_cast<uint64_t>(y - fy);
  if (const runcache_entry* e = runcache_find(key, text, len))
    return runcache_draw(*p.target, e, to_i64(fx), to_i64(fy), painter_opaque_if_clear(colour));
  // Tested after the lookup: a run that crosses the top or bottom edge can still use an existing
  // entry, but no new one is made from it.
  if (gy0 < 0 || gy1 > static_cast<double>(c.height)) return false;
  // Wholly outside the clip: reported as done, without rasterizing or storing.
  if (box_outside_clip(c, gx0, gy0, gx1 - gx0, gy1 - gy0)) return true;
  if (maskcache_enabled() && text_draw_masked(p, style, colour, text, len, false, x, y, box, &key))
    return true;
  double ox, oy;
  // The use_clip argument is false here and in the masked call above, because an entry is reused
  // under other clips and must not be limited to the present one.
  if (!painter_shape_bounds(p, ox, oy, false, box.x, box.y, box.w, box.h, s)) return false;
  text_outline_run(p, style, false, text, len, x, y, 0, 0);
  cov_finish(p.raster);
  textgamma_apply(p.raster, luminance_class(colour));
  // Stored after the gamma, as in text_draw_masked, so that both ways fill the cache with the same
  // kind of coverage.
  runcache_store(key, text, len, p.raster, to_i64(fx), to_i64(fy), ox, oy);
  text_fill_coverage(p, colour, ox, oy);
  return true;
}

// Returns x + width whether or not anything was drawn, so that callers can chain runs from the
// result.
double text_draw_run(painter& p, const text_style& style, uint32_t colour, const char* text,
                     uint64_t len, bool glyph_mode, double x, double y, double width) {
  const double end = x + width;
  if (p.target == nullptr) return end;
  const text_box box = text_run_box(style, x, y, width);
  const double s = style.size;
  canvas& c = *p.target;
  // A GPU canvas takes over completely, including the clip test, which has a wider margin there.
  if (gpu_context* ctx = gpu_context_of(c)) {
    text_gpu_draw(ctx, p, style, colour, text, len, glyph_mode, x, y, box);
    return end;
  }
  if (box_outside_clip(c, box.x, box.y, box.w, box.h)) return end;
  if (plain_run(style, glyph_mode)) {
    // A failed cached draw has already tried the masks; it goes straight to outlines.
    if (runcache_enabled()) {
      if (text_draw_cached(p, style, colour, text, len, x, y, box)) return end;
    } else if (maskcache_enabled() &&
               text_draw_masked(p, style, colour, text, len, true, x, y, box, nullptr)) {
      return end;
    }
  }
  double ox, oy;
  // Each pass leaves its coverage in p.raster, so the raster has to be set up again before the
  // next one; otherwise the shadow would be filled again in the text colour.
  auto set_up = [&] { return painter_shape_bounds_clipped(p, ox, oy, box.x, box.y, box.w, box.h, s); };
  if (!set_up()) return end;
  if (style.shadow != 0) {
    text_outline_run(p, style, glyph_mode, text, len, x, y, style.shadow_dx, style.shadow_dy);
    cov_finish(p.raster);
    text_fill_coverage(p, style.shadow_colour, ox, oy);
    if (!set_up()) return end;
  }
  // The eight copies are gathered in one raster and filled once, so overlapping copies do not
  // darken each other.
  if (style.outline != 0 && style.outline_width > 0) {
    for (const auto& d : OUTLINE_DIRECTIONS)
      text_outline_run(p, style, glyph_mode, text, len, x, y, d[0] * style.outline_width,
                       d[1] * style.outline_width);
    cov_finish(p.raster);
    text_fill_coverage(p, style.outline_colour, ox, oy);
    if (!set_up()) return end;
  }
  text_outline_run(p, style, glyph_mode, text, len, x, y, 0, 0);
  cov_finish(p.raster);
  // The gradient works on the plain coverage; the gamma step belongs to fill_plain.
  if (style.gradient != 0) {
    text_gradient_fill(p, colour, style.gradient_colour, ox, oy, y - text_ascent(p, s),
                       y + text_descent(p, s));
  } else {
    fill_plain(p, colour, ox, oy);
  }
  return end;
}

// A width of 0 or less means no limit. With a limit, a prepared run is cut to the glyphs that fit
// before ctext_draw aligns it.
double text_draw(painter& p, const text_style& style, uint32_t colour, const char* text,
                 uint64_t len, uint32_t align, double x, double y, double width) {
  if (!can_draw(p) || len == 0) return x;
  if (uint64_t n = ctext_prepare(p, style, text, len)) {
    if (width > 0) n = ctext_fit(p, style, 0, n, width);
    return ctext_draw(p, style, colour, 0, n, align, x, y, width);
  }
  return text_draw_simple(p, style, colour, text, len, align, x, y, width);
}

double text_draw_simple(painter& p, const text_style& style, uint32_t colour, const char* text,
                        uint64_t len, uint32_t align, double x, double y, double width) {
  if (!can_draw(p) || len == 0) return x;
  if (width > 0) {
    if (ctext_prepare(p, style, text, len) == 0)
      return draw_simple_fitted(p, style, colour, text, len, align, x, y, width,
                                measure_simple(p, style, text, len, width));
    // Reached when the complex path accepts the run: the fit and width are then its measurements,
    // while the drawing below still goes in byte order.
    len = text_fit(p, style, text, len, width);
    if (len == 0) return x;
  }
  return draw_simple_placed(p, style, colour, text, len, align, x, y, width,
                            text_width(p, style, text, len));
}

double text_ascent(const painter& p, double size) { return ttf_face_ascent_px(p.font, size); }
double text_descent(const painter& p, double size) { return ttf_face_descent_px(p.font, size); }

double text_width_at(painter& p, const char* text, uint64_t len, double size) {
  text_style s;
  return text_width(p, text_style_init(s, size), text, len);
}

uint64_t text_fit_at(painter& p, const char* text, uint64_t len, double size, double width) {
  text_style s;
  return text_fit(p, text_style_init(s, size), text, len, width);
}

// With top 0, height 30, ascent 15 and descent 5 the baseline is 20, so the text spans 5 to 25
// with equal margins. The added half rounds to a whole pixel.
double text_baseline_centred(const painter& p, double top, double height, double size) {
  const double v = top + (height + text_ascent(p, size) - text_descent(p, size)) / 2 + 0.5;
  return static_cast<double>(f64_to_i64_sat(v, INT32_MIN, INT32_MAX));
}

double text_draw_at(painter& p, uint32_t colour, const char* text, uint64_t len, uint32_t align,
                    double x, double y, double width, double size) {
  text_style s;
  return text_draw(p, text_style_init(s, size), colour, text, len, align, x, y, width);
}

// Draws the run whole if it fits, and otherwise its beginning followed by "...". If the dots alone
// are too wide, or no character fits beside them, nothing is drawn and x comes back.
double text_draw_fitted(painter& p, const text_style& style, uint32_t colour, const char* text,
                        uint64_t len, uint32_t align, double x, double y, double width) {
  if (!can_draw(p) || len == 0) return x;
  if (width <= 0) return text_draw(p, style, colour, text, len, align, x, y, 0);
  if (const uint64_t n = ctext_prepare(p, style, text, len))
    return ctext_draw_fitted(p, style, colour, 0, n, align, x, y, width);
  // Without the ellipsis this is text_draw with the width, which takes the simple path for this
  // run too: one walk serves the ellipsis test, the fit and the width.
  const simple_measure m = measure_simple(p, style, text, len, width);
  if (width >= m.total) return draw_simple_fitted(p, style, colour, text, len, align, x, y, width, m);
  bool dots = false;
  const uint64_t fit = text_ellipsize(p, style, text, len, dots, width);
  if (!dots) return text_draw(p, style, colour, text, len, align, x, y, width);
  if (fit == 0) return x;
  // Text and dots are aligned as one block: in a width of 100, text of 80 and dots of 12 make 92,
  // so right alignment moves x by 8.
  const double block = text_width(p, style, text, fit) + text_ellipsis_width(p, style);
  if (align == TEXT_ALIGN_CENTRE) x += (width - block) / 2;
  else if (align == TEXT_ALIGN_RIGHT) x += width - block;
  // Drawn left aligned with width 0, since fit and alignment are already settled; the returned end
  // is where the dots begin.
  const double pen = text_draw(p, style, colour, text, fit, TEXT_ALIGN_LEFT, x, y, 0);
  return text_draw(p, style, colour, "...", 3, TEXT_ALIGN_LEFT, pen, y, 0);
}

// Returns the number of lines drawn, at most max_lines.
uint64_t text_draw_lines(painter& p, const text_style& style, uint32_t colour, const char* text,
                         uint64_t len, uint32_t align, double x, double y, double width,
                         double line_step, uint64_t max_lines) {
  if (!can_draw(p) || len == 0 || width <= 0 || max_lines == 0) return 0;
  if (const uint64_t n = ctext_prepare(p, style, text, len))
    return ctext_lines(p, style, colour, n, align, max_lines, x, y, width, line_step, true);
  uint64_t pos = 0, lines = 0;
  double cur_y = y;
  while (pos < len && lines < max_lines) {
    // Stops when nothing but blank text is left, so trailing blanks do not count as lines.
    if (text_is_blank(text + pos, len - pos)) break;
    uint64_t next;
    // Two lengths come back: l bytes are drawn, next bytes are consumed, so whatever lies between
    // them is skipped at the break.
    const uint64_t l = text_break_line(p, style, text + pos, len - pos, next, width);
    // A line of no bytes ends the loop.
    if (l == 0) break;
    lines++;
    // The last permitted line is given all the remaining text rather than its own l bytes, so that
    // text_draw_fitted sees the overflow and adds the dots.
    if (lines == max_lines && pos + next < len)
      text_draw_fitted(p, style, colour, text + pos, len - pos, align, x, cur_y, width);
    else
      text_draw(p, style, colour, text + pos, l, align, x, cur_y, width);
    cur_y += line_step;
    pos += next;
  }
  return lines;
}

void text_fill_caret(painter& p, uint32_t colour, double x, double y, double height, double width) {
  // The left edge snaps to a whole pixel and the width is at least 1, so a thin caret stays
  // visible.
  const double px = static_cast<double>(f64_to_i64_sat(x + 0.5, INT32_MIN, INT32_MAX));
  painter_fill_rect(p, colour, px, y, width > 1 ? width : 1, height);
}

// True tells the caller that no row can show. It answers false when it cannot tell: without a
// target, on a GPU canvas, or with a line step that is negative or NaN.
bool text_rows_outside_clip(const painter& p, const text_style& style, double y, double line_step,
                            uint64_t lines) {
  if (p.target == nullptr || gpu_context_of(*p.target) != nullptr) return false;
  // Baselines that only go down keep the first line's box the highest and the last one's the
  // lowest; the last baseline is summed as the line loops sum it.
  if (lines > 1 && !(line_step >= 0)) return false;
  double last = y;
  for (uint64_t k = 1; k < lines; k++) last += line_step;
  // Just the vertical extent matters, so x and width are 0; the boxes still include outline and
  // shadow.
  const text_box top = text_run_box(style, 0, y, 0), bottom = text_run_box(style, 0, last, 0);
  const canvas& c = *p.target;
  return top.y >= canvas_clip_y1(c) || canvas_clip_y0(c) >= bottom.y + bottom.h;
}

// Writes one bullet, U+2022, for each character and returns the bytes written, with no terminating
// zero.
uint64_t text_mask_secret(const char* text, uint64_t len, char* out, uint64_t capacity) {
  uint64_t n = 0;
  for (uint64_t i = 0; i < len; i++) {
    // A bullet is three bytes and is written whole or not at all: a capacity of 8 holds two, 6
    // bytes in all.
    if (n + 3 > capacity) break;
    const auto b = static_cast<uint8_t>(text[i]);
    // UTF-8 continuation bytes are passed over, so a two-byte character still gives a single
    // bullet.
    if (b >= 0x80 && b <= 0xBF) continue;
    out[n++] = '\xE2';
    out[n++] = '\x80';
    out[n++] = '\xA2';
  }
  return n;
}

}  // namespace tarn
