// The vector painter: the drawing context every shape, image, effect and text call receives.
// It is bound to one canvas and owns what shapes need: the coverage rasterizer with its cell
// buffer (sized once for the largest shape box, so no shape allocates), the outline scratch for
// text placed as outlines, the current font and the complex-text state.
//
// Shapes here: solid and rounded rectangles, rounded outlines, linear gradients in a rounded
// rectangle and radial glows. Every shape passes its colours through painter_opaque_if_clear
// (alpha byte 0 means a plain opaque colour); painter_draw_coverage takes alpha as given.
#pragma once

#include <cstdint>

#include "tarn/canvas.h"
#include "tarn/ctext.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

struct ttf_face;

constexpr uint64_t PAINTER_OUTLINE_SCRATCH_BYTES = 65536;  // decoded outlines of one glyph run
constexpr uint64_t PAINTER_STYLE_FONTS = 4;                // index 0 is never read
constexpr double PAINTER_KAPPA = 0.5522847498307933;       // cubic Bezier quarter circle

// Field order is part of the interface (the drawing bridge keeps the record in a fixed slot).
struct painter {
  canvas* target;
  cov_raster raster;
  double* cov_cells;
  uint64_t cov_bytes;
  void* outline_scratch;
  ttf_face* font;
  uint64_t max_width;   // widest shape box the rasterizer takes
  uint64_t max_height;  // tallest
  uint64_t ok;
  const ucd_block* unicode;  // null: complex text is off
  void* ctext_scratch;
  uint64_t ctext_count;      // code points prepared by the complex-text path
  uint8_t ctext_direction;   // paragraph direction of the prepared text
  uint64_t ctext_visible;    // glyphs of the prepared line in visual order
  shape_plan plan;
  ttf_face* plan_font;       // the font the plan was built for
  ttf_face* style_fonts[PAINTER_STYLE_FONTS];
};

// The drawing bridge keeps each painter in a slot of this size.
constexpr uint64_t PAINTER_SLOT_BYTES = 2048;
static_assert(sizeof(painter) <= PAINTER_SLOT_BYTES, "painter must fit the drawing bridge's slot");

painter& painter_init(painter& p);
// Takes buffers for shape boxes up to max_width x max_height. On success the buffers of an
// earlier binding are released; on failure the painter keeps its earlier state whole.
bool painter_bind(painter& p, canvas* c, uint64_t max_width, uint64_t max_height);

inline bool painter_ok(const painter& p) { return p.ok != 0; }
inline canvas* painter_canvas(const painter& p) { return p.target; }
inline ttf_face* painter_font(const painter& p) { return p.font; }
inline void painter_set_font(painter& p, ttf_face* face) { p.font = face; }
canvas* painter_swap_canvas(painter& p, canvas* c);
ttf_face* painter_style_font(const painter& p, uint64_t index);

uint32_t painter_opaque_if_clear(uint32_t colour);
// The lenient UTF-8 step of the text code: continuation bytes are not checked, a lead without
// enough bytes is taken as the byte itself. 0 with a count of 0 at or past the end.
uint32_t painter_decode_utf8(const uint8_t* bytes, uint64_t length, uint64_t position,
                             uint64_t& count);

void painter_draw_coverage(painter& p, const cov_raster& r, int64_t ox, int64_t oy, uint32_t colour);
void painter_fill_rect(painter& p, uint32_t colour, double x, double y, double w, double h);
void painter_fill_rrect(painter& p, uint32_t colour, double x, double y, double w, double h,
                        double radius);
// Whole canvas pixels [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct painter_hole {
  uint64_t x0, y0, x1, y1;
};
// The same fill leaving the hole's pixels: for layers under a shape that sets them outright.
void painter_fill_rrect_around(painter& p, uint32_t colour, double x, double y, double w, double h,
                               double radius, const painter_hole& hole);
// Pixels that painter_fill_rrect of this box, drawn now, sets to its colour whatever lies under
// them (the straight band's full cells inside the clip); empty when the fill would blend there.
// Uses the painter's raster.
painter_hole painter_rrect_solid(painter& p, uint32_t colour, double x, double y, double w,
                                 double h, double radius);
// An opaque rounded fill held back while translucent rounded layers are drawn under it (an
// elevation shadow): the pixels the fill will set outright, which the layers leave out, and the
// fill's finished raster, kept in the painter's raster while the layers take the cells after
// it, so that drawing it afterwards does not rasterize it again. When it cannot be held (not
// opaque, another blend mode, a clip mask, no room) the layers and the fill are drawn as
// painter_fill_rrect_around and painter_fill_rrect would draw them.
struct painter_held_fill {
  painter_hole hole;
  cov_raster under;  // the layers' raster while held
  double x, y, w, h, radius;
  uint32_t colour;
  int64_t ox, oy;
  bool held;
};
// under: a box holding every layer (a layer beyond it is drawn all the same, the fill is then
// made again). Until painter_draw_held the painter draws nothing but painter_fill_rrect_under,
// and the canvas's clip, blend mode and target stay as they are.
void painter_hold_rrect(painter& p, painter_held_fill& f, uint32_t colour, double x, double y,
                        double w, double h, double radius, double under_x, double under_y,
                        double under_w, double under_h);
// The pixels of painter_fill_rrect_around with the held fill's hole.
void painter_fill_rrect_under(painter& p, painter_held_fill& f, uint32_t colour, double x,
                              double y, double w, double h, double radius);
// Draws the held fill with exactly the pixels of painter_fill_rrect, and gives back the cells.
void painter_draw_held(painter& p, painter_held_fill& f);
// An outline of width t lying inside the box.
void painter_stroke_rrect(painter& p, uint32_t colour, double x, double y, double w, double h,
                          double radius, double t);
// t = 0 at the corner (dx, dy) leaves from, 1 at the opposite one, at pixel centres.
void painter_gradient_rrect(painter& p, uint32_t colour1, uint32_t colour2, double x, double y,
                            double w, double h, double radius, double dx, double dy);
// Alpha falls from the colour's at (cx, cy) to 0 on the ellipse of radii rx, ry.
void painter_radial_glow(painter& p, uint32_t colour, double x, double y, double w, double h,
                         double radius, double cx, double cy, double rx, double ry);

inline double painter_kappa() { return PAINTER_KAPPA; }
// Rounded-rectangle contours, clockwise on screen (y down) and counter-clockwise; the reversed
// one inside the other cuts a hole.
void painter_rrect_path(cov_raster& r, double x, double y, double w, double h, double radius);
void painter_rrect_path_reversed(cov_raster& r, double x, double y, double w, double h,
                                 double radius);

// Chooses the rasterizer's box for a shape and resets the rasterizer to it.
bool painter_shape_bounds(painter& p, double& out_x0, double& out_y0, bool use_clip, double x,
                          double y, double w, double h, double margin);
bool painter_shape_bounds_clipped(painter& p, double& out_x0, double& out_y0, double x, double y,
                                  double w, double h, double margin);
// The straight middle rows of a rounded rectangle, which the rasterizer computes once.
void painter_rrect_rows(uint64_t& out_from, uint64_t& out_to, double x, double y, double w,
                        double h, double radius, double origin_y);

// Per-pixel fallbacks when a shape box cannot be had (corners not rounded).
void painter_gradient_direct(canvas& c, uint32_t colour1, uint32_t colour2, double x, double y,
                             double w, double h, double dx, double dy);
void painter_radial_glow_direct(canvas& c, uint32_t colour, double x, double y, double w, double h,
                                double cx, double cy, double rx, double ry);
uint32_t painter_lerp_colour(uint32_t a, uint32_t b, double t);
double painter_sqrt(double x);

// Helpers the text code shares.
double painter_floor(double v);
double painter_clamp(double v, double lo, double hi);
uint64_t painter_text_byte(const char* text, uint64_t len, uint64_t i);  // 0 past the end

}  // namespace tarn
