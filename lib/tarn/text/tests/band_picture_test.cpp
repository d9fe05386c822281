// A picture painted on the band through the real host: shapes, a shadow and text, presented to a
// host window and written as a PNG screenshot, then checked at chosen pixels. The root has no
// font files, so the text comes from the host's own glyphs.
#include <gtest/gtest.h>

#include <string>

#include "base/surface.h"
#include "base/syscall.h"
#include "host/compositor.h"
#include "host/display.h"
#include "host/tests/host_fixture.h"
#include "tarn/text/band_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

using namespace tarn;

namespace {

constexpr uint32_t PAPER = 0xF4F1EA;
constexpr uint32_t CARD = 0x3A6EA5;
constexpr uint32_t INK = 0x202020;
constexpr uint64_t WIDTH = 240, HEIGHT = 120;

class BandPicture : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    font_set_forget_for_tests();
    glyph_forget_for_tests();
    host::display_set_screen(WIDTH, HEIGHT + 40);
  }
  void TearDown() override {
    font_set_forget_for_tests();
    glyph_forget_for_tests();
    HostTest::TearDown();
  }
};

TEST_F(BandPicture, PaintedBandReachesTheScreen) {
  ASSERT_EQ(base::surface_init(false), 1);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(font_init()) << "no font files: the glyph cache stays with the host";
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "tarnglyph: kernel fallback\n");
  const int64_t window = base::sys_trap5(2100, 0, WIDTH << 16 | HEIGHT, base::sys_word("picture"), 0, 0);
  ASSERT_GT(window, 0);
  ASSERT_GE(base::surface_band_rows(), HEIGHT);
  base::surface_set_band_origin(0);
  base::surface_set_clip(0, 0, WIDTH, HEIGHT);

  band_fill_rect(0, 0, WIDTH, HEIGHT, PAPER);
  band_shadow(20, 20, 90, 50, 8, 40, 4, 0x000000);
  band_fill_rrect(20, 20, 90, 50, 8, CARD);
  band_stroke_rrect(130, 20, 90, 50, 12, 3, CARD);
  const std::string text = "Hello, band!";
  const int64_t end = glyph_draw_text(0, 20, 24, 100, text.data(), text.size(), INK);
  EXPECT_EQ(end, 24 + glyph_text_width(0, 20, text.data(), text.size()));
  EXPECT_EQ(end, 24 + 12 * 12) << "twelve host glyphs of 12 pixels at size 20";
  EXPECT_EQ(glyph_ascent(0, 20), 14);
  EXPECT_EQ(glyph_digit_width(20), 12);

  base::surface_present_rows(static_cast<uint64_t>(window), 0, 0, WIDTH, HEIGHT);
  const std::string path = std::string(SM_BINARY_DIR) + "/band_picture.png";
  ASSERT_TRUE(host::compositor_shot(path.c_str()));
  const host_test::image shot = host_test::read_png(path);
  ASSERT_EQ(shot.width, WIDTH);

  struct probe {
    const char* name;
    uint64_t x, y;
    uint32_t want;
  };
  const probe probes[] = {
      {"paper", 5, 5, PAPER},
      {"card middle", 60, 45, CARD},
      {"card corner pixel stays paper-ish", 20, 20, 0},
      {"stroke left side", 131, 45, CARD},
      {"inside the stroke", 175, 45, PAPER},
      {"'H' stem", 25, 95, INK},
  };
  for (const probe& p : probes) {
    if (p.want == 0) {
      EXPECT_NE(shot.at(p.x, p.y), CARD) << p.name;
      continue;
    }
    EXPECT_EQ(shot.at(p.x, p.y), p.want) << p.name;
  }
  // The shadow darkens the paper below the card, most near the card.
  const uint32_t near = shot.at(60, 71), far = shot.at(60, 74);
  EXPECT_LT(near & 0xFF, far & 0xFF);
  EXPECT_LT(far & 0xFF, PAPER & 0xFF);
}

}  // namespace
