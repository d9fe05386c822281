// Vector painter: binding, the rounded-rectangle path, shape boxes and the shape operations.
#include "tarn/painter.h"

#include <cmath>

#include "base/page_alloc.h"
#include "tarn/gpu.h"

namespace tarn {
namespace {

constexpr double SHAPE_MARGIN = 1.0;   // one spare pixel round every shape for its anti-aliased edge
constexpr double BAND_LIMIT = 1e9;     // rows further out than this get no repeated-row band
constexpr uint64_t SQRT_STEPS = 24;

// The module switch that turns the repeated-row shortcut off (nothing sets it).
bool band_shortcut_off = false;

inline int64_t trunc_i64(double v) { return f64_to_i64_sat(v, INT64_MIN, INT64_MAX); }

inline uint64_t trunc_u64(double v) {
  return static_cast<uint64_t>(f64_to_i64_sat(v, 0, INT64_MAX));
}

double capped_radius(double radius, double w, double h) {
  double r = radius;
  const double half = (w < h ? w : h) * 0.5;
  if (r > half) r = half;
  if (!(r > 0.0)) r = 0.0;  // negative and NaN radii draw square corners
  return r;
}

struct whole_box {
  uint64_t x0, y0, x1, y1;
  bool empty() const { return !(x0 < x1 && y0 < y1); }
};

// The whole-pixel box of the per-pixel fallbacks; the clip is applied by the canvas calls.
whole_box fallback_box(const canvas& c, double x, double y, double w, double h) {
  const double W = static_cast<double>(c.width), H = static_cast<double>(c.height);
  return whole_box{trunc_u64(painter_clamp(x + 0.5, 0, W)), trunc_u64(painter_clamp(y + 0.5, 0, H)),
                   trunc_u64(painter_clamp(x + w + 0.5, 0, W)),
                   trunc_u64(painter_clamp(y + h + 0.5, 0, H))};
}

struct gradient_frame {
  double span, ox, oy;
  gradient_frame(double x, double y, double w, double h, double dx, double dy) {
    span = w * std::fabs(dx) + h * std::fabs(dy);
    if (!(span > 0.0)) span = 1.0;
    ox = dx < 0.0 ? x + w : x;
    oy = dy < 0.0 ? y + h : y;
  }
};

uint32_t glow_alpha(uint32_t a, double e) {
  const double k = 1.0 - e;
  return static_cast<uint32_t>(f64_to_i64_sat(static_cast<double>(a) * k * k + 0.5, 0, 255));
}

void release_buffers(painter& p) {
  base::page_free(p.cov_cells, p.cov_bytes);
  base::page_free(p.outline_scratch, PAINTER_OUTLINE_SCRATCH_BYTES);
  base::page_free(p.ctext_scratch, ctext_scratch_size());
  ucd_free(p.unicode);
}

// Box origin of a shape as the integer offset the canvas composites at.
inline int64_t box_offset(double v) { return trunc_i64(v); }

}  // namespace

painter& painter_init(painter& p) {
  p.target = nullptr;
  cov_init(p.raster);
  p.cov_cells = nullptr;
  p.cov_bytes = 0;
  p.outline_scratch = nullptr;
  p.font = nullptr;
  p.max_width = p.max_height = 0;
  p.ok = 0;
  p.unicode = nullptr;
  p.ctext_scratch = nullptr;
  p.ctext_count = 0;
  p.ctext_direction = 0;
  p.ctext_visible = 0;
  shape_plan_init(&p.plan);
  p.plan_font = nullptr;
  for (ttf_face*& f : p.style_fonts) f = nullptr;
  return p;
}

bool painter_bind(painter& p, canvas* c, uint64_t max_width, uint64_t max_height) {
  const uint64_t bytes = cov_buffer_bytes(max_width, max_height);
  if (bytes == UINT64_MAX) return false;
  auto* cells = static_cast<double*>(base::page_alloc(bytes));
  if (!cells) return false;
  void* scratch = base::page_alloc(PAINTER_OUTLINE_SCRATCH_BYTES);
  if (!scratch) {
    base::page_free(cells, bytes);
    return false;
  }
  // The Unicode data is taken only with the scratch the complex path works in.
  const uint64_t ctext_bytes = ctext_scratch_size();
  const ucd_block* unicode = ctext_bytes ? ucd_load() : nullptr;
  void* ctext = nullptr;
  if (unicode) {
    ctext = base::page_alloc(ctext_bytes);
    if (!ctext) {
      ucd_free(unicode);
      unicode = nullptr;
    }
  }
  // Binding again (a window grew) must not leak what the earlier binding took.
  release_buffers(p);
  p.target = c;
  p.max_width = max_width;
  p.max_height = max_height;
  p.cov_cells = cells;
  p.cov_bytes = bytes;
  cov_attach(p.raster, cells, bytes);
  p.outline_scratch = scratch;
  p.unicode = unicode;
  p.ctext_scratch = ctext;
  p.ctext_count = 0;
  p.ok = 1;
  return true;
}

canvas* painter_swap_canvas(painter& p, canvas* c) {
  canvas* old = p.target;
  p.target = c;
  return old;
}

ttf_face* painter_style_font(const painter& p, uint64_t index) {
  return index >= 1 && index <= 3 ? p.style_fonts[index] : nullptr;
}

uint32_t painter_opaque_if_clear(uint32_t colour) {
  return (colour >> 24) == 0 ? colour | 0xFF000000u : colour;
}

uint32_t painter_decode_utf8(const uint8_t* bytes, uint64_t length, uint64_t position,
                             uint64_t& count) {
  if (!bytes || position >= length) {
    count = 0;
    return 0;
  }
  const uint32_t b = bytes[position];
  auto cont = [&](uint64_t k) { return static_cast<uint32_t>(bytes[position + k] & 63); };
  if (b < 0x80) {
    count = 1;
    return b;
  }
  if (b >= 0xF0 && position + 3 < length) {
    count = 4;
    return ((b & 7) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
  }
  if (b >= 0xE0 && position + 2 < length) {
    count = 3;
    return ((b & 15) << 12) | (cont(1) << 6) | cont(2);
  }
  if (b >= 0xC0 && position + 1 < length) {
    count = 2;
    return ((b & 31) << 6) | cont(1);
  }
  count = 1;
  return b;
}

double painter_floor(double v) { return std::floor(v); }

double painter_clamp(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

uint64_t painter_text_byte(const char* text, uint64_t len, uint64_t i) {
  return text && i < len ? static_cast<uint8_t>(text[i]) : 0;
}

double painter_sqrt(double x) {
  if (!(x > 0.0)) return 0.0;
  double r = x < 1.0 ? 1.0 : x;
  for (uint64_t i = 0; i < SQRT_STEPS; ++i) r = (r + x / r) * 0.5;
  return r;
}

uint32_t painter_lerp_colour(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double ca = static_cast<double>((a >> shift) & 0xFF);
    const double cb = static_cast<double>((b >> shift) & 0xFF);
    const int64_t v = f64_to_i64_sat(ca + (cb - ca) * t + 0.5, 0, 255);
    out |= static_cast<uint32_t>(v) << shift;
  }
  return out;
}

// ---- paths ----

void painter_rrect_path(cov_raster& r, double x, double y, double w, double h, double radius) {
  const double rad = capped_radius(radius, w, h);
  const double x1 = x + w, y1 = y + h;
  if (rad == 0.0) {
    cov_line(r, x, y, x1, y);
    cov_line(r, x1, y, x1, y1);
    cov_line(r, x1, y1, x, y1);
    cov_line(r, x, y1, x, y);
    return;
  }
  const double k = rad * PAINTER_KAPPA;
  cov_line(r, x + rad, y, x1 - rad, y);
  cov_cubic(r, x1 - rad, y, x1 - rad + k, y, x1, y + rad - k, x1, y + rad);
  cov_line(r, x1, y + rad, x1, y1 - rad);
  cov_cubic(r, x1, y1 - rad, x1, y1 - rad + k, x1 - rad + k, y1, x1 - rad, y1);
  cov_line(r, x1 - rad, y1, x + rad, y1);
  cov_cubic(r, x + rad, y1, x + rad - k, y1, x, y1 - rad + k, x, y1 - rad);
  cov_line(r, x, y1 - rad, x, y + rad);
  cov_cubic(r, x, y + rad, x, y + rad - k, x + rad - k, y, x + rad, y);
}

namespace {

// A vertical side of the fill path from ya to yb (canvas y) without the rows [skip0, skip1) of
// the raster. Those rows lie in the repeated-row band, which the finish never sums and the
// composite never reads, so what the side would put there is never seen. The split points are
// whole rows: every other row gets exactly the deposit the whole line gives it, in the same
// order among the path's pieces. The side keeps its first and last rows, so the dirty box (and
// with it the band the finish takes) stays as it was.
void side_outside_band(cov_raster& r, double x, double ya, double yb, uint64_t skip0,
                       uint64_t skip1) {
  const double s0 = static_cast<double>(skip0) + r.origin_y;
  const double s1 = static_cast<double>(skip1) + r.origin_y;
  const double top = ya < yb ? ya : yb, bottom = ya < yb ? yb : ya;
  if (!(skip0 < skip1 && top < s0 && bottom > s1)) {
    cov_line(r, x, ya, x, yb);
    return;
  }
  if (ya < yb) {
    cov_line(r, x, ya, x, s0);
    cov_line(r, x, s1, x, yb);
  } else {
    cov_line(r, x, ya, x, s1);
    cov_line(r, x, s0, x, yb);
  }
}

// painter_rrect_path for a fill whose rows band_from + 1 .. band_to - 1 repeat row band_from:
// the same pieces in the same order, with the band left out of the two straight sides.
void rrect_fill_path(cov_raster& r, double x, double y, double w, double h, double radius,
                     uint64_t band_from, uint64_t band_to) {
  const double rad = capped_radius(radius, w, h);
  const uint64_t rows = cov_height(r);
  const uint64_t end = band_to < rows ? band_to : rows;
  if (rad == 0.0 || band_from + 1 >= end) {
    painter_rrect_path(r, x, y, w, h, radius);
    return;
  }
  const uint64_t skip0 = band_from + 1, skip1 = end - 1;
  const double x1 = x + w, y1 = y + h;
  const double k = rad * PAINTER_KAPPA;
  cov_line(r, x + rad, y, x1 - rad, y);
  cov_cubic(r, x1 - rad, y, x1 - rad + k, y, x1, y + rad - k, x1, y + rad);
  side_outside_band(r, x1, y + rad, y1 - rad, skip0, skip1);
  cov_cubic(r, x1, y1 - rad, x1, y1 - rad + k, x1 - rad + k, y1, x1 - rad, y1);
  cov_line(r, x1 - rad, y1, x + rad, y1);
  cov_cubic(r, x + rad, y1, x + rad - k, y1, x, y1 - rad + k, x, y1 - rad);
  side_outside_band(r, x, y1 - rad, y + rad, skip0, skip1);
  cov_cubic(r, x, y + rad, x, y + rad - k, x + rad - k, y, x + rad, y);
}

}  // namespace

void painter_rrect_path_reversed(cov_raster& r, double x, double y, double w, double h,
                                 double radius) {
  const double rad = capped_radius(radius, w, h);
  const double x1 = x + w, y1 = y + h;
  if (rad == 0.0) {
    cov_line(r, x, y, x, y1);
    cov_line(r, x, y1, x1, y1);
    cov_line(r, x1, y1, x1, y);
    cov_line(r, x1, y, x, y);
    return;
  }
  const double k = rad * PAINTER_KAPPA;
  cov_cubic(r, x + rad, y, x + rad - k, y, x, y + rad - k, x, y + rad);
  cov_line(r, x, y + rad, x, y1 - rad);
  cov_cubic(r, x, y1 - rad, x, y1 - rad + k, x + rad - k, y1, x + rad, y1);
  cov_line(r, x + rad, y1, x1 - rad, y1);
  cov_cubic(r, x1 - rad, y1, x1 - rad + k, y1, x1, y1 - rad + k, x1, y1 - rad);
  cov_line(r, x1, y1 - rad, x1, y + rad);
  cov_cubic(r, x1, y + rad, x1, y + rad - k, x1 - rad + k, y, x1 - rad, y);
  cov_line(r, x1 - rad, y, x + rad, y);
}

// ---- shape boxes ----

namespace {

enum class box_fit { fits, empty, too_big };

// The raster box of a shape: cell (0, 0) at (x0, y0), w x h cells.
struct shape_box {
  double x0 = 0, y0 = 0;
  uint64_t w = 0, h = 0;
  uint64_t cells() const { return h * (w + 2); }  // what the raster uses of its buffer
};

box_fit choose_shape_box(const painter& p, shape_box& out, bool use_clip, double x, double y,
                         double w, double h, double margin) {
  if (!p.target) return box_fit::empty;
  const canvas& c = *p.target;
  const double W = static_cast<double>(c.width), H = static_cast<double>(c.height);
  const double x0 = painter_floor(painter_clamp(x - margin, 0, W));
  double y0 = painter_floor(painter_clamp(y - margin, 0, H));
  const double x1 = painter_clamp(x + w + margin, 0, W);
  double y1 = painter_clamp(y + h + margin, 0, H);
  if (use_clip) {
    if (x + w + margin <= canvas_clip_x0(c) || x - margin >= canvas_clip_x1(c)) return box_fit::empty;
    const double cy0 = painter_floor(canvas_clip_y0(c)), cy1 = std::ceil(canvas_clip_y1(c));
    if (cy0 > y0) y0 = cy0;
    if (cy1 < y1) y1 = cy1;
    if (!(y1 > y0)) return box_fit::empty;
  }
  if (!(x0 < x1) || !(y0 < y1)) return box_fit::empty;
  const uint64_t span_w = trunc_u64(x1 - x0), span_h = trunc_u64(y1 - y0);
  uint64_t bw = span_w + 1, bh = span_h + 1;
  // The spare column (row) is dropped when only it would exceed the bound.
  if (bw > p.max_width && span_w <= p.max_width) bw = p.max_width;
  if (bh > p.max_height && span_h <= p.max_height) bh = p.max_height;
  if (bw > p.max_width || bh > p.max_height) return box_fit::too_big;
  out = shape_box{x0, y0, bw, bh};
  return box_fit::fits;
}

}  // namespace

bool painter_shape_bounds(painter& p, double& out_x0, double& out_y0, bool use_clip, double x,
                          double y, double w, double h, double margin) {
  shape_box b;
  if (choose_shape_box(p, b, use_clip, x, y, w, h, margin) != box_fit::fits) return false;
  out_x0 = b.x0;
  out_y0 = b.y0;
  return cov_reset(p.raster, b.w, b.h, b.x0, b.y0);
}

bool painter_shape_bounds_clipped(painter& p, double& out_x0, double& out_y0, double x, double y,
                                  double w, double h, double margin) {
  return painter_shape_bounds(p, out_x0, out_y0, true, x, y, w, h, margin);
}

void painter_rrect_rows(uint64_t& out_from, uint64_t& out_to, double x, double y, double w,
                        double h, double radius, double origin_y) {
  (void)x;
  out_from = out_to = 0;
  const double r = capped_radius(radius, w, h);
  const double top = y + r - origin_y, bottom = y + h - r - origin_y;
  if (!(top > -BAND_LIMIT && top < BAND_LIMIT && bottom > -BAND_LIMIT && bottom < BAND_LIMIT))
    return;
  int64_t from = trunc_i64(painter_floor(top)) + 1;
  const int64_t to = trunc_i64(std::ceil(bottom)) - 1;
  if (from < 0) from = 0;
  if (to > from + 1 && !band_shortcut_off) {
    out_from = static_cast<uint64_t>(from);
    out_to = static_cast<uint64_t>(to);
  }
}

// ---- shapes ----

void painter_draw_coverage(painter& p, const cov_raster& r, int64_t ox, int64_t oy, uint32_t colour) {
  if (!p.target) return;
  if (gpu_context* g = gpu_context_of(*p.target)) {
    gpu_draw_coverage(g, r, ox, oy, colour);
    return;
  }
  canvas_draw_coverage(*p.target, r, ox, oy, colour);
}

void painter_fill_rect(painter& p, uint32_t colour, double x, double y, double w, double h) {
  if (!p.ok || !(w > 0.0) || !(h > 0.0)) return;
  colour = painter_opaque_if_clear(colour);
  if (gpu_context* g = gpu_context_of(*p.target)) {
    gpu_fill_rect(g, colour, x, y, x + w, y + h);
    return;
  }
  canvas_fill_rect(*p.target, colour, x, y, x + w, y + h);
}

namespace {

// The raster of a filled rounded box in r, finished; false when nothing is to be drawn.
// The same in a box already chosen.
bool rrect_raster_in(cov_raster& r, const shape_box& b, double x, double y, double w, double h,
                     double radius) {
  if (!cov_reset(r, b.w, b.h, b.x0, b.y0)) return false;
  uint64_t from = 0, to = 0;
  painter_rrect_rows(from, to, x, y, w, h, radius, b.y0);
  rrect_fill_path(r, x, y, w, h, radius, from, to);
  cov_finish_rows(r, from, to);
  return true;
}

bool rrect_raster(cov_raster& r, const painter& p, double& x0, double& y0, double x, double y,
                  double w, double h, double radius) {
  shape_box b;
  if (choose_shape_box(p, b, true, x, y, w, h, SHAPE_MARGIN) != box_fit::fits) return false;
  x0 = b.x0;
  y0 = b.y0;
  return rrect_raster_in(r, b, x, y, w, h, radius);
}

}  // namespace

void painter_fill_rrect(painter& p, uint32_t colour, double x, double y, double w, double h,
                        double radius) {
  painter_fill_rrect_around(p, colour, x, y, w, h, radius, painter_hole{0, 0, 0, 0});
}

void painter_fill_rrect_around(painter& p, uint32_t colour, double x, double y, double w, double h,
                               double radius, const painter_hole& hole) {
  if (!p.ok || !(w > 0.0) || !(h > 0.0)) return;
  if (radius <= 0.0) {
    painter_fill_rect(p, colour, x, y, w, h);
    return;
  }
  colour = painter_opaque_if_clear(colour);
  if (gpu_context* g = gpu_context_of(*p.target)) {
    gpu_rrect(g, colour, colour, 0, x, y, w, h, radius, 0, 0, 0);
    return;
  }
  double x0 = 0, y0 = 0;
  if (!rrect_raster(p.raster, p, x0, y0, x, y, w, h, radius)) return;
  canvas_draw_coverage_around(*p.target, p.raster, box_offset(x0), box_offset(y0), colour, hole.x0,
                              hole.y0, hole.x1, hole.y1);
}

namespace {

// Columns [from, to) of raster cells at full coverage.
struct cell_run {
  uint64_t from, to;
  uint64_t size() const { return to > from ? to - from : 0; }
};

// The longest run of full cells in [x0, x1).
cell_run longest_full_run(const double* cells, uint64_t x0, uint64_t x1) {
  cell_run best{0, 0};
  for (uint64_t i = x0; i < x1;) {
    if (!(cells[i] >= CANVAS_FULL_COVERAGE)) {
      ++i;
      continue;
    }
    uint64_t e = i;
    while (e < x1 && cells[e] >= CANVAS_FULL_COVERAGE) ++e;
    if (e - i > best.size()) best = cell_run{i, e};
    i = e;
  }
  return best;
}

// The run of full cells through column m (empty when that cell is not full).
cell_run full_run_through(const double* cells, uint64_t x0, uint64_t x1, uint64_t m) {
  if (!(cells[m] >= CANVAS_FULL_COVERAGE)) return cell_run{m, m};
  uint64_t a = m, b = m + 1;
  while (a > x0 && cells[a - 1] >= CANVAS_FULL_COVERAGE) --a;
  while (b < x1 && cells[b] >= CANVAS_FULL_COVERAGE) ++b;
  return cell_run{a, b};
}

inline cell_run narrowed(cell_run a, cell_run b) {
  return cell_run{a.from > b.from ? a.from : b.from, a.to < b.to ? a.to : b.to};
}

// Raster cells [x0, x1) x [y0, y1) all at full coverage.
struct cell_rect {
  uint64_t x0, y0, x1, y1;
};

// Rows above or below the band that the search below takes at most: a corner's rows, with room.
constexpr uint64_t SOLID_SEARCH_ROWS = 64;

// The full runs through column m of the rows from `first` on, going by `step` (+1 or -1), each
// narrowed to all before it: runs[k] is what rows first .. first + k * step have in common.
// Answers how many rows were taken; it stops at the first row with no such run.
uint64_t common_runs(const cov_raster& r, cell_run start, uint64_t first, uint64_t rows, int step,
                     uint64_t m, cell_run* runs) {
  const uint64_t bx0 = cov_box_x0(r), bx1 = cov_box_x1(r);
  uint64_t n = 0;
  cell_run run = start;
  for (uint64_t y = first; n < rows && n < SOLID_SEARCH_ROWS; y += static_cast<uint64_t>(step)) {
    run = narrowed(run, full_run_through(cov_row(r, y), bx0, bx1, m));
    if (run.size() == 0) break;
    runs[n++] = run;
  }
  return n;
}

// The largest rectangle of full cells of a finished rounded fill that holds the straight band.
// Every band row repeats its source row, so the band is one block and only the rows above and
// below it (the corners, a few rows each) are searched, as runs of full cells through the middle
// of the band's longest run: the full cells of a row of a convex shape hold it or miss it.
cell_rect largest_full_rect(const cov_raster& r) {
  const uint64_t by0 = cov_box_y0(r), by1 = cov_box_y1(r);
  const uint64_t source = r.band_source, end = r.band_to;
  const cell_run band = longest_full_run(cov_row(r, source), cov_box_x0(r), cov_box_x1(r));
  cell_rect best{band.from, source, band.to, end};
  if (band.size() == 0 || source < by0 || end > by1) return best;
  const uint64_t m = band.from + band.size() / 2;
  cell_run above[SOLID_SEARCH_ROWS], below[SOLID_SEARCH_ROWS];
  const uint64_t na = source > by0 ? common_runs(r, band, source - 1, source - by0, -1, m, above) : 0;
  const uint64_t nb = common_runs(r, band, end, by1 - end, 1, m, below);
  uint64_t best_area = band.size() * (end - source);
  for (uint64_t i = 0; i <= na; ++i) {
    const cell_run up = i == 0 ? band : above[i - 1];
    for (uint64_t j = 0; j <= nb; ++j) {
      const cell_run both = j == 0 ? up : narrowed(up, below[j - 1]);
      const uint64_t area = both.size() * (end - source + i + j);
      if (area > best_area) {
        best_area = area;
        best = cell_rect{both.from, source - i, both.to, end + j};
      }
    }
  }
  return best;
}

constexpr uint64_t CELL_ALIGN = 8;  // a second raster in the cell buffer starts on 64 bytes

inline uint64_t round_up_cells(uint64_t n) { return (n + CELL_ALIGN - 1) / CELL_ALIGN * CELL_ALIGN; }

// Whether an opaque rounded fill in this colour sets some pixels outright on the canvas as it is.
bool fill_can_be_solid(const painter& p, uint32_t colour, double w, double h, double radius) {
  if (!p.ok || !p.target || !(w > 0.0) || !(h > 0.0) || !(radius > 0.0)) return false;
  const canvas& c = *p.target;
  return (painter_opaque_if_clear(colour) >> 24) == 255 && c.blend_mode == BLEND_NORMAL &&
         !c.clip_mask[c.clip_depth] && !gpu_context_of(c);
}

// The pixels a finished opaque rounded fill composited at (x0, y0) sets outright.
painter_hole solid_hole(const canvas& c, const cov_raster& r, double x0, double y0) {
  const painter_hole none{0, 0, 0, 0};
  if (!(r.band_from + 1 < r.band_to)) return none;
  const cell_rect full = largest_full_rect(r);
  if (full.x0 >= full.x1) return none;
  const int64_t ox = box_offset(x0), oy = box_offset(y0);
  if (ox < 0 || oy < 0) return none;
  const uint64_t W = c.width, H = c.height;
  painter_hole h_{static_cast<uint64_t>(ox) + full.x0, static_cast<uint64_t>(oy) + full.y0,
                  static_cast<uint64_t>(ox) + full.x1, static_cast<uint64_t>(oy) + full.y1};
  // Only pixels wholly inside the clip take the full coverage unscaled.
  const uint64_t ix0 = canvas_ceil_in(W, canvas_clip_x0(c)), ix1 = canvas_floor_in(W, canvas_clip_x1(c));
  const uint64_t iy0 = canvas_ceil_in(H, canvas_clip_y0(c)), iy1 = canvas_floor_in(H, canvas_clip_y1(c));
  if (h_.x0 < ix0) h_.x0 = ix0;
  if (h_.y0 < iy0) h_.y0 = iy0;
  if (h_.x1 > ix1) h_.x1 = ix1;
  if (h_.y1 > iy1) h_.y1 = iy1;
  if (h_.x0 >= h_.x1 || h_.y0 >= h_.y1) return none;
  return h_;
}

}  // namespace

painter_hole painter_rrect_solid(painter& p, uint32_t colour, double x, double y, double w,
                                 double h, double radius) {
  if (!fill_can_be_solid(p, colour, w, h, radius)) return painter_hole{0, 0, 0, 0};
  double x0 = 0, y0 = 0;
  if (!rrect_raster(p.raster, p, x0, y0, x, y, w, h, radius)) return painter_hole{0, 0, 0, 0};
  return solid_hole(*p.target, p.raster, x0, y0);
}

void painter_hold_rrect(painter& p, painter_held_fill& f, uint32_t colour, double x, double y,
                        double w, double h, double radius, double under_x, double under_y,
                        double under_w, double under_h) {
  f.hole = painter_hole{0, 0, 0, 0};
  f.colour = colour;
  f.x = x, f.y = y, f.w = w, f.h = h, f.radius = radius;
  f.ox = f.oy = 0;
  f.held = false;
  if (!fill_can_be_solid(p, colour, w, h, radius)) return;
  double x0 = 0, y0 = 0;
  if (!rrect_raster(p.raster, p, x0, y0, x, y, w, h, radius)) return;
  f.hole = solid_hole(*p.target, p.raster, x0, y0);
  // The layers take the cells after the fill's. One pixel more than their margin: shapes inside
  // the box but for rounding stay inside this.
  shape_box under;
  const box_fit fit = choose_shape_box(p, under, true, under_x, under_y, under_w, under_h,
                                       SHAPE_MARGIN + 1.0);
  if (fit == box_fit::too_big) return;
  const uint64_t under_cells = fit == box_fit::fits ? under.cells() : 0;
  const uint64_t total = p.cov_bytes / sizeof(double);
  const uint64_t start = round_up_cells(p.raster.height * p.raster.stride);
  if (start > total || under_cells > total - start) return;
  cov_init(f.under);
  cov_attach(f.under, p.cov_cells + start, under_cells * sizeof(double));
  // The painter's raster keeps the cells it has zeroed zero outside its own shape; those the
  // layers' raster is given there need no zeroing again.
  if (start + under_cells <= p.raster.zeroed_extent) f.under.zeroed_extent = under_cells;
  f.ox = box_offset(x0);
  f.oy = box_offset(y0);
  f.held = true;
}

void painter_fill_rrect_under(painter& p, painter_held_fill& f, uint32_t colour, double x,
                              double y, double w, double h, double radius) {
  if (f.held && radius > 0.0 && w > 0.0 && h > 0.0) {
    shape_box b;
    const box_fit fit = choose_shape_box(p, b, true, x, y, w, h, SHAPE_MARGIN);
    if (fit == box_fit::empty) return;  // nothing to draw, as for the plain fill
    if (fit == box_fit::fits && cov_buffer_bytes(b.w, b.h) <= f.under.capacity &&
        rrect_raster_in(f.under, b, x, y, w, h, radius)) {
      canvas_draw_coverage_around(*p.target, f.under, box_offset(b.x0), box_offset(b.y0),
                                  painter_opaque_if_clear(colour), f.hole.x0, f.hole.y0,
                                  f.hole.x1, f.hole.y1);
      return;
    }
  }
  // The plain way takes the painter's raster: a held fill is then made again when drawn.
  if (f.held) {
    cov_reset(f.under, 0, 0, 0, 0);
    f.held = false;
  }
  painter_fill_rrect_around(p, colour, x, y, w, h, radius, f.hole);
}

void painter_draw_held(painter& p, painter_held_fill& f) {
  if (!f.held) {
    painter_fill_rrect(p, f.colour, f.x, f.y, f.w, f.h, f.radius);
    return;
  }
  canvas_draw_coverage(*p.target, p.raster, f.ox, f.oy, painter_opaque_if_clear(f.colour));
  cov_reset(f.under, 0, 0, 0, 0);  // the layers' cells are zero again, as the painter's raster expects
  f.held = false;
}

void painter_stroke_rrect(painter& p, uint32_t colour, double x, double y, double w, double h,
                          double radius, double t) {
  if (!p.ok || !(w > 0.0) || !(h > 0.0) || !(t > 0.0)) return;
  colour = painter_opaque_if_clear(colour);
  if (gpu_context* g = gpu_context_of(*p.target)) {
    gpu_rrect(g, colour, colour, 0, x, y, w, h, radius, t, 0, 0);
    return;
  }
  double x0 = 0, y0 = 0;
  if (!painter_shape_bounds_clipped(p, x0, y0, x, y, w, h, SHAPE_MARGIN)) return;
  painter_rrect_path(p.raster, x, y, w, h, radius);
  uint64_t from = 0, to = 0;
  painter_rrect_rows(from, to, x, y, w, h, radius, y0);
  const double iw = w - 2.0 * t, ih = h - 2.0 * t;
  if (iw > 0.0 && ih > 0.0) {
    const double ir = radius - t > 0.0 ? radius - t : 0.0;
    painter_rrect_path_reversed(p.raster, x + t, y + t, iw, ih, ir);
    uint64_t ifrom = 0, ito = 0;
    painter_rrect_rows(ifrom, ito, x + t, y + t, iw, ih, ir, y0);
    if (ifrom > from) from = ifrom;
    if (ito < to) to = ito;
  }
  cov_finish_rows(p.raster, from, to);
  canvas_draw_coverage(*p.target, p.raster, box_offset(x0), box_offset(y0), colour);
}

void painter_gradient_rrect(painter& p, uint32_t colour1, uint32_t colour2, double x, double y,
                            double w, double h, double radius, double dx, double dy) {
  if (!p.ok || !(w > 0.0) || !(h > 0.0)) return;
  colour1 = painter_opaque_if_clear(colour1);
  colour2 = painter_opaque_if_clear(colour2);
  if (gpu_context* g = gpu_context_of(*p.target)) {
    gpu_rrect(g, colour1, colour2, 1, x, y, w, h, radius, 0, dx, dy);
    return;
  }
  canvas& c = *p.target;
  double x0 = 0, y0 = 0;
  if (!painter_shape_bounds_clipped(p, x0, y0, x, y, w, h, SHAPE_MARGIN)) {
    painter_gradient_direct(c, colour1, colour2, x, y, w, h, dx, dy);
    return;
  }
  painter_rrect_path(p.raster, x, y, w, h, radius);
  cov_finish(p.raster);
  const gradient_frame f(x, y, w, h, dx, dy);
  const cov_raster& r = p.raster;
  const int64_t bx = box_offset(x0), by = box_offset(y0);
  for (uint64_t i = cov_box_y0(r); i < cov_box_y1(r); ++i) {
    const double u = (y0 + static_cast<double>(i) + 0.5 - f.oy) * dy;
    const uint32_t row_colour =
        dx == 0.0 ? painter_lerp_colour(colour1, colour2, painter_clamp(u / f.span, 0, 1)) : 0;
    for (uint64_t j = cov_box_x0(r); j < cov_box_x1(r); ++j) {
      double v = cov_value(r, j, i);
      if (!(v > 0.0)) continue;
      const uint32_t col =
          dx == 0.0 ? row_colour
                    : painter_lerp_colour(
                          colour1, colour2,
                          painter_clamp(((x0 + static_cast<double>(j) + 0.5 - f.ox) * dx + u) / f.span,
                                        0, 1));
      if (v > 1.0) v = 1.0;
      canvas_plot(c, static_cast<uint64_t>(bx) + j, static_cast<uint64_t>(by) + i, col, v);
    }
  }
}

void painter_gradient_direct(canvas& c, uint32_t colour1, uint32_t colour2, double x, double y,
                             double w, double h, double dx, double dy) {
  const whole_box b = fallback_box(c, x, y, w, h);
  if (b.empty()) return;
  const gradient_frame f(x, y, w, h, dx, dy);
  for (uint64_t i = b.y0; i < b.y1; ++i) {
    const double fi = static_cast<double>(i);
    const double u = (fi + 0.5 - f.oy) * dy;
    if (dx == 0.0) {
      const uint32_t col = painter_lerp_colour(colour1, colour2, painter_clamp(u / f.span, 0, 1));
      canvas_fill_rect(c, col, static_cast<double>(b.x0), fi, static_cast<double>(b.x1), fi + 1.0);
      continue;
    }
    for (uint64_t j = b.x0; j < b.x1; ++j) {
      const double t = ((static_cast<double>(j) + 0.5 - f.ox) * dx + u) / f.span;
      canvas_plot(c, j, i, painter_lerp_colour(colour1, colour2, painter_clamp(t, 0, 1)), 1.0);
    }
  }
}

namespace {

void glow_cpu(painter& p, uint32_t colour, double x, double y, double w, double h, double radius,
              double cx, double cy, double rx, double ry) {
  canvas& c = *p.target;
  double x0 = 0, y0 = 0;
  if (!(radius > 0.0) || !painter_shape_bounds_clipped(p, x0, y0, x, y, w, h, SHAPE_MARGIN)) {
    painter_radial_glow_direct(c, colour, x, y, w, h, cx, cy, rx, ry);
    return;
  }
  painter_rrect_path(p.raster, x, y, w, h, radius);
  cov_finish(p.raster);
  const uint32_t a = colour >> 24, rgb = colour & 0xFFFFFF;
  const cov_raster& r = p.raster;
  const int64_t bx = box_offset(x0), by = box_offset(y0);
  for (uint64_t i = cov_box_y0(r); i < cov_box_y1(r); ++i) {
    const double ddy = y0 + static_cast<double>(i) + 0.5 - cy;
    const double ey = ddy * ddy / (ry * ry);
    if (!(ey < 1.0)) continue;
    for (uint64_t j = cov_box_x0(r); j < cov_box_x1(r); ++j) {
      const double v = cov_value(r, j, i);
      if (!(v > 0.0)) continue;
      const double ddx = x0 + static_cast<double>(j) + 0.5 - cx;
      const double e = ddx * ddx / (rx * rx) + ey;
      if (!(e < 1.0)) continue;
      const uint32_t alpha = glow_alpha(a, e);
      if (alpha != 0)
        canvas_plot(c, static_cast<uint64_t>(bx) + j, static_cast<uint64_t>(by) + i,
                    alpha << 24 | rgb, v < 1.0 ? v : 1.0);
    }
  }
}

}  // namespace

void painter_radial_glow(painter& p, uint32_t colour, double x, double y, double w, double h,
                         double radius, double cx, double cy, double rx, double ry) {
  if (!p.ok || !(w > 0.0) || !(h > 0.0) || !(rx > 0.0) || !(ry > 0.0)) return;
  colour = painter_opaque_if_clear(colour);
  canvas& c = *p.target;
  gpu_context* g = gpu_context_of(c);
  if (!g) {
    glow_cpu(p, colour, x, y, w, h, radius, cx, cy, rx, ry);
    return;
  }
  const double W = static_cast<double>(c.width), H = static_cast<double>(c.height);
  const uint64_t x0 = trunc_u64(painter_floor(painter_clamp(x, 0, W)));
  const uint64_t y0 = trunc_u64(painter_floor(painter_clamp(y, 0, H)));
  const uint64_t x1 = trunc_u64(painter_clamp(x + w + 1, 0, W));
  const uint64_t y1 = trunc_u64(painter_clamp(y + h + 1, 0, H));
  if (x1 <= x0 || y1 <= y0) return;
  gpu_read_back_detach(g, c, x0, y0, x1, y1);
  glow_cpu(p, colour, x, y, w, h, radius, cx, cy, rx, ry);
  gpu_attach_upload(g, c, x0, y0, x1, y1);
}

void painter_radial_glow_direct(canvas& c, uint32_t colour, double x, double y, double w, double h,
                                double cx, double cy, double rx, double ry) {
  const whole_box b = fallback_box(c, x, y, w, h);
  if (b.empty()) return;
  const uint32_t a = colour >> 24, rgb = colour & 0xFFFFFF;
  for (uint64_t i = b.y0; i < b.y1; ++i) {
    const double ddy = static_cast<double>(i) + 0.5 - cy;
    const double ey = ddy * ddy / (ry * ry);
    if (!(ey < 1.0)) continue;
    const double s = painter_sqrt(1.0 - ey);
    double lo = std::trunc(cx - rx * s);
    if (!(lo > static_cast<double>(b.x0))) lo = static_cast<double>(b.x0);
    const uint64_t j0 = trunc_u64(lo);
    uint64_t j1 = trunc_u64(std::trunc(cx + rx * s + 1.0));
    if (j1 > b.x1) j1 = b.x1;
    for (uint64_t j = j0; j < j1; ++j) {
      const double ddx = static_cast<double>(j) + 0.5 - cx;
      const double e = ddx * ddx / (rx * rx) + ey;
      if (!(e < 1.0)) continue;
      const uint32_t alpha = glow_alpha(a, e);
      if (alpha != 0) canvas_plot(c, j, i, alpha << 24 | rgb, 1.0);
    }
  }
}

}  // namespace tarn
