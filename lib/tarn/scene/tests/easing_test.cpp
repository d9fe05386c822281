/*
 * Checks the easing curves and the colour mixes against results worked out here by other means: a
 * bisected Bezier, a numerically integrated spring and an OKLab conversion with its own matrix
 * inverses. A curve test fills an `anim_easing` by an init, preset or tween call, may then
 * override its kind and parameters, and evaluates it with `anim_ease`. Tolerances are used where
 * two calculations are compared, while clamping and step levels must match exactly. The OKLab
 * reference is itself held to known colours before the mixes are judged by it.
 */
#include "tarn/scene/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace tarn {
namespace {

// Independent Bezier reference: x(s) = a s^3 + b s^2 + c s in power form, solved by bisection to
// an interval of 1e-14 (x is monotone for control x values in [0, 1]), then y at that s.
double reference_bezier(double x1, double y1, double x2, double y2, double t) {
  // One coordinate of a cubic Bezier from 0 to 1 with control values p1 and p2. Since a = 1 - c -
  // b, it ends at exactly 1 up to rounding: 0.42 and 1 give c = 1.26, b = 0.48, a = -0.74.
  const auto poly = [](double p1, double p2, double s) {
    const double c = 3 * p1, b = 3 * (p2 - p1) - c, a = 1 - c - b;
    return ((a * s + b) * s + c) * s;
  };
  // [lo, hi] always brackets the wanted s. Each round halves it, so 47 rounds get below 1e-14,
  // which is still wide compared with the spacing of doubles near 1, and the loop ends.
  double lo = 0, hi = 1;
  while (hi - lo > 1e-14) {
    const double mid = lo + (hi - lo) / 2;
    (poly(x1, x2, mid) < t ? lo : hi) = mid;
  }
  return poly(y1, y2, (lo + hi) / 2);
}

TEST(easing, bezier_presets_match_a_root_solve) {
  struct row {
    const char* name;
    int64_t preset;
    double x1, y1, x2, y2;  // the CSS definitions
  } rows[] = {{"ease-in", 1, 0.42, 0, 1, 1},
              {"ease-out", 2, 0, 0, 0.58, 1},
              {"ease-in-out", 3, 0.42, 0, 0.58, 1}};
  for (const row& r : rows) {
    anim_easing e;
    anim_easing_preset(&e, r.preset);
    EXPECT_EQ(e.kind, r.preset) << r.name;
    double worst = 0;
    int checked = 0;
    for (int i = 0; i <= 10000; ++i, ++checked) {
      const double t = i / 10000.0;
      worst = std::max(worst, std::fabs(anim_ease(&e, t) - reference_bezier(r.x1, r.y1, r.x2, r.y2, t)));
    }
    EXPECT_EQ(checked, 10001);
    EXPECT_LT(worst, 1e-8) << r.name;
    // The ends must be exact, not just within 1e-8, so that a finished animation lands on its
    // target value.
    EXPECT_EQ(anim_ease(&e, 0.0), 0.0) << r.name;
    EXPECT_EQ(anim_ease(&e, 1.0), 1.0) << r.name;
  }
}

TEST(easing, tween_curve_rises_fast) {
  anim_easing e;
  anim_easing_tween(&e);
  // The kind is `EASE_OUT`, but the control points are (0, 0) and (0, 1), unlike the ease-out
  // preset's (0.58, 1), so the kind alone does not identify the curve. Here x = s^3 and y = 3s^2 -
  // 2s^3; t = 0.5 gives s of about 0.794 and y of about 0.89.
  EXPECT_EQ(e.kind, EASE_OUT);
  EXPECT_GT(anim_ease(&e, 0.5), 0.85);
  for (int i = 1; i < 100; ++i) {
    const double t = i / 100.0;
    EXPECT_NEAR(anim_ease(&e, t), reference_bezier(0, 0, 0, 1, t), 1e-8) << t;
  }
}

TEST(easing, every_kind_clamps_its_input) {
  anim_easing curves[7];
  anim_easing_init(&curves[0]);
  for (int p = 1; p <= 3; ++p) anim_easing_preset(&curves[p], p);
  anim_easing_tween(&curves[4]);
  anim_easing_init(&curves[5]);
  curves[5].kind = EASE_STEPS;
  curves[5].steps = 5;
  anim_easing_init(&curves[6]);
  curves[6].kind = EASE_SPRING;
  for (const anim_easing& e : curves) {
    EXPECT_EQ(anim_ease(&e, -0.5), anim_ease(&e, 0.0)) << e.kind;
    // Compared with the curve's own value at 1 instead of the number 1, because a spring need not
    // have settled by then: the default one is still about 0.002 above it.
    EXPECT_EQ(anim_ease(&e, 2.0), anim_ease(&e, 1.0)) << e.kind;
  }
}

// The clamp passes NaN on, as std::clamp does: a linear or stepped curve hands it back.
TEST(Easing, NanTimeComesOutOfTheLinearAndSteppedCurvesNan) {
  anim_easing curves[2];
  anim_easing_init(&curves[0]);
  anim_easing_init(&curves[1]);
  curves[1].kind = EASE_STEPS;
  curves[1].steps = 5;
  for (const anim_easing& e : curves) EXPECT_TRUE(std::isnan(anim_ease(&e, std::nan("")))) << e.kind;
}

TEST(easing, steps_hold_each_level) {
  // The level is floor(t * steps) / steps: with 4 steps, 0.99 gives floor(3.96) / 4 = 0.75 and
  // 0.2499 gives 0. The last level, 1, is reached only at t = 1.
  struct row {
    int64_t steps;
    double t, want;
  } rows[] = {{4, 0.99, 0.75}, {4, 1.0, 1.0}, {4, 0.25, 0.25}, {4, 0.2499, 0.0}, {3, 0.5, 1.0 / 3},
              // Fewer than one step counts as one.
              {0, 0.5, 0.0}, {0, 1.0, 1.0}, {-7, 0.99, 0.0}, {-7, 1.0, 1.0}};
  for (const row& r : rows) {
    anim_easing e;
    anim_easing_init(&e);
    e.kind = EASE_STEPS;
    e.steps = r.steps;
    EXPECT_EQ(anim_ease(&e, r.t), r.want) << r.steps << " at " << r.t;
  }
}

// m x'' + c x' + k x = k from rest at 0: the step response the spring kind gives. Classical
// RK4 with 2^-17 steps over [0, 1]; the samples are on the step grid.
constexpr int SPRING_SAMPLES = 8;
// Each time is a multiple of 1/16, so it is an exact double and falls on a whole step, the first
// on step 8192. They must stay in ascending order, because `spring_rk4` looks for one at a time.
constexpr double SPRING_TIMES[SPRING_SAMPLES] = {0.0625, 0.125, 0.25, 0.375, 0.5, 0.75, 0.875, 1.0};

void spring_rk4(double m, double k, double c, double out[SPRING_SAMPLES]) {
  const int n = 1 << 17;
  const double h = 1.0 / n;
  double x = 0, v = 0;
  // The spring pulls toward 1, so the acceleration is zero only at rest on the target.
  const auto acc = [&](double px, double pv) { return (k * (1 - px) - c * pv) / m; };
  int next = 0;
  for (int i = 1; i <= n && next < SPRING_SAMPLES; ++i) {
    const double k1x = v, k1v = acc(x, v);
    const double k2x = v + h / 2 * k1v, k2v = acc(x + h / 2 * k1x, v + h / 2 * k1v);
    const double k3x = v + h / 2 * k2v, k3v = acc(x + h / 2 * k2x, v + h / 2 * k2v);
    const double k4x = v + h * k3v, k4v = acc(x + h * k3x, v + h * k3v);
    // Position and velocity move together, after all four slopes have been taken from the old
    // pair. Updating x any earlier would feed a half-advanced state into the velocity slopes.
    x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
    v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    // Exact equality is sound because h is a power of two and i * h has no rounding. The loop
    // condition on `next` keeps this from reading past the last sample time.
    if (i * h == SPRING_TIMES[next]) out[next++] = x;
  }
}

TEST(easing, spring_follows_its_differential_equation) {
  // Zeta is damping / (2 * sqrt(m * k)): 10 / 20 = 0.5 for the defaults and 20 / (2 * sqrt(100)) =
  // 1 for the heavy row. The solution has a different form below, at and above 1, and the 19.99
  // and 20.01 rows check that the forms meet.
  struct row {
    const char* name;
    double mass, stiffness, damping;  // as stored
    double m, k;                      // as the spring counts them
  } rows[] = {
      {"defaults, zeta 0.5", 1, 100, 10, 1, 100},
      {"light, zeta 0.1", 2, 50, 2, 2, 50},
      {"just under critical", 1, 100, 19.99, 1, 100},
      {"just over critical", 1, 100, 20.01, 1, 100},
      {"over-damped, zeta 2", 1, 100, 40, 1, 100},
      {"exactly critical", 1, 100, 20, 1, 100},
      {"exactly critical, heavy", 4, 25, 20, 4, 25},
      {"zero mass counts as 1", 0, 100, 10, 1, 100},
      {"negative stiffness counts as 1", 1, -3, 0.5, 1, 1},
  };
  for (const row& r : rows) {
    anim_easing e;
    anim_easing_init(&e);
    e.kind = EASE_SPRING;
    e.mass = r.mass;
    e.stiffness = r.stiffness;
    e.damping = r.damping;
    double want[SPRING_SAMPLES] = {};
    // The reference gets the mass and stiffness the spring should use after replacing values that
    // are not positive, but the damping as stored.
    spring_rk4(r.m, r.k, r.damping, want);
    for (int i = 0; i < SPRING_SAMPLES; ++i) {
      const double t = SPRING_TIMES[i];
      EXPECT_NEAR(anim_ease(&e, t), want[i], 1e-9) << r.name << " at " << t;
    }
  }
}

TEST(easing, default_spring_overshoots_uncut) {
  anim_easing e;
  anim_easing_init(&e);
  e.kind = EASE_SPRING;
  double top = 0;
  // The peak comes at t of about 0.36, well inside the sampled range. A curve cut off at 1 would
  // fail.
  for (int i = 0; i <= 100; ++i) top = std::max(top, anim_ease(&e, i / 100.0));
  EXPECT_GT(top, 1.1);  // zeta 0.5 peaks about 16% over
}

TEST(colour_mix, premultiplied_mix) {
  // Colours are weighted by alpha, mixed, then divided by the mixed alpha. In the last row alphas
  // 128 and 255 average 191.5, rounded to C0, and red is 64 / 191.5 of full, 55. When the mixed
  // alpha is 0 the whole word is 0, whatever colour the ends held.
  struct row {
    uint32_t a, b;
    double t;
    uint32_t want;
  } rows[] = {
      {0x00000000, 0xFFFF0000, 0.5, 0x80FF0000},  // the transparent end adds no black
      {0x00000000, 0x00FFFFFF, 0.0, 0},
      {0x00000000, 0x00FFFFFF, 0.3, 0},
      {0x00123456, 0x00FFFFFF, 1.0, 0},
      {0xFF000000, 0xFFFFFFFF, 0.5, 0xFF808080},
      {0xFF102030, 0xFFF0E0D0, 0.0, 0xFF102030},
      {0xFF102030, 0xFFF0E0D0, 1.0, 0xFFF0E0D0},
      {0xFF102030, 0xFFF0E0D0, -1.0, 0xFF102030},
      {0xFF102030, 0xFFF0E0D0, 7.0, 0xFFF0E0D0},
      // Half-transparent red over opaque blue at 0.5: alpha 0.75, red 0.25 / 0.75 of the mix.
      {0x80FF0000, 0xFF0000FF, 0.5, 0xC05500AA},
  };
  for (const row& r : rows) {
    EXPECT_EQ(anim_lerp_argb(r.a, r.b, r.t), r.want)
        << std::hex << r.a << " " << r.b << " at " << r.t;
  }
}

// OKLab as published: linear sRGB to LMS (M1), cube roots, then to L, a, b (M2). The way back
// inverts both matrices numerically here rather than taking the published inverses.
struct oklab_reference {
  double m1[3][3] = {{0.4122214708, 0.5363325363, 0.0514459929},
                     {0.2119034982, 0.6806995451, 0.1073969566},
                     {0.0883024619, 0.2817188376, 0.6299787005}};
  double m2[3][3] = {{0.2104542553, 0.7936177850, -0.0040720468},
                     {1.9779984951, -2.4285922050, 0.4505937099},
                     {0.0259040371, 0.7827717662, -0.8086757660}};
  double m1_inv[3][3], m2_inv[3][3];

  // The inverses have to exist before `rgb_of` is called. m1 and m2 already hold their values
  // here, since member initialisers run before the constructor's body.
  oklab_reference() {
    invert(m1, m1_inv);
    invert(m2, m2_inv);
  }

  static void invert(const double m[3][3], double out[3][3]) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Wrapping the indices round modulo 3 gives each cofactor its sign without a separate
        // factor. Rows follow j and columns follow i, which also does the transpose an inverse
        // needs.
        const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
        out[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
      }
    }
  }

  // `in` and `out` must be different arrays, because each output is written while later ones still
  // read all of `in`.
  static void apply(const double m[3][3], const double in[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
  }

  void lab_of(uint32_t word, double lab[3]) const {
    double rgb[3], lms[3];
    for (int i = 0; i < 3; ++i) {
      // Takes red, green and blue from the top down and ignores the alpha byte.
      const double c = ((word >> (16 - 8 * i)) & 0xFF) / 255.0;
      rgb[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    apply(m1, rgb, lms);
    for (double& v : lms) v = std::cbrt(v);
    apply(m2, lms, lab);
  }

  void rgb_of(const double lab[3], double rgb[3]) const {
    double lms[3];
    apply(m2_inv, lab, lms);
    for (double& v : lms) v = v * v * v;
    apply(m1_inv, lms, rgb);
    for (int i = 0; i < 3; ++i) {
      const double c = rgb[i];
      // A mix can leave the sRGB range. Negative values take the linear branch, so `pow` never
      // sees one, and `byte` later clamps the result.
      rgb[i] = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    }
  }

  static int byte(double c) {
    return static_cast<int>(std::fmin(255, std::fmax(0, std::floor(c * 255 + 0.5))));
  }
};

TEST(colour_mix, reference_oklab_matches_published_values) {
  const oklab_reference ref;
  double lab[3];
  ref.lab_of(0xFFFFFF, lab);
  EXPECT_NEAR(lab[0], 1.0, 1e-4);
  EXPECT_NEAR(lab[1], 0.0, 1e-4);
  EXPECT_NEAR(lab[2], 0.0, 1e-4);
  ref.lab_of(0xFF0000, lab);  // sRGB red: oklab(0.62796 0.22486 0.12585)
  EXPECT_NEAR(lab[0], 0.62796, 1e-4);
  EXPECT_NEAR(lab[1], 0.22486, 1e-4);
  EXPECT_NEAR(lab[2], 0.12585, 1e-4);
}

TEST(colour_mix, oklab_mix_of_opaque_colours_matches_the_reference) {
  const oklab_reference ref;
  std::mt19937 rng(1150);
  std::uniform_int_distribution<uint32_t> word(0, 0xFFFFFF);
  int checked = 0;
  for (int pair = 0; pair < 3000; ++pair) {
    // Both ends are opaque, so alpha weighting plays no part and the reference can mix plain L, a
    // and b.
    const uint32_t a = 0xFF000000 | word(rng), b = 0xFF000000 | word(rng);
    for (double t : {0.0, 0.2, 0.5, 0.7, 1.0}) {
      double la[3], lb[3], mix[3], rgb[3];
      ref.lab_of(a, la);
      ref.lab_of(b, lb);
      for (int i = 0; i < 3; ++i) mix[i] = la[i] + (lb[i] - la[i]) * t;
      ref.rgb_of(mix, rgb);
      const uint32_t got = anim_lerp_oklab(a, b, t);
      ASSERT_EQ(got >> 24, 0xFFu);
      for (int i = 0; i < 3; ++i) {
        const int g = static_cast<int>((got >> (16 - 8 * i)) & 0xFF);
        // One level of slack per channel allows for values that lie near a rounding boundary.
        ASSERT_NEAR(g, oklab_reference::byte(rgb[i]), 1) << std::hex << a << " " << b << " at " << t;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 15000);
}

TEST(colour_mix, oklab_ends_come_back_and_alpha_mixes_straight) {
  const uint32_t ends[][2] = {{0xFF000000, 0xFFFFFFFF}, {0xFF3366CC, 0xFFCC6633}, {0xFF00FF00, 0xFFFF00FF}};
  for (const auto& e : ends) {
    for (int k = 0; k < 2; ++k) {
      const uint32_t got = anim_lerp_oklab(e[0], e[1], static_cast<double>(k));
      for (int shift = 0; shift <= 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((e[k] >> shift) & 0xFF), 1)
            << std::hex << e[0] << " " << e[1];
      }
    }
  }
  // Alpha is mixed linearly: 64 and 192 give 128, 0x80. The next check, at t = -3, is clamped to
  // the first end.
  EXPECT_EQ(anim_lerp_oklab(0x40FFFFFF, 0xC0FFFFFF, 0.5) >> 24, 0x80u);
  EXPECT_EQ(anim_lerp_oklab(0x40FFFFFF, 0xC0FFFFFF, -3) >> 24, 0x40u);
}

}  // namespace
}  // namespace tarn
