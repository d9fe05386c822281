// Drawing under the current transform of an xform_stack: filled quadrilaterals and rounded
// rectangles, images mapped back pixel by pixel through the inverse transform, a line of text laid
// out glyph by glyph with every outline transformed, and hit tests against a transformed rectangle.
//
// Shapes and glyphs are transformed point by point into one coverage raster per primitive, whose
// cell buffer comes from the page allocator (so similar boxes reuse the same cached pages), and
// composited once in one colour through the painter. The box of that raster is cut to the canvas
// clip before it becomes integers: a huge transform then costs no more than the canvas, and a
// transformed point that is not finite draws nothing. Images are sampled bilinearly at the pixel
// centres of the transformed box, with edges faded over one pixel.
#pragma once

#include <cstdint>

#include "tarn/text/coverage_raster.h"

namespace tarn {

struct painter;
struct image_view;
struct scene_node;
struct xform_stack;

// The text scratch for decoded glyph outlines of one call.
constexpr uint64_t XDRAW_OUTLINE_SCRATCH_BYTES = 65536;
// Bezier control distance of a quarter circle of radius 1.
constexpr double XDRAW_KAPPA = 0.5522847498307933;

// The coverage of one primitive; lives in the caller's frame and is released after it.
struct xdraw_cov {
  cov_raster raster;
  double* cells;     // from the page allocator, or null
  uint64_t bytes;    // the size given to page_alloc
  int64_t origin_x;  // canvas pixel of the raster's cell (0, 0)
  int64_t origin_y;
  uint8_t ok;        // 1 when the raster is ready
};

// Hit-test object of xdraw_default_hit: the transform, and the one node it applies to (null: any).
struct xdraw_hit_object {
  const xform_stack* stack;
  const scene_node* node;
};

// Prepares out over the canvas box x0..x1, y0..y1 with a margin of one pixel; the left and top
// edges are held at 0. out.ok stays 0 for an empty box or a failed allocation.
void xdraw_cov_begin(xdraw_cov* out, double x0, double y0, double x1, double y1);
void xdraw_cov_end(xdraw_cov* rec);
// Cuts a transformed box to the canvas clip of the painter (rounded outward, so nothing inside
// the clip changes). False when a corner is not finite or the box misses the clip.
bool xdraw_clip_box(const painter& p, double& x0, double& y0, double& x1, double& y1);

void xdraw_line(xdraw_cov* rec, const xform_stack* stack, double x0, double y0, double x1,
                double y1);
void xdraw_cubic(xdraw_cov* rec, const xform_stack* stack, double x0, double y0, double x1,
                 double y1, double x2, double y2, double x3, double y3);

// Corners in canvas pixels, in order around the quadrilateral.
void xdraw_fill_quad(painter& p, uint32_t colour, double x1, double y1, double x2, double y2,
                     double x3, double y3, double x4, double y4);
// (x, y, w, h) and the radius in the transform's local space.
void xdraw_fill_rrect(painter& p, const xform_stack* stack, uint32_t colour, double x, double y,
                      double w, double h, double radius);
// The outline xdraw_fill_rrect fills, radius r > 0 already fitted to the box, added to rec: four
// sides and four corner cubics, each point through the current transform.
void xdraw_rrect_path(xdraw_cov* rec, const xform_stack* stack, double x, double y, double w,
                      double h, double r);

// The picture stretched over the local rectangle (x, y, w, h). A tint whose low 32 bits are not 0
// paints the picture's shape in the tint's colour (made opaque); opacity (0..1) scales the alpha.
void xdraw_image_tinted(painter& p, const xform_stack* stack, const image_view& image,
                        uint64_t tint, double x, double y, double w, double h, double opacity);
void xdraw_image(painter& p, const xform_stack* stack, const image_view& image, double x,
                 double y, double w, double h, double opacity);
// Bilinear sample at an image-space point; 0 for an image without width or height.
uint32_t xdraw_sample(const image_view& image, double sx, double sy);

// Draws as much of the UTF-8 text as fits the width at the pixel size with the painter's font,
// aligned in the box (0 start, 1 centre, 2 end, anything else start), baseline at y. Returns the
// local x where the fitted text ends, or x when nothing was laid out.
double xdraw_text(painter& p, const xform_stack* stack, uint32_t colour, const char* text,
                  uint64_t n, uint32_t align, double x, double y, double w, double size);
// The code point at byte i and its byte count. Lenient: continuation bytes are not checked and a
// lead byte without enough bytes after it is taken as itself. 0 with a count of 0 at or past len.
uint32_t xdraw_utf8_next(const char* text, uint64_t len, uint64_t i, uint64_t& out_length);

// True when (px, py) mapped back through the inverse transform lies in [x, x + w) x [y, y + h);
// false for a singular transform.
bool xdraw_point_in_rect(const xform_stack* stack, double x, double y, double w, double h,
                         double px, double py);
// False for a disabled node, else the point against the node's rectangle.
bool xdraw_node_hit(const xform_stack* stack, const scene_node* node, double px, double py);
// A hit hook for the focus manager; object is null or an xdraw_hit_object. Without an object, or
// for a node other than the object's, the plain node_contains.
bool xdraw_default_hit(void* object, const scene_node* node, double px, double py);

}  // namespace tarn
