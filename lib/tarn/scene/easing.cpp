// Easing curves and colour interpolation. The Bezier solve tries a few Newton steps from s = t and
// falls back to a fixed 40-step bisection when Newton meets a flat slope or does not converge, so
// every curve with control x values in [0, 1] gets an answer within 2^-40.
#include "tarn/scene/easing.h"

#include <algorithm>

#include "base/math.h"

namespace tarn {
namespace {

// Bounds the Newton loop in bezier_solve; running out of steps is not a failure, since bisection
// then takes over.
constexpr int NEWTON_STEPS = 8;
constexpr int BISECTION_STEPS = 40;
// Measured on the curve's x against t, not on s, so a steep stretch of the curve gives a more
// exact s than a flat one.
constexpr double NEWTON_TOLERANCE = 1e-9;
constexpr double FLAT_SLOPE = 1e-6;
// Damping ratios this close to 1 take the critical formula: the under- and over-damped ones
// divide by a frequency that vanishes there.
constexpr double CRITICAL_LOW = 0.999999, CRITICAL_HIGH = 1.000001;

// One coordinate of the cubic at s. The end points are 0 and 1, so the u^3 term vanishes and the
// s^3 term has factor 1. It serves both axes: bezier_solve passes the x controls, anim_ease the y
// controls.
double bezier(double p1, double p2, double s) {
  const double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// Derivative of bezier by s, the divisor of the Newton step. It is zero at s = 0 when p1 is 0 and
// at s = 1 when p2 is 1.
double bezier_slope(double p1, double p2, double s) {
  const double u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// The s with B(x1, x2, s) = t.
double bezier_solve(double x1, double x2, double t) {
  // The curve is pinned at both ends, so these answers are exact and the solver never starts on an
  // end, where the slope may be zero.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  double s = t;
  for (int i = 0; i < NEWTON_STEPS; ++i) {
    const double e = bezier(x1, x2, s) - t;
    if (base::math_abs(e) < NEWTON_TOLERANCE) return s;
    const double d = bezier_slope(x1, x2, s);
    // Leaves before the division below, which would throw s far away or divide by zero.
    if (base::math_abs(d) < FLAT_SLOPE) break;
    // A step can leave the curve: with x1 = x2 = 0 and t = 0.1 the first one goes from 0.1 to 3.4
    // and is held at 1, from where the next goes to 0.7.
    s = std::clamp(s - e / d, 0.0, 1.0);
  }
  // Starts again from the whole interval and ignores where Newton stopped. Halving needs x to rise
  // with s, which control x values in [0, 1] guarantee.
  double lo = 0, hi = 1, mid = 0;
  for (int i = 0; i < BISECTION_STEPS; ++i) {
    mid = (lo + hi) / 2;
    if (t > bezier(x1, x2, mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return mid;
}

// Position of a damped spring released at rest from 0 and pulled toward 1. All three branches give
// 0 at t = 0. With the defaults 1, 100, 10, w is 10 and zeta 0.5, and the value at t = 1 is about
// 1.002 rather than exactly 1.
double spring(const anim_easing* e, double t) {
  // Mass and stiffness that are not positive become 1, which keeps the roots real and the divisors
  // above zero.
  const double m = e->mass <= 0 ? 1 : e->mass;
  const double k = e->stiffness <= 0 ? 1 : e->stiffness;
  const double c = e->damping;
  const double w = base::math_sqrt(k / m);
  const double zeta = c / (2 * base::math_sqrt(k * m));
  if (zeta < CRITICAL_LOW) {
    const double wd = w * base::math_sqrt(1 - zeta * zeta);
    return 1 - base::math_exp(-zeta * w * t) *
                   (base::math_cos(wd * t) + (zeta * w / wd) * base::math_sin(wd * t));
  }
  if (zeta <= CRITICAL_HIGH) return 1 - base::math_exp(-w * t) * (1 + w * t);
  // Above critical damping the motion is a sum of two decays. For zeta = 1.25, g is 0.75, r1 is
  // -0.5w and r2 is -2w; their weights 4/3 and -1/3 add up to 1, so the curve starts at 0.
  const double g = base::math_sqrt(zeta * zeta - 1);
  const double r1 = -w * (zeta - g);
  const double r2 = -w * (zeta + g);
  return 1 - ((-r2 / (r1 - r2)) * base::math_exp(r1 * t) + (r1 / (r1 - r2)) * base::math_exp(r2 * t));
}

double channel(uint32_t word, int shift) { return static_cast<double>((word >> shift) & 0xFF) / 255; }

// Rounds to the nearest byte, so a byte read by channel comes back unchanged; 0.5 gives 128.
// Values outside 0..1, which an OKLab mix can produce, saturate.
uint32_t to_byte(double x) {
  const double v = x * 255 + 0.5;
  // Also catches NaN, which has no integer value.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint32_t>(v);
}

uint32_t pack(double a, double r, double g, double b) {
  return to_byte(a) << 24 | to_byte(r) << 16 | to_byte(g) << 8 | to_byte(b);
}

struct lab {
  double l, a, b;
};

// sRGB to linear light. The two thresholds belong together: 0.04045 / 12.92 is about 0.0031308,
// where srgb_encode changes branch.
double srgb_decode(double c) {
  return c <= 0.04045 ? c / 12.92 : base::math_pow((c + 0.055) / 1.055, 2.4);
}

// A negative value takes the linear branch, so the power never sees a negative base; to_byte then
// turns it into 0.
double srgb_encode(double c) {
  return c <= 0.0031308 ? 12.92 * c : 1.055 * base::math_pow(c, 1 / 2.4) - 0.055;
}

// A fractional power of a negative number is NaN, so the sign is taken out first.
double signed_cbrt(double x) {
  if (x == 0) return 0;
  if (x < 0) return -base::math_pow(-x, 1.0 / 3);
  return base::math_pow(x, 1.0 / 3);
}

// Ignores the alpha byte. Channels are decoded first because the matrix works on linear light.
// Each row of the first matrix sums to 1, so white gives l = m = s = 1, and greys end with a and b
// near 0.
lab to_oklab(uint32_t word) {
  const double r = srgb_decode(channel(word, 16));
  const double g = srgb_decode(channel(word, 8));
  const double b = srgb_decode(channel(word, 0));
  const double l = signed_cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = signed_cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = signed_cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

}  // namespace

anim_easing* anim_easing_init(anim_easing* out) {
  *out = anim_easing{EASE_LINEAR, 0, 0, 1, 1, 1, 1.0, 100.0, 10.0};
  return out;
}

// Resets everything first, so steps and the spring fields hold their defaults. The kind is stored
// unchecked, and anim_ease uses the points only when it is not linear, steps or spring.
anim_easing* anim_easing_bezier(anim_easing* out, int32_t kind, double x1, double y1, double x2,
                                double y2) {
  anim_easing_init(out);
  out->kind = kind;
  out->x1 = x1;
  out->y1 = y1;
  out->x2 = x2;
  out->y2 = y2;
  return out;
}

anim_easing* anim_easing_preset(anim_easing* out, int64_t preset) {
  switch (preset) {
    case 1: return anim_easing_bezier(out, EASE_IN, 0.42, 0, 1, 1);
    case 2: return anim_easing_bezier(out, EASE_OUT, 0, 0, 0.58, 1);
    case 3: return anim_easing_bezier(out, EASE_IN_OUT, 0.42, 0, 0.58, 1);
    default: return anim_easing_init(out);
  }
}

// With both x controls at 0, x is s^3 and y is 3s^2 - 2s^3: at t = 0.125, s is 0.5 and the
// progress is already 0.5.
anim_easing* anim_easing_tween(anim_easing* out) { return anim_easing_bezier(out, EASE_OUT, 0, 0, 0, 1); }

double anim_ease(const anim_easing* easing, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (easing->kind) {
    case EASE_LINEAR: return t;
    case EASE_STEPS: {
      // A count below one would divide by zero; one step is the nearest curve that means anything.
      const double n = static_cast<double>(easing->steps < 1 ? 1 : easing->steps);
      // Jumps come at the end of each step: with 4 steps, t = 0.3 gives 0.25, and 1 is reached
      // only at t = 1.
      const double v = base::math_floor(t * n) / n;
      return v > 1 ? 1 : v;
    }
    case EASE_SPRING: return spring(easing, t);
    // Time is the curve's x and progress its y, so s is found from x before y is read.
    default: return bezier(easing->y1, easing->y2, bezier_solve(easing->x1, easing->x2, t));
  }
}

uint32_t anim_lerp_argb(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double aa = channel(a, 24), ab = channel(b, 24);
  const double alpha = aa + (ab - aa) * t;
  // Nothing is visible here, and the division by alpha below would be by zero.
  if (alpha <= 0) return 0;
  double rgb[3];
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    const double ca = channel(a, shift) * aa, cb = channel(b, shift) * ab;
    // Back to straight alpha. Halfway from opaque red to 0x00000000, red is 0.5 and alpha 0.5, so
    // the result is 0x80FF0000, not a darker red.
    rgb[i] = (ca + (cb - ca) * t) / alpha;
  }
  return pack(alpha, rgb[0], rgb[1], rgb[2]);
}

// Colours are not weighted by alpha, so a fully transparent end still pulls the hue toward its
// own, unlike in anim_lerp_argb.
uint32_t anim_lerp_oklab(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const lab p = to_oklab(a), q = to_oklab(b);
  const double L = p.l + (q.l - p.l) * t;
  const double A = p.a + (q.a - p.a) * t;
  const double B = p.b + (q.b - p.b) * t;
  double l = L + 0.3963377774 * A + 0.2158037573 * B;
  double m = L - 0.1055613458 * A - 0.0638541728 * B;
  double s = L - 0.0894841775 * A - 1.2914855480 * B;
  // Cubing keeps the sign and so undoes signed_cbrt; the two matrices around it are the inverses
  // of those in to_oklab, applied in reverse order.
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
  const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
  const double bl = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
  const double aa = channel(a, 24), ab = channel(b, 24);
  return pack(aa + (ab - aa) * t, srgb_encode(r), srgb_encode(g), srgb_encode(bl));
}

}  // namespace tarn
