// The glass-panel control painter end to end, with a test theme at glass level 1 and 2: the
// panel frosts the stripes beneath it through slot 4, renders once and is reused on the next
// frame over the same content; at level 0 it paints its plain box and the glass never runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/glass_panel.h"
#include "tarn/scene/tests/ctl_fixture.h"

namespace tarn {
namespace {

constexpr uint64_t BOX_X = 60, BOX_Y = 20, BOX_W = 220, BOX_H = 80;

struct glass_painter : testing::control_canvas {
  void stripes() {
    const uint32_t colours[] = {0xFF2040E0, 0xFF20C060, 0xFFE0A020, 0xFFF0F0F0};
    for (uint64_t y = 0; y < c.height; ++y)
      for (uint64_t x = 0; x < c.width; ++x) c.pixels[y * c.width + x] = colours[(x / 5) % 4];
  }
  std::vector<uint32_t> frame(int64_t level) {
    theme.metrics.word[theme::SCENE_METRIC_GLASS_LEVEL] = level;
    scene_node node = testing::make_node(NODE_GLASS, BOX_X + 0.4, BOX_Y + 0.6, BOX_W, BOX_H);
    stripes();
    ctl_paint_glass_panel(&ctx, &node);
    return pixels();
  }
  // Largest channel step between neighbours along the middle row of the box's inner part.
  static int roughness(const std::vector<uint32_t>& px, uint64_t width) {
    int worst = 0;
    const uint64_t y = BOX_Y + BOX_H / 2;
    for (uint64_t x = BOX_X + 20; x < BOX_X + BOX_W - 20; ++x)
      for (int ch = 0; ch < 24; ch += 8) {
        const int a = (px[y * width + x] >> ch) & 255, b = (px[y * width + x + 1] >> ch) & 255;
        worst = std::max(worst, std::abs(a - b));
      }
    return worst;
  }
  static uint64_t colours_in_row(const std::vector<uint32_t>& px, uint64_t width) {
    std::set<uint32_t> seen;
    const uint64_t y = BOX_Y + BOX_H / 2;
    for (uint64_t x = BOX_X + 20; x < BOX_X + BOX_W - 20; ++x) seen.insert(px[y * width + x]);
    return seen.size();
  }
};

TEST_F(glass_painter, FrostsTheContentBeneathAtLevelsOneAndTwo) {
  glass_state* slot = glass_state_slot(4);
  ASSERT_NE(slot, nullptr);
  stripes();
  const int backdrop_roughness = roughness(pixels(), c.width);
  for (bool dark : {false, true})
    for (int64_t level : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "dark " << dark << " level " << level);
      use_theme(dark);
      const uint64_t renders = slot->render_count, reuses = slot->reuse_count;
      const std::vector<uint32_t> first = frame(level);
      EXPECT_EQ(slot->render_count, renders + 1);
      EXPECT_EQ(slot->layer_width, int64_t{BOX_W});
      // Frosted: the stripes still show through, with their hard edges blurred away.
      EXPECT_GT(colours_in_row(first, c.width), 8u);
      EXPECT_LT(roughness(first, c.width), backdrop_roughness / 4);
      const std::vector<uint32_t> second = frame(level);
      EXPECT_EQ(slot->render_count, renders + 1);
      EXPECT_EQ(slot->reuse_count, reuses + 1) << "the next frame over the same content reuses";
      EXPECT_EQ(second, first);
    }
}

TEST_F(glass_painter, LevelZeroPaintsThePlainBox) {
  glass_state* slot = glass_state_slot(4);
  ASSERT_NE(slot, nullptr);
  const uint64_t renders = slot->render_count, reuses = slot->reuse_count;
  const std::vector<uint32_t> plain = frame(0);
  EXPECT_EQ(slot->render_count, renders);
  EXPECT_EQ(slot->reuse_count, reuses);
  EXPECT_EQ(colours_in_row(plain, c.width), 1u) << "an opaque box hides the stripes";
}

}  // namespace
}  // namespace tarn
