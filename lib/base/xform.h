// The 2-D affine transform: six doubles a, b, c, d, e, f mapping (x, y) to
// (a x + c y + e, b x + d y + f). (a, b) is the image of the x axis, (c, d) of the y axis, (e, f)
// the translation. Records are plain values owned by the caller; each operation writes the record
// it is handed and returns it, and composition and inversion may write over one of their inputs.
#pragma once

#include <cstdint>

namespace base {

struct xform {
  double a, b, c, d, e, f;
};

xform* xform_identity(xform* m);
// a, b, c, d, e for i = 0 .. 4; f for any other i.
double xform_component(const xform* m, uint64_t i);
double xform_apply_x(const xform* m, double x, double y);
double xform_apply_y(const xform* m, double x, double y);

xform* xform_translate(xform* out, double tx, double ty);
xform* xform_scale(xform* out, double sx, double sy);
// With y growing downward a positive angle turns the x axis toward the y axis (clockwise);
// multiples of 90 degrees give exact matrices.
xform* xform_rotate(xform* out, double degrees);
// out = m x n: n applies first, then m.
xform* xform_multiply(xform* out, const xform* m, const xform* n);
// A rotation that keeps (px, py) fixed.
xform* xform_rotate_about(xform* out, double degrees, double px, double py);
double xform_determinant(const xform* m);
// *ok = 1 and the inverse; for a singular or NaN determinant *ok = 0 and the identity.
xform* xform_invert(xform* out, const xform* m, uint8_t* ok);

}  // namespace base
