// Transformed primitives: coverage boxes, shapes, images, text and hit tests.
#include "tarn/scene/xdraw.h"

#include "base/math.h"
#include "base/page_alloc.h"
#include "base/xform.h"
#include "tarn/canvas.h"
#include "tarn/gpu.h"
#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/xform_stack.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_outline.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

// Box edges become integers within [0, COORD_LIMIT]: far beyond any canvas, and small enough
// that the box's cell count cannot wrap a 64-bit byte count unnoticed.
constexpr int64_t COORD_LIMIT = INT64_C(1) << 32;

bool finite(double v) { return !base::math_isnan(v) && !base::math_isinf(v); }

int64_t to_coord(double v) { return f64_to_i64_sat(v, 0, COORD_LIMIT); }

base::xform current(const xform_stack* stack) {
  base::xform m;
  return *xdraw_stack_top(&m, stack);
}

struct point {
  double x, y;
};

point apply(const base::xform& m, double x, double y) {
  return {base::xform_apply_x(&m, x, y), base::xform_apply_y(&m, x, y)};
}

// The bounding box of four canvas points; false when one of them is not finite (the NaN-blind
// minimum would otherwise drop it silently).
bool bounds_of(const point (&q)[4], double& x0, double& y0, double& x1, double& y1) {
  for (const point& c : q) {
    if (!finite(c.x) || !finite(c.y)) return false;
  }
  x0 = x1 = q[0].x;
  y0 = y1 = q[0].y;
  for (const point& c : q) {
    x0 = base::math_min_nan_b(c.x, x0);
    y0 = base::math_min_nan_b(c.y, y0);
    x1 = base::math_max_nan_b(c.x, x1);
    y1 = base::math_max_nan_b(c.y, y1);
  }
  return true;
}

// The transformed corners of the local rectangle (x, y, w, h), clockwise from (x, y).
void corners(const base::xform& m, double x, double y, double w, double h, point (&q)[4]) {
  q[0] = apply(m, x, y);
  q[1] = apply(m, x + w, y);
  q[2] = apply(m, x + w, y + h);
  q[3] = apply(m, x, y + h);
}

// The coverage record over the transformed box of four points, cut to the clip.
bool begin_over(xdraw_cov& rec, const painter& p, const point (&q)[4]) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Clipping before the record begins bounds its cell buffer by the clip, however large the shape
  // is. On this return rec has not been touched, so callers leave without ending it.
  if (!bounds_of(q, x0, y0, x1, y1) || !xdraw_clip_box(p, x0, y0, x1, y1)) return false;
  xdraw_cov_begin(&rec, x0, y0, x1, y1);
  // A record that failed to begin owns no cells, so here too the caller may simply return.
  return rec.ok != 0;
}

// Runs once, after the last edge is in. The cells still belong to the caller, who ends the record
// afterwards.
void composite(painter& p, xdraw_cov& rec, uint32_t colour) {
  cov_finish(rec.raster);
  painter_draw_coverage(p, rec.raster, rec.origin_x, rec.origin_y, colour);
}

// Canvas pixels whose centres the image can reach: the transformed box, cut to the clip.
struct pixel_box {
  uint64_t x0, y0, x1, y1;
};

bool image_box(const painter& p, const base::xform& m, double x, double y, double w, double h,
               pixel_box& out) {
  point q[4];
  corners(m, x, y, w, h, q);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!bounds_of(q, x0, y0, x1, y1) || !xdraw_clip_box(p, x0, y0, x1, y1)) return false;
  // The dereference relies on xdraw_clip_box having already refused a painter without a canvas.
  const canvas& c = *painter_canvas(p);
  out.x0 = static_cast<uint64_t>(to_coord(base::math_floor(x0)));
  out.y0 = static_cast<uint64_t>(to_coord(base::math_floor(y0)));
  // The ends are exclusive: a box from 2.3 to 5.6 becomes 2 to 7, which is pixels 2 through 6.
  // They are then cut to the canvas size, since the pixel loop does no bounds check of its own.
  out.x1 = static_cast<uint64_t>(to_coord(base::math_ceil(x1) + 1));
  out.y1 = static_cast<uint64_t>(to_coord(base::math_ceil(y1) + 1));
  if (out.x1 > c.width) out.x1 = c.width;
  if (out.y1 > c.height) out.y1 = c.height;
  return out.x0 < out.x1 && out.y0 < out.y1;
}

struct image_mapping {
  base::xform inverse;
  double su, sv;  // image-space length of one canvas pixel along each image axis
};

// Walks canvas pixels and maps each centre back into the image's local space, so a rotated or
// enlarged image leaves no holes. The inverse and both lengths in map must be ready, with su and
// sv above zero.
void image_pixels(canvas& c, const image_view& image, uint64_t tint, const image_mapping& map,
                  double x, double y, double w, double h, double opacity, const pixel_box& box) {
  const base::xform& n = map.inverse;
  // Reciprocals taken once: the loop below runs for every pixel of the box.
  const double per_su = 1.0 / map.su, per_sv = 1.0 / map.sv;
  const double to_sx = static_cast<double>(image_view_width(image)) / w;
  const double to_sy = static_cast<double>(image_view_height(image)) / h;
  const uint32_t tint_colour = static_cast<uint32_t>(tint & 0xFFFFFF) | 0xFF000000u;
  // Zero in the low 32 bits means the image keeps its own colours. A black tint therefore needs a
  // nonzero top byte, as in 0xFF000000; that byte only switches the tint on and does not change
  // the opacity.
  const bool tinted = (tint & 0xFFFFFFFFu) != 0;
  for (uint64_t py = box.y0; py < box.y1; ++py) {
    for (uint64_t px = box.x0; px < box.x1; ++px) {
      const double cx = static_cast<double>(px) + 0.5, cy = static_cast<double>(py) + 0.5;
      const double u = base::xform_apply_x(&n, cx, cy), v = base::xform_apply_y(&n, cx, cy);
      // Distance to the nearest image edge in canvas pixels: the pixel is covered by half of
      // itself on the edge and fully one half pixel inside.
      double d = base::math_min_nan_b((u - x) * per_su, (x + w - u) * per_su);
      d = base::math_min_nan_b(d, base::math_min_nan_b((v - y) * per_sv, (y + h - v) * per_sv));
      double cover = d + 0.5;
      if (cover > 1.0) cover = 1.0;
      // Written as a negated comparison so that NaN is skipped along with zero and negative cover.
      if (!(cover > 0.0)) continue;
      // The half is taken off so that pixel centres meet whole sample coordinates: at x = 0 and
      // scale 1, pixel 0 has u = 0.5 and samples at 0.
      const uint32_t s = xdraw_sample(image, (u - x) * to_sx - 0.5, (v - y) * to_sy - 0.5);
      const double alpha = static_cast<double>(s >> 24) / 255.0 * opacity * cover;
      if (!(alpha > 0.0)) continue;
      // The colour goes in with a full alpha byte because image alpha, opacity and edge cover are
      // already multiplied into the separate alpha argument.
      canvas_plot(c, px, py, tinted ? tint_colour : ((s & 0xFFFFFFu) | 0xFF000000u), alpha);
    }
  }
}

}  // namespace

// ---- coverage records ----

void xdraw_cov_begin(xdraw_cov* out, double x0, double y0, double x1, double y1) {
  // Every field gets its empty value before the first return, so a record that fails to begin can
  // still be passed to xdraw_cov_end and to the path calls.
  cov_init(out->raster);
  out->cells = nullptr;
  out->bytes = 0;
  out->origin_x = out->origin_y = 0;
  out->ok = 0;
  // One spare pixel is kept on each side: 10.2 to 20.7 becomes 9 to 22, a width of 13. At the
  // canvas origin the lower edge saturates at 0 instead.
  const int64_t bx0 = to_coord(base::math_floor(x0) - 1), by0 = to_coord(base::math_floor(y0) - 1);
  const int64_t bx1 = to_coord(base::math_ceil(x1) + 1), by1 = to_coord(base::math_ceil(y1) + 1);
  const int64_t w = bx1 - bx0, h = by1 - by0;
  if (w <= 0 || h <= 0) return;
  const uint64_t bytes = cov_buffer_bytes(static_cast<uint64_t>(w), static_cast<uint64_t>(h));
  // UINT64_MAX is treated as a size that cannot be had, and ends in the same failure as a refused
  // allocation.
  void* cells = bytes == UINT64_MAX ? nullptr : base::page_alloc(bytes);
  if (!cells) return;
  out->cells = static_cast<double*>(cells);
  out->bytes = bytes;
  // The raster borrows the cells; the record keeps the pointer and the byte count because it is
  // the one that frees them.
  cov_attach(out->raster, out->cells, bytes);
  if (!cov_reset(out->raster, static_cast<uint64_t>(w), static_cast<uint64_t>(h),
                 static_cast<double>(bx0), static_cast<double>(by0))) {
    // The pages are already owned at this point, so a failed reset has to give them back.
    xdraw_cov_end(out);
    return;
  }
  out->origin_x = bx0;
  out->origin_y = by0;
  out->ok = 1;
}

// The pages are freed with the size they were allocated with. Clearing the pointer makes a second
// call harmless, and resetting the raster stops it from pointing at freed cells.
void xdraw_cov_end(xdraw_cov* rec) {
  if (rec->cells) base::page_free(rec->cells, rec->bytes);
  rec->cells = nullptr;
  rec->bytes = 0;
  rec->ok = 0;
  cov_init(rec->raster);
}

bool xdraw_clip_box(const painter& p, double& x0, double& y0, double& x1, double& y1) {
  const canvas* c = painter_canvas(p);
  if (!c || !finite(x0) || !finite(y0) || !finite(x1) || !finite(y1)) return false;
  const double cx0 = canvas_clip_x0(*c), cy0 = canvas_clip_y0(*c);
  const double cx1 = canvas_clip_x1(*c), cy1 = canvas_clip_y1(*c);
  // A box that only touches the clip edge counts as outside. The caller's four values are changed
  // only when the function returns true.
  if (!(x1 > cx0) || !(x0 < cx1) || !(y1 > cy0) || !(y0 < cy1)) return false;
  // Cutting is exact: the rasterizer carries area left of its box into column 0 and drops rows
  // outside it, and the canvas composites nothing outside the clip.
  x0 = base::math_max_nan_b(x0, cx0);
  y0 = base::math_max_nan_b(y0, cy0);
  x1 = base::math_min_nan_b(x1, cx1);
  y1 = base::math_min_nan_b(y1, cy1);
  return true;
}

void xdraw_line(xdraw_cov* rec, const xform_stack* stack, double x0, double y0, double x1,
                double y1) {
  // A failed record ignores its edges, so a path can be built without checking ok before each
  // piece.
  if (!rec->ok) return;
  const base::xform m = current(stack);
  const point a = apply(m, x0, y0), b = apply(m, x1, y1);
  cov_line(rec->raster, a.x, a.y, b.x, b.y);
}

void xdraw_cubic(xdraw_cov* rec, const xform_stack* stack, double x0, double y0, double x1,
                 double y1, double x2, double y2, double x3, double y3) {
  if (!rec->ok) return;
  const base::xform m = current(stack);
  const point a = apply(m, x0, y0), b = apply(m, x1, y1);
  const point c = apply(m, x2, y2), d = apply(m, x3, y3);
  // Moving the four control points is enough, because an affine map of a Bezier curve is the curve
  // of the mapped points.
  cov_cubic(rec->raster, a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

// ---- shapes ----

void xdraw_fill_quad(painter& p, uint32_t colour, double x1, double y1, double x2, double y2,
                     double x3, double y3, double x4, double y4) {
  // The points are canvas coordinates already; no stack is applied here.
  const point q[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  xdraw_cov rec;
  if (!begin_over(rec, p, q)) return;
  for (uint64_t i = 0; i < 4; ++i) {
    const point& a = q[i];
    // The modulo joins the last corner back to the first, which closes the outline.
    const point& b = q[(i + 1) % 4];
    cov_line(rec.raster, a.x, a.y, b.x, b.y);
  }
  composite(p, rec, colour);
  xdraw_cov_end(&rec);
}

void xdraw_fill_rrect(painter& p, const xform_stack* stack, uint32_t colour, double x, double y,
                      double w, double h, double radius) {
  if (!(w > 0.0) || !(h > 0.0)) return;
  // The radius is capped at half the shorter side, so 30 on a 100 by 20 box becomes 10 and the
  // arcs just meet. A negative radius falls to 0 and takes the plain quad path.
  double r = base::math_min_nan_b(radius, base::math_min_nan_b(w, h) / 2);
  if (!(r > 0.0)) r = 0.0;
  const base::xform m = current(stack);
  point q[4];
  corners(m, x, y, w, h, q);
  if (r == 0.0) {
    // Passes the transformed corners, which is why the quad call takes no stack; applying it again
    // would transform them twice.
    xdraw_fill_quad(p, colour, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
    return;
  }
  xdraw_cov rec;
  if (!begin_over(rec, p, q)) return;
  // The path applies the stack itself, so it gets the local rectangle, while the points in q
  // served only to size the record.
  xdraw_rrect_path(&rec, stack, x, y, w, h, r);
  composite(p, rec, colour);
  xdraw_cov_end(&rec);
}

void xdraw_rrect_path(xdraw_cov* rec, const xform_stack* s, double x, double y, double w,
                      double h, double r) {
  // The path runs round once from the top left arc's end, and each piece starts where the previous
  // one stopped, so the outline closes. k is the length of the control arms. The radius is not
  // checked here: above half a side the straight edges would run backwards, so callers cap it
  // first.
  const double x1 = x + w, y1 = y + h, k = r * XDRAW_KAPPA;
  xdraw_line(rec, s, x + r, y, x1 - r, y);
  xdraw_cubic(rec, s, x1 - r, y, x1 - r + k, y, x1, y + r - k, x1, y + r);
  xdraw_line(rec, s, x1, y + r, x1, y1 - r);
  xdraw_cubic(rec, s, x1, y1 - r, x1, y1 - r + k, x1 - r + k, y1, x1 - r, y1);
  xdraw_line(rec, s, x1 - r, y1, x + r, y1);
  xdraw_cubic(rec, s, x + r, y1, x + r - k, y1, x, y1 - r + k, x, y1 - r);
  xdraw_line(rec, s, x, y1 - r, x, y + r);
  xdraw_cubic(rec, s, x, y + r, x, y + r - k, x + r - k, y, x + r, y);
}

// ---- images ----

uint32_t xdraw_sample(const image_view& image, double sx, double sy) {
  // An image without pixels yields 0, fully transparent, before the sampler is asked for a texel.
  if (image_view_width(image) == 0 || image_view_height(image) == 0) return 0;
  return image_sample_bilinear(image, sx, sy);
}

void xdraw_image_tinted(painter& p, const xform_stack* stack, const image_view& image,
                        uint64_t tint, double x, double y, double w, double h, double opacity) {
  if (!painter_canvas(p) || !image_view_valid(image) || !(w > 0.0) || !(h > 0.0)) return;
  const base::xform m = current(stack);
  image_mapping map;
  uint8_t ok = 0;
  base::xform_invert(&map.inverse, &m, &ok);
  // A transform that flattens the plane has no inverse to map pixels back with, so nothing is
  // drawn.
  if (!ok) return;
  pixel_box box;
  if (!image_box(p, m, x, y, w, h, box)) return;
  canvas& c = *painter_canvas(p);
  if (gpu_context* g = gpu_context_of(c)) {
    // The pixel loop writes canvas memory, so the box is first read back from the GPU and the
    // canvas detached. The nested call then depends on gpu_context_of finding no context, or it
    // would come here again. Attaching afterwards uploads the same box.
    gpu_read_back_detach(g, c, box.x0, box.y0, box.x1, box.y1);
    xdraw_image_tinted(p, stack, image, tint, x, y, w, h, opacity);
    gpu_attach_upload(g, c, box.x0, box.y0, box.x1, box.y1);
    return;
  }
  const base::xform& n = map.inverse;
  // These lengths turn local distances into canvas pixels. At a uniform scale of 2 the inverse has
  // a = 0.5 and c = 0, so su is 0.5 and a point 0.25 units inside an edge lies half a pixel inside
  // it.
  map.su = base::math_sqrt(n.a * n.a + n.c * n.c);
  map.sv = base::math_sqrt(n.b * n.b + n.d * n.d);
  if (!(map.su > 0.0) || !(map.sv > 0.0)) return;
  image_pixels(c, image, tint, map, x, y, w, h, opacity, box);
}

void xdraw_image(painter& p, const xform_stack* stack, const image_view& image, double x,
                 double y, double w, double h, double opacity) {
  xdraw_image_tinted(p, stack, image, 0, x, y, w, h, opacity);
}

// ---- text ----

uint32_t xdraw_utf8_next(const char* text, uint64_t len, uint64_t i, uint64_t& out_length) {
  // A length of 0 comes back only here. Otherwise it is at least 1, so a loop that steps by it
  // keeps moving.
  if (!text || i >= len) {
    out_length = 0;
    return 0;
  }
  auto byte = [&](uint64_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(text[i + k])); };
  const uint32_t b = byte(0);
  if (b >= 0xF0 && i + 3 < len) {
    out_length = 4;
    return ((b << 18) & 0x1FFFFF) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
           (byte(3) & 0x3F);
  }
  if (b >= 0xE0 && i + 2 < len) {
    out_length = 3;
    // The masks strip the marker bits after shifting: E2 82 AC gives 0x2000, 0x080 and 0x2C,
    // together 0x20AC. As in the other branches, the length test keeps the reads within len.
    return ((b << 12) | ((byte(1) << 6) & 0xFFF) | (byte(2) & 0x3F)) & 0xFFFF;
  }
  if (b >= 0xC0 && i + 1 < len) {
    out_length = 2;
    return ((b << 6) & 0x7FF) | (byte(1) & 0x3F);
  }
  // Plain ASCII ends here, and so does a stray continuation byte or a lead byte at the very end,
  // returned as its own value.
  out_length = 1;
  return b;
}

double xdraw_text(painter& p, const xform_stack* stack, uint32_t colour, const char* text,
                  uint64_t n, uint32_t align, double x, double y, double w, double size) {
  ttf_face* face = painter_font(p);
  const base::xform m = current(stack);
  if (n == 0 || !text || !(size > 0.0) || !(w > 0.0) || !ttf_face_loaded(face) ||
      base::xform_determinant(&m) == 0.0) {
    // The starting x is returned when there is nothing to draw, so the caller's position does not
    // move.
    return x;
  }
  const uint64_t k = text_fit_at(p, text, n, size, w);
  if (k == 0) return x;
  const double tw = text_width_at(p, text, k, size);
  // With w = 100 and a text width of 40, centring (1) starts at x + 30 and right alignment (2) at
  // x + 60. Other values start at x.
  const double x0 = align == 1 ? x + (w - tw) / 2 : align == 2 ? x + w - tw : x;
  const double end = x0 + tw;

  const double asc = text_ascent(p, size), desc = text_descent(p, size);
  point q[4];
  // y is the baseline, so the box reaches from the ascent above it to the descent below, with one
  // unit of room on each side.
  corners(m, x0 - 1, y - asc - 1, tw + 2, asc + desc + 2, q);
  xdraw_cov rec;
  // Text outside the clip still returns its end, so a caller placing more text after it gets the
  // same position whether or not it was visible.
  if (!begin_over(rec, p, q)) return end;
  void* scratch = base::page_alloc(XDRAW_OUTLINE_SCRATCH_BYTES);
  if (!scratch) {
    xdraw_cov_end(&rec);
    return end;
  }

  // With the outline reader's flip of font y, this matrix draws each glyph under exactly the
  // linear part of the transform; the translation comes in through each glyph's origin.
  const double s = size / static_cast<double>(ttf_face_units_per_em(face));
  const ttf_font* font = ttf_face_font(face);
  double pen = x0;
  for (uint64_t i = 0; i < k;) {
    uint64_t len = 0;
    const uint32_t cp = xdraw_utf8_next(text, k, i, len);
    // The pen advances in local units along the untransformed baseline and only the glyph's origin
    // is mapped, so spacing follows the transform too.
    const point o = apply(m, pen, y);
    ttf_outline(font, ttf_glyph_index(font, cp), rec.raster, static_cast<uint32_t*>(scratch),
                XDRAW_OUTLINE_SCRATCH_BYTES, 0, o.x, o.y, s, m.a, 0 - m.b, 0 - m.c, m.d, 0, 0);
    double advance = ttf_face_advance_px(face, cp, size);
    // Kerning needs a following character within the k bytes that fit, so the last glyph drawn
    // gets none.
    if (i + len < k) {
      uint64_t next_len = 0;
      advance += ttf_face_kerning_px(face, cp, xdraw_utf8_next(text, k, i + len, next_len), size);
    }
    pen += advance;
    i += len;
  }
  // All glyphs gather in one coverage record and are composited once, after the loop.
  composite(p, rec, colour);
  base::page_free(scratch, XDRAW_OUTLINE_SCRATCH_BYTES);
  xdraw_cov_end(&rec);
  // The end comes from the measured width, not from the pen, so it agrees with the early returns
  // above.
  return end;
}

// ---- hit tests ----

bool xdraw_point_in_rect(const xform_stack* stack, double x, double y, double w, double h,
                         double px, double py) {
  // The point goes back through the inverse and is tested against the upright local rectangle,
  // which makes rotation and skew need no special case. Without an inverse nothing can be hit.
  const base::xform m = current(stack);
  base::xform n;
  uint8_t ok = 0;
  base::xform_invert(&n, &m, &ok);
  if (!ok) return false;
  const double u = base::xform_apply_x(&n, px, py), v = base::xform_apply_y(&n, px, py);
  // Left and top edges belong to the rectangle, right and bottom do not: with x = 10 and w = 5, 10
  // hits and 15 misses. Neighbours sharing an edge are thus not both hit there.
  return u >= x && u < x + w && v >= y && v < y + h;
}

bool xdraw_node_hit(const xform_stack* stack, const scene_node* node, double px, double py) {
  // A disabled node is not hit at any point, so the transform is not even looked at.
  if (node_is_disabled(node)) return false;
  return xdraw_point_in_rect(stack, node->x, node->y, node->w, node->h, px, py);
}

bool xdraw_default_hit(void* object, const scene_node* node, double px, double py) {
  const auto* hit = static_cast<const xdraw_hit_object*>(object);
  // Falls back to the untransformed test when there is no stack or the object is bound to another
  // node. An object whose node is null applies its stack to whichever node is asked about.
  if (!hit || !hit->stack || (hit->node && hit->node != node)) return node_contains(node, px, py);
  return xdraw_node_hit(hit->stack, node, px, py);
}

}  // namespace tarn
