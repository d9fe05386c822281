// Transform stack: composition order, the scaling and rotation pivots, the quarter-turn picture.
#include "tarn/scene/xform_stack.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Checks one point through the composed top of the stack, not single slots. The 1e-9 tolerance
// absorbs the rounding that sines and cosines leave, and the case name goes into the failure text
// because every case fails on the same two lines.
void expect_maps(const xform_stack& s, double x, double y, double wx, double wy, const char* what) {
  base::xform m;
  xdraw_stack_top(&m, &s);
  EXPECT_NEAR(base::xform_apply_x(&m, x, y), wx, 1e-9) << what;
  EXPECT_NEAR(base::xform_apply_y(&m, x, y), wy, 1e-9) << what;
}

TEST(XformStack, FreshStackIsTheIdentityAtDepthOne) {
  xform_stack s;
  xdraw_stack_init(&s);
  EXPECT_EQ(s.depth, 1);
  expect_maps(s, 3.5, -7, 3.5, -7, "identity");
}

TEST(XformStack, LastAppendedAppliesFirst) {
  // The order shows in the numbers: translate then scale gives 1 * 2 + 10 = 12, while scale then
  // translate gives (1 + 10) * 2 = 22.
  struct tcase { const char* name; void (*build)(xform_stack*); double x, y, wx, wy; } cases[] = {
      {"translate then rotate 90", [](xform_stack* s) { xdraw_translate(s, 10, 20); xdraw_rotate(s, 90); }, 1, 0, 10, 21},
      {"translate then scale", [](xform_stack* s) { xdraw_translate(s, 10, 20); xdraw_scale_about(s, 2, 3, 0, 0); },
       1, 1, 12, 23},
      {"scale then translate", [](xform_stack* s) { xdraw_scale_about(s, 2, 3, 0, 0); xdraw_translate(s, 10, 20); },
       1, 1, 22, 63},
      {"scale about (5, 5) keeps it", [](xform_stack* s) { xdraw_scale_about(s, 2, 2, 5, 5); }, 5, 5, 5, 5},
      {"scale about (5, 5) moves (6, 5)", [](xform_stack* s) { xdraw_scale_about(s, 2, 2, 5, 5); }, 6, 5, 7, 5},
      {"rotate about a point keeps it", [](xform_stack* s) { xdraw_rotate_about(s, 37, 4, 9); }, 4, 9, 4, 9},
      {"rotate about (1, 1) by 90", [](xform_stack* s) { xdraw_rotate_about(s, 90, 1, 1); }, 2, 1, 1, 2},
  };
  for (const tcase& c : cases) {
    xform_stack s;
    xdraw_stack_init(&s);
    c.build(&s);
    expect_maps(s, c.x, c.y, c.wx, c.wy, c.name);
  }
}

TEST(XformStack, ConcatMayTakeTheCurrentTransformItself) {
  xform_stack s;
  xdraw_stack_init(&s);
  xdraw_translate(&s, 3, 4);
  // Source and destination are the same matrix here, so a product written back element by element
  // while still being read would miss (6, 8).
  xdraw_concat(&s, &s.slot[0]);
  expect_maps(s, 0, 0, 6, 8, "doubled translation");
}

TEST(XformStack, QuarterTurnedPicture) {
  // A 4 x 2 picture turned once into (100, 50, 20, 40).
  const double iw = 4, ih = 2, x = 100, y = 50, w = 20, h = 40;
  xform_stack s;
  xdraw_stack_init(&s);
  xdraw_translate(&s, x, y);
  // The quarter turn swaps the sides, so the width is divided by the picture's height: 20 / 2 = 10
  // and 40 / 4 = 10. Corner (4, 2) turns to (-2, 4), shifts to (0, 4), scales to (0, 40) and lands
  // on (100, 90).
  xdraw_scale_about(&s, w / ih, h / iw, 0, 0);
  xdraw_translate(&s, ih, 0);
  xdraw_rotate(&s, 90);
  expect_maps(s, 0, 0, 120, 50, "corner (0, 0)");
  expect_maps(s, 4, 2, 100, 90, "corner (4, 2)");
}

}  // namespace
}  // namespace tarn
