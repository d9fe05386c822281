// Affine transform operations. Composition and inversion build the result in a local record and
// store it last, so `out` may be the same record as an input.
#include "base/xform.h"

#include "base/math.h"

namespace base {

xform* xform_identity(xform* m) {
  *m = {1, 0, 0, 1, 0, 0};
  return m;
}

double xform_component(const xform* m, uint64_t i) {
  switch (i) {
    case 0: return m->a;
    case 1: return m->b;
    case 2: return m->c;
    case 3: return m->d;
    case 4: return m->e;
    default: return m->f;
  }
}

double xform_apply_x(const xform* m, double x, double y) { return m->a * x + m->c * y + m->e; }
double xform_apply_y(const xform* m, double x, double y) { return m->b * x + m->d * y + m->f; }

xform* xform_translate(xform* out, double tx, double ty) {
  *out = {1, 0, 0, 1, tx, ty};
  return out;
}

xform* xform_scale(xform* out, double sx, double sy) {
  *out = {sx, 0, 0, sy, 0, 0};
  return out;
}

xform* xform_rotate(xform* out, double degrees) {
  const double cosine = math_cos_deg(degrees);
  // The record uses 0 - sine, which gives plain zero for a zero sine where negation would give -0.
  const double sine = math_sin_deg(degrees);
  *out = {cosine, sine, 0 - sine, cosine, 0, 0};
  return out;
}

xform* xform_multiply(xform* out, const xform* m, const xform* n) {
  // Every component is computed before any is stored, because later ones still read a to d of both
  // operands.
  const xform r = {
      m->a * n->a + m->c * n->b,
      m->b * n->a + m->d * n->b,
      m->a * n->c + m->c * n->d,
      m->b * n->c + m->d * n->d,
      m->a * n->e + m->c * n->f + m->e,
      m->b * n->e + m->d * n->f + m->f,
  };
  *out = r;
  return out;
}

// Read right to left: moves the pivot to the origin, rotates there and moves it back. The
// half-finished product is kept in out, which the second multiply may overwrite.
xform* xform_rotate_about(xform* out, double degrees, double px, double py) {
  xform to_pivot, rotation, from_pivot;
  xform_translate(&to_pivot, px, py);
  xform_rotate(&rotation, degrees);
  xform_translate(&from_pivot, -px, -py);
  xform_multiply(out, &to_pivot, &rotation);
  return xform_multiply(out, out, &from_pivot);
}

// The factor by which areas grow; negative when the transform mirrors.
double xform_determinant(const xform* m) { return m->a * m->d - m->b * m->c; }

xform* xform_invert(xform* out, const xform* m, uint8_t* ok) {
  const double det = xform_determinant(m);
  // NaN compares unequal to everything, so it needs its own test. Only an exact zero counts as
  // singular; a tiny determinant is still divided by.
  if (det == 0 || math_isnan(det)) {
    *ok = 0;
    return xform_identity(out);
  }
  *ok = 1;
  xform r;
  r.a = m->d / det;
  r.b = (0 - m->b) / det;
  r.c = (0 - m->c) / det;
  r.d = m->a / det;
  // The inverse's translation is the old one sent through the inverted linear part and negated, so
  // r.a to r.d must be set first. A pure move by (3, 4) gives (-3, -4).
  r.e = 0 - (r.a * m->e + r.c * m->f);
  r.f = 0 - (r.b * m->e + r.d * m->f);
  *out = r;
  return out;
}

}  // namespace base
