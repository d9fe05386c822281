// Writes <build>/gallery/glass_panels.png for a person to look at: glass panels of each material
// (rows: frosted, heavy blur, refracting) at levels 1 and 2, light and dark, over a striped
// backdrop. Each panel reads a pristine copy of the backdrop, so neighbours do not frost each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/scene/glass_panel.h"
#include "tarn/tests/canvas_png.h"

namespace tarn {
namespace {

void striped_backdrop(canvas& c) {
  const uint32_t colours[] = {0xFFD04020, 0xFF30B0F0, 0xFF20A040, 0xFFF8F0E0, 0xFF8030C0};
  for (uint64_t y = 0; y < c.height; ++y)
    for (uint64_t x = 0; x < c.width; ++x) {
      uint32_t px = colours[((x + y / 3) / 14) % 5];
      if ((y / 24) % 4 == 0 && (x / 5) % 2 == 0) px = 0xFF181818;  // fine detail for the blur
      c.pixels[y * c.width + x] = px;
    }
}

TEST(glass_gallery, PanelsOfEachKindAndLevel) {
#ifndef SM_HAVE_PNG
  GTEST_SKIP() << "libpng not found";
#else
  host::install();
  constexpr int64_t PW = 150, PH = 100, GAP = 20, COLS = 4, ROWS = 3;
  canvas target, backdrop;
  canvas_clear(target);
  canvas_clear(backdrop);
  ASSERT_TRUE(canvas_init(target, COLS * (PW + GAP) + GAP, ROWS * (PH + GAP) + GAP));
  ASSERT_TRUE(canvas_init(backdrop, target.width, target.height));
  striped_backdrop(target);
  striped_backdrop(backdrop);
  const int64_t kinds[ROWS] = {0, 1, 2};
  for (int64_t row = 0; row < ROWS; ++row)
    for (int64_t col = 0; col < COLS; ++col) {
      glass_state s;
      glass_state_init(&s);
      glass_params p;
      glass_preset(&p, kinds[row], 1 + col % 2, col >= 2);
      const int64_t x = GAP + col * (PW + GAP), y = GAP + row * (PH + GAP);
      ASSERT_TRUE(glass_render(&s, target, backdrop, x, y, PW, PH, 18, p, GLASS_MODE_FRESH));
      EXPECT_EQ(s.render_count, 1u);
      glass_buffer* buffers[] = {&s.mask,  &s.light, &s.refraction, &s.spans,
                                 &s.result, &s.small, &s.half,      &s.scratch,
                                 &s.column_sums, &s.row_lanes, &s.column_table};
      for (glass_buffer* b : buffers) glass_buffer_free(b);
    }
  const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/glass_panels.png";
  ASSERT_TRUE(tarn::testing::write_png(target, path)) << path;
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  canvas_free(target);
  canvas_free(backdrop);
#endif
}

}  // namespace
}  // namespace tarn
