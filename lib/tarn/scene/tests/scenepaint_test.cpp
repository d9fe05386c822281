/*
 * Checks three helpers of the paint context: scaling a length by the UI scale, resolving a colour
 * reference to 24-bit RGB, and calling the paint hook. The fixture gives the context a theme and a
 * null painter, so the tests compare returned values, not pixels. The scaling test changes the
 * scale on the theme after the context is set up, and the context has to see it.
 */
#include "tarn/scene/scenepaint.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

struct paint_context : ::testing::Test {
  theme::scenetheme theme{};
  scenepaint_ctx ctx{};
  void SetUp() override {
    theme::scenetheme_init(&theme, false);
    scenepaint_init(&ctx, &theme, nullptr);
  }
};

TEST_F(paint_context, scaling_rounds_half_up_and_never_reaches_zero) {
  struct row {
    // Scales are in thousandths: 3 at 500 is 1.5 and gives 2, 3 at 1250 is 3.75 and gives 4.
    uint64_t scale, length, want;
  } rows[] = {{1000, 0, 0}, {1000, 1, 1}, {500, 1, 1}, {500, 3, 2}, {1500, 100, 150},
              {2000, 24, 48}, {1250, 3, 4}};
  for (const row& r : rows) {
    theme::scenetheme_set_scale(&theme, r.scale);
    const scaled_length s = scenepaint_scaled(&ctx, r.length);
    EXPECT_EQ(s.whole, r.want) << r.scale << " " << r.length;
    EXPECT_EQ(s.value, static_cast<double>(r.want));
  }
  theme::scenetheme_set_scale(&theme, 1500);
  EXPECT_EQ(scenepaint_scaled_signed(&ctx, -100), -150.0);
  EXPECT_EQ(scenepaint_scaled_signed(&ctx, 100), 150.0);
  EXPECT_EQ(scenepaint_scaled_signed(&ctx, 0), 0.0);
}

TEST_F(paint_context, colours_fall_back_to_the_text_colour) {
  const uint32_t text = theme.palette[theme::SCENE_TEXT] & 0xFFFFFF;
  EXPECT_EQ(scenepaint_colour(&ctx, COLOUR_NONE), text);
  EXPECT_EQ(scenepaint_colour(&ctx, COLOUR_UNSET), text);
  EXPECT_EQ(scenepaint_colour(&ctx, style_colour_rgb(0x123456)), 0x123456u);
  EXPECT_EQ(scenepaint_colour(&ctx, style_colour_palette(3)), theme.palette[3] & 0xFFFFFF);
}

uint64_t counting_hook(void* object, scenepaint_ctx*, scene_node*, uint64_t arg, void*) {
  ++*static_cast<uint64_t*>(object);
  return arg;
}

TEST_F(paint_context, the_hook_runs_only_with_an_object) {
  EXPECT_EQ(scenepaint_hook_call(&ctx, nullptr), 0u);
  uint64_t calls = 0;
  // The object doubles as the hook's counter, so it has to point at a uint64_t.
  ctx.hook_object = &calls;
  ctx.hook = counting_hook;
  ctx.hook_arg = 77;
  EXPECT_EQ(scenepaint_hook_call(&ctx, nullptr), 77u);
  EXPECT_EQ(calls, 1u);
}

}  // namespace
}  // namespace tarn
