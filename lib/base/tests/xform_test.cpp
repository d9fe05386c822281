// Affine transforms: composition order, exact quarter-turn rotations, inversion (including the
// singular case), round trips through the inverse, and results written over an input.
#include "base/xform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace base {
namespace {

struct point {
  double x, y;
};

// The point is passed by value and both coordinates are computed from the same p, so a caller may
// assign the result back to its own variable.
point apply(const xform& m, point p) { return {xform_apply_x(&m, p.x, p.y), xform_apply_y(&m, p.x, p.y)}; }

// Compares with exact equality, not a tolerance, so it suits only results that must be exact or
// that repeat the same arithmetic. Zeros of either sign compare equal.
void expect_record(const xform& got, const xform& want, const char* what) {
  for (uint64_t i = 0; i < 6; ++i) {
    EXPECT_EQ(xform_component(&got, i), xform_component(&want, i)) << what << ", component " << i;
  }
}

TEST(Xform, ComponentsInOrder) {
  const xform m = {1, 2, 3, 4, 5, 6};
  const double want[] = {1, 2, 3, 4, 5, 6, 6, 6};
  // The last two indices, 9 and the largest 64-bit value, lie past the record and must both read
  // f, which is 6 here.
  const uint64_t index[] = {0, 1, 2, 3, 4, 5, 9, ~uint64_t{0}};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(xform_component(&m, index[k]), want[k]) << index[k];
  xform id;
  expect_record(*xform_identity(&id), {1, 0, 0, 1, 0, 0}, "identity");
}

// With ts the scale acts first: (1, 1) becomes (2, 2), then (12, 2). With st the translation acts
// first: (11, 1), then (22, 2).
TEST(Xform, MultiplyAppliesTheRightOperandFirst) {
  xform t, s, ts, st;
  xform_translate(&t, 10, 0);
  xform_scale(&s, 2, 2);
  xform_multiply(&ts, &t, &s);
  xform_multiply(&st, &s, &t);
  const point a = apply(ts, {1, 1});
  const point b = apply(st, {1, 1});
  EXPECT_EQ(a.x, 12);
  EXPECT_EQ(a.y, 2);
  EXPECT_EQ(b.x, 22);
  EXPECT_EQ(b.y, 2);
}

struct rotation_case {
  double degrees;
  xform want;
};

// Exact comparison rules out a sine or cosine taken from rounded radians, where cos 90 comes out
// near 6e-17. The angles -90 and 450 check that turns outside 0 to 360 give the records of 270 and
// 90.
TEST(Xform, QuarterTurnRotationsAreExact) {
  const rotation_case cases[] = {
      {0, {1, 0, 0, 1, 0, 0}},     {90, {0, 1, -1, 0, 0, 0}},   {180, {-1, 0, 0, -1, 0, 0}},
      {270, {0, -1, 1, 0, 0, 0}},  {-90, {0, -1, 1, 0, 0, 0}},  {450, {0, 1, -1, 0, 0, 0}},
  };
  for (const rotation_case& c : cases) {
    xform r;
    xform_rotate(&r, c.degrees);
    expect_record(r, c.want, "rotation");
  }
  xform r;
  xform_rotate(&r, 90);
  const point p = apply(r, {1, 0});  // clockwise on a y-down screen: +x turns to +y
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 1);
}

// The point (6, 5) lies one unit along x from the pivot, so a quarter turn must put it one unit
// along y, at (5, 6).
TEST(Xform, RotateAboutKeepsThePivot) {
  xform r;
  xform_rotate_about(&r, 90, 5, 5);
  const point fixed = apply(r, {5, 5});
  const point moved = apply(r, {6, 5});
  EXPECT_EQ(fixed.x, 5);
  EXPECT_EQ(fixed.y, 5);
  EXPECT_EQ(moved.x, 5);
  EXPECT_EQ(moved.y, 6);
}

TEST(Xform, InvertTranslationAndSingularRecords) {
  xform t, inv;
  // Neither valid answer is 7, so a flag that was not written would show.
  uint8_t ok = 7;
  xform_translate(&t, 3, 4);
  xform_invert(&inv, &t, &ok);
  EXPECT_EQ(ok, 1);
  expect_record(inv, {1, 0, 0, 1, -3, -4}, "inverse translation");

  // A zero linear part, dependent axes (1 * 4 - 2 * 2 = 0) and a NaN determinant, which an
  // equality test with zero does not catch.
  const xform singular[] = {{0, 0, 0, 0, 3, 4}, {1, 2, 2, 4, 5, 6}, {NAN, 0, 0, 1, 0, 0}};
  for (const xform& m : singular) {
    // The nines show that the identity is really stored on failure and the record is not left as
    // it was.
    xform out = {9, 9, 9, 9, 9, 9};
    ok = 7;
    xform_invert(&out, &m, &ok);
    EXPECT_EQ(ok, 0);
    expect_record(out, {1, 0, 0, 1, 0, 0}, "singular gives identity");
  }
  const xform m = {2, 1, 1, 3, 0, 0};
  EXPECT_EQ(xform_determinant(&m), 5);
}

// Random compositions of the constructors, their inverse, and the point round trip.
TEST(Xform, InverseRoundTripsRandomTransforms) {
  std::mt19937_64 rng(0x7f0a11);
  // Scales stay at 0.05 or more in size, which keeps the determinant at about 0.0025 or more and
  // the error bounds below reachable.
  std::uniform_real_distribution<double> coord(-500, 500), angle(-720, 720), scale(0.05, 20);
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    xform t, r, s, m;
    xform_translate(&t, coord(rng), coord(rng));
    xform_rotate(&r, angle(rng));
    // Odd rounds mirror the x axis, so negative determinants are covered too.
    xform_scale(&s, scale(rng) * ((i & 1) ? -1 : 1), scale(rng));
    xform_multiply(&m, &t, &r);
    // Scales first, then rotates, then translates; the product is also written over its own left
    // operand.
    xform_multiply(&m, &m, &s);
    xform inv, both;
    uint8_t ok = 0;
    xform_invert(&inv, &m, &ok);
    ASSERT_EQ(ok, 1);
    xform_multiply(&both, &inv, &m);
    const point p = {coord(rng), coord(rng)};
    const point q = apply(inv, apply(m, p));
    const double err = std::max(std::fabs(q.x - p.x), std::fabs(q.y - p.y));
    worst = std::max(worst, err);
    ASSERT_LT(err, 1e-9) << i;
    const xform id = {1, 0, 0, 1, 0, 0};
    // Only the linear part is held to 1e-12. The translation is checked through the point round
    // trip, with its looser bound.
    for (uint64_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(xform_component(&both, k), xform_component(&id, k), 1e-12) << i;
    }
  }
  std::printf("worst inverse round trip error %.3g\n", worst);
}

TEST(Xform, ResultsMayOverwriteAnInput) {
  // These values expose a component stored too early: the product's a is 3, and using it in place
  // of 2 when computing c would give 3.5 instead of 2.
  const xform m = {2, 1, -1, 3, 4, 5};
  const xform n = {0.5, -2, 1.5, 1, -3, 7};
  xform want;
  xform_multiply(&want, &m, &n);

  xform left = m;
  xform_multiply(&left, &left, &n);
  expect_record(left, want, "out is m");
  xform right = n;
  xform_multiply(&right, &m, &right);
  expect_record(right, want, "out is n");
  xform square = m, square_want;
  xform_multiply(&square_want, &m, &m);
  xform_multiply(&square, &square, &square);
  expect_record(square, square_want, "out is both");

  // The determinant is 2 * 3 - 1 * -1 = 7, so the inverse exists and the in-place result can be
  // compared with it exactly.
  xform inv_want, inv = m;
  uint8_t ok = 0;
  xform_invert(&inv_want, &m, &ok);
  xform_invert(&inv, &inv, &ok);
  EXPECT_EQ(ok, 1);
  expect_record(inv, inv_want, "inverse in place");
}

}  // namespace
}  // namespace base
