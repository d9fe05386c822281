// The anti-aliased coverage rasterizer: lines and quadratic and cubic curves in floating-point
// pixel coordinates become one coverage value (0..1) per pixel, held as doubles in a buffer the
// caller attaches once and reuses for every shape.
//
// Each line deposits the exact signed area it sweeps in each cell of a row; finishing turns each
// row into coverage by a running sum, taking the absolute winding area clamped to 1 (same-wound
// overlaps saturate, opposite windings cut holes; there is no even-odd rule). Nothing is
// allocated and nothing is cleared wholesale: a cell is zeroed once when it first comes into use
// (the zeroed extent) and afterwards only the box the last shape touched is cleared again.
//
// Limits: points are clipped to the raster vertically and clamped horizontally (area left of the
// raster lands in column 0, area right of it in the two spare cells of each row); lines with a
// non-finite coordinate are dropped; curves are flattened into at most 400 segments.
#pragma once

#include <cstdint>

namespace tarn {

// Truncates v toward zero into [lo, hi]; NaN gives lo. Every double-to-integer conversion of the
// drawing code goes through here, so that no non-finite or out-of-range value reaches a plain
// conversion (which C++ leaves undefined).
inline int64_t f64_to_i64_sat(double v, int64_t lo, int64_t hi) {
  if (!(v >= static_cast<double>(lo))) return lo;  // NaN lands here too
  if (!(v < static_cast<double>(hi))) return hi;
  return static_cast<int64_t>(v);
}

// Curve flattening bound: enough for a smooth outline of a shape as wide as a screen.
constexpr uint64_t COV_MAX_SEGMENTS = 400;
// Segments grow with the square root of this times the control polygon's length.
constexpr double COV_CURVE_DENSITY = 3.5;
// A row's running sum below this no longer changes a coverage byte, so the row stops there.
constexpr double COV_ROW_EPSILON = 1.0 / 512.0;

// Rectangles that may hold non-zero cells, kept in more detail than the dirty box so that a
// shape whose repeated rows were never summed clears only the cells its lines touched there.
constexpr uint64_t COV_CLEAR_BOXES = 16;
constexpr uint64_t COV_CLEAR_OVERFLOW = COV_CLEAR_BOXES + 1;  // clear the whole dirty box instead
// Two boxes merge when their union wastes at most this many cells: the segments of one curve
// then share a box.
constexpr uint64_t COV_CLEAR_SLACK = 1024;
// Rasters of at most this many cells (a glyph's, a small shape's) keep no clear boxes.
constexpr uint64_t COV_SMALL_RASTER = 4096;

struct cov_clear_box {
  uint32_t x0, y0, x1, y1;
};

// Field order is part of the interface (the drawing bridge keeps the record in a fixed slot).
struct cov_raster {
  double* cells;            // borrowed cell buffer
  uint64_t capacity;        // its size in bytes
  uint64_t width, height;   // raster size of the current shape
  uint64_t stride;          // cells per row: width + 2 (two spare cells take area right of the raster)
  double origin_x, origin_y;  // subtracted from every point passed in
  uint64_t valid;           // drawing and finishing do nothing when 0
  uint64_t zeroed_extent;   // cells [0, extent) are zero outside the dirty box
  uint64_t clear_stride;    // the stride the dirty box was written with
  uint64_t dirty_x0, dirty_y0, dirty_x1, dirty_y1;  // cells that may be non-zero; empty when y0 >= y1
  uint64_t fill_x0, fill_y0, fill_x1, fill_y1;      // pixels with coverage > 0 after finishing
  uint64_t finished;        // cells hold coverage, not areas
  uint64_t band_from, band_to, band_source;  // rows [from, to) repeat the source row; none when from = to = 0
  uint64_t clear_count;  // boxes in use, or COV_CLEAR_OVERFLOW
  cov_clear_box clear_boxes[COV_CLEAR_BOXES];
  // Cells that a line's row walk reached outside the box its ends give: the walk adds up x row
  // by row, and its rounding can carry it an ulp past a whole x (one cell further), or anywhere
  // for huge coordinates. Cleared with the dirty box; empty when y0 >= y1.
  uint64_t spill_x0, spill_y0, spill_x1, spill_y1;
};

// The font set keeps its glyph raster in a slot of this size.
constexpr uint64_t COV_RASTER_SLOT_BYTES = 512;
static_assert(sizeof(cov_raster) <= COV_RASTER_SLOT_BYTES, "cov_raster must fit the font set's slot");

void cov_init(cov_raster& r);
void cov_attach(cov_raster& r, double* cells, uint64_t bytes);
// h x (w + 2) x 8; UINT64_MAX when that does not fit in 64 bits (no buffer is that large).
uint64_t cov_buffer_bytes(uint64_t w, uint64_t h);
// Begins a shape of w x h cells whose cell (0, 0) sits at (ox, oy). False (and the raster invalid)
// when the attached buffer is too small.
bool cov_reset(cov_raster& r, uint64_t w, uint64_t h, double ox, double oy);

void cov_line(cov_raster& r, double x0, double y0, double x1, double y1);
void cov_quad(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2);
void cov_cubic(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2,
               double x3, double y3);
// The segment count used for a curve whose control polygon has |dx| + |dy| length l:
// floor(sqrt(COV_CURVE_DENSITY x l)) + 1, at most COV_MAX_SEGMENTS, and 1 where l is NaN or
// not positive. Inline: a batch counts a curve's chords as the curve is added.
inline uint64_t cov_segments_from_root(double s);
inline uint64_t cov_segments(double l) {
  return cov_segments_from_root(__builtin_sqrt(COV_CURVE_DENSITY * l));  // NaN where l < 0
}
// The count from s = sqrt(COV_CURVE_DENSITY x l), correctly rounded (NaN for a negative or NaN
// l). Below the cap, floor(s) + 1 is the truncation plus one (s >= 0); past it the cap, and NaN
// (the one value that is neither below nor past) gives 1.
inline uint64_t cov_segments_from_root(double s) {
  const double cap = static_cast<double>(COV_MAX_SEGMENTS);
  if (s < cap) return static_cast<uint64_t>(static_cast<int64_t>(s)) + 1;
  return s >= cap ? COV_MAX_SEGMENTS : 1;
}

// Lines and quadratic curves gathered to be drawn together: cov_draw_batch draws them in the
// order they were added, cell for cell as cov_line and cov_quad would one by one, and pays the
// work of a drawing call once per batch. The raster must not change (reset, origin, finish)
// between adding a piece and drawing the batch.
//
// The batch holds its pieces as the segments the drawing tests, in raster coordinates (the
// origin already taken away): a line as one (a level line as none, as it sweeps no area), a
// curve as its chords, worked out as it is added. A batch whose slots are full is drawn before
// the next segment goes in, so a curve may be drawn in two batches.
struct cov_batch {
  static constexpr uint64_t CAPACITY = 64;  // segments drawn together
  static constexpr uint64_t SPARE = 4;      // slots past the last that the chord stores reach
  struct slots {  // segment k from (x0[k], y0[k]) to (x1[k], y1[k])
    double x0[CAPACITY + SPARE], y0[CAPACITY + SPARE];
    double x1[CAPACITY + SPARE], y1[CAPACITY + SPARE];
  };
  // Adds a curve in the build chosen for the processor, asked once per batch rather than per
  // curve.
  using quad_adder = void (*)(cov_raster&, cov_batch&, double, double, double, double, double,
                              double);
  static quad_adder chosen_quad_adder();

  uint64_t count = 0;  // segments held
  quad_adder add_quad = chosen_quad_adder();
  slots seg;
  cov_batch() {}  // the slots are written before they are read
};
// Draws the pieces of b and empties it.
void cov_draw_batch(cov_raster& r, cov_batch& b);
inline void cov_batch_line(cov_raster& r, cov_batch& b, double x0, double y0, double x1,
                           double y1) {
  // A level line sweeps no area and grows no box, and the origin taken away keeps equal y
  // equal: it is dropped here. A NaN y compares unequal and goes on to be dropped with the
  // other non-finite lines.
  if (y0 == y1) return;
  if (b.count >= cov_batch::CAPACITY) cov_draw_batch(r, b);
  const uint64_t k = b.count++;
  b.seg.x0[k] = x0 - r.origin_x, b.seg.y0[k] = y0 - r.origin_y;
  b.seg.x1[k] = x1 - r.origin_x, b.seg.y1[k] = y1 - r.origin_y;
}
// The chords are worked out as the curve is added, in the build chosen for the processor.
inline void cov_batch_quad(cov_raster& r, cov_batch& b, double x0, double y0, double x1,
                           double y1, double x2, double y2) {
  b.add_quad(r, b, x0, y0, x1, y1, x2, y2);
}

void cov_finish(cov_raster& r);
// Finishes with rows band_from + 1 .. band_to - 1 taken to equal row band_from (never summed).
void cov_finish_rows(cov_raster& r, uint64_t band_from, uint64_t band_to);

// Finishes the shape as cov_finish does and writes its coverage as one byte per pixel, row after
// row from the top, width bytes each: the integer part of (coverage clamped to 0..1) x 255 + 0.5.
// The cells are read once and left zero: the raster is left as the next reset's clearing would
// leave it, so that reset has nothing to clear. Returns false and changes nothing when the raster
// is one only cov_finish takes: invalid, of no cells, already finished (or wrapped), or holding
// area outside its dirty box (a row walk's spill).
bool cov_finish_to_bytes(cov_raster& r, uint8_t* out);

// The filled box when finished, else the dirty box; an empty box reads 0 in all four.
uint64_t cov_box_x0(const cov_raster& r);
uint64_t cov_box_y0(const cov_raster& r);
uint64_t cov_box_x1(const cov_raster& r);
uint64_t cov_box_y1(const cov_raster& r);

double cov_value(const cov_raster& r, uint64_t x, uint64_t y);
// Inline: the composite and the glyph paths ask for every row.
inline bool cov_row_is_repeat(const cov_raster& r, uint64_t y) {
  return r.band_from < r.band_to && y >= r.band_from && y < r.band_to;
}
// The cells of the row that represents y (the band's source row for its repeats).
inline const double* cov_row(const cov_raster& r, uint64_t y) {
  return r.cells + (cov_row_is_repeat(r, y) ? r.band_source : y) * r.stride;
}

// Records coverage that someone else wrote straight into the cells.
void cov_mark_dirty(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1);
// A finished raster over an existing w x h coverage image (stride w).
void cov_wrap(cov_raster& r, double* cells, uint64_t w, uint64_t h);

// Tests only: the drawing, finishing and clearing steps in a chosen form. The reference form is
// the straightforward one that the others must match bit for bit; plain and wide are the two
// builds of the form the calls above use (wide is plain where the processor lacks 32-byte
// vectors). The reference clears as the plain build does.
enum class cov_form { reference, plain, wide };
void cov_line_for_tests(cov_form form, cov_raster& r, double x0, double y0, double x1, double y1);
// A batch keeps no pieces for the reference to redraw (it holds segments in raster
// coordinates): the reference form adds and draws as the plain build does, and the reference of
// a batch is its pieces drawn one by one in the reference form. A curve added to a full batch
// draws it in the chosen form.
void cov_draw_batch_for_tests(cov_form form, cov_raster& r, cov_batch& b);
void cov_batch_quad_for_tests(cov_form form, cov_raster& r, cov_batch& b, double x0, double y0,
                              double x1, double y1, double x2, double y2);
// The segment count in the chosen form: the reference is the floor and the saturating
// conversion of the rule as stated; the others are the count a batch works out in that build.
uint64_t cov_segments_for_tests(cov_form form, double l);
void cov_quad_for_tests(cov_form form, cov_raster& r, double x0, double y0, double x1, double y1,
                        double x2, double y2);
void cov_cubic_for_tests(cov_form form, cov_raster& r, double x0, double y0, double x1, double y1,
                         double x2, double y2, double x3, double y3);
void cov_finish_rows_for_tests(cov_form form, cov_raster& r, uint64_t band_from,
                               uint64_t band_to);
bool cov_reset_for_tests(cov_form form, cov_raster& r, uint64_t w, uint64_t h, double ox,
                         double oy);
// cov_finish_to_bytes in the chosen build; it has no reference form of its own (its reference is
// the reference finish read through the byte rule), so reference runs the plain build.
bool cov_finish_to_bytes_for_tests(cov_form form, cov_raster& r, uint8_t* out);

inline uint64_t cov_width(const cov_raster& r) { return r.width; }
inline uint64_t cov_height(const cov_raster& r) { return r.height; }
inline bool cov_is_valid(const cov_raster& r) { return r.valid != 0; }

}  // namespace tarn
