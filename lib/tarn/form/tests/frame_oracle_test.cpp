// The presented rectangles against ImageMagick: over seeded random frames of rectangles and
// pixels at an even and an odd width, each rectangle the host was asked to show holds the box of
// the pixels that changed between consecutive screenshots, as ImageMagick's compare finds it, and
// passes it only by the other halves of 2-pixel words (or, at an odd width, by a word across a
// row end: the whole width and a row more); every screenshot shows the back buffer.
#include <cstdio>
#include <random>

#include "frame_fixture.h"

namespace {

using form_test::FrameHost;
using namespace tarn;

constexpr uint64_t FRAMES_PER_WIDTH = 250;
constexpr uint64_t WX = 10, WY = 10;

struct box {
  uint64_t x, y, w, h;
};

#ifdef SM_MAGICK_COMPARE
// The box of the pixels that differ between two screenshots, from ImageMagick; w = 0 when none.
box changed_box(const std::string& a, const std::string& b, const std::string& scratch) {
  const std::string diff = scratch + ".diff.png", count = scratch + ".count";
  const std::string compare = std::string(SM_MAGICK_COMPARE) +
                              " -metric AE -compose src -highlight-color white -lowlight-color black " +
                              a + " " + b + " " + diff + " 2>" + count;
  std::system(compare.c_str());
  FILE* f = fopen(count.c_str(), "r");
  unsigned long long differing = 0;
  if (!f || fscanf(f, "%llu", &differing) != 1) ADD_FAILURE() << "compare said nothing";
  if (f) fclose(f);
  if (differing == 0) return {0, 0, 0, 0};
  const std::string trim = std::string(SM_MAGICK_CONVERT) + " " + diff + " -format %@ info:";
  FILE* p = popen(trim.c_str(), "r");
  unsigned long long w = 0, h = 0, x = 0, y = 0;
  if (!p || fscanf(p, "%llux%llu+%llu+%llu", &w, &h, &x, &y) != 4) ADD_FAILURE() << "no box";
  if (p) pclose(p);
  return {x, y, w, h};
}
#endif

class FrameOracle : public FrameHost, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(FrameOracle, PresentedRectangleHoldsTheChangedPixels) {
#ifndef SM_MAGICK_COMPARE
  GTEST_SKIP() << "ImageMagick's compare and convert were not found";
#else
  const uint64_t w = GetParam(), h = 77;
  screen(320, 240);
  open(WX, WY, w, h, true);
  std::mt19937_64 random(2026 + w);
  auto below = [&](uint64_t n) { return random() % n; };
  uint32_t* back_pixels = back();
  uint64_t with_changes = 0;
  // Two files taken in turn: each frame's shot is compared with the one before.
  const std::string name = "form_oracle_" + std::to_string(w) + "_";
  std::string last_shot = shot(name + "0.png");
  for (uint64_t frame = 1; frame <= FRAMES_PER_WIDTH; frame++) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (below(10) != 0) {
      for (uint64_t r = below(3); r > 0; r--) {
        const uint64_t x0 = below(w), y0 = below(h);
        const uint64_t x1 = x0 + 1 + below(w - x0), y1 = y0 + 1 + below(std::min<uint64_t>(h - y0, 20));
        const uint32_t colour = static_cast<uint32_t>(random()) & FRAME_COLOUR_MASK;
        for (uint64_t y = y0; y < y1; y++) {
          for (uint64_t x = x0; x < x1; x++) back_pixels[y * w + x] = colour;
        }
      }
      for (uint64_t n = below(6); n > 0; n--) {
        back_pixels[below(h) * w + below(w)] = static_cast<uint32_t>(random()) & FRAME_COLOUR_MASK;
      }
    }
    const uint64_t before = presented_count();
    frame_present();
    const std::vector<host::host_rect> shown = presented_since(before);
    const std::string current = shot(name + std::to_string(frame % 2) + ".png");
    const box changed = changed_box(last_shot, current, root);
    expect_window_shows_back(host_test::read_png(current), "frame " + std::to_string(frame));
    if (changed.w == 0) {
      EXPECT_TRUE(shown.empty());
    } else {
      with_changes++;
      ASSERT_EQ(shown.size(), 1u);
      const host::host_rect& r = shown[0];
      const uint64_t cx0 = changed.x - WX, cy0 = changed.y - WY;
      const uint64_t cx1 = cx0 + changed.w, cy1 = cy0 + changed.h;
      EXPECT_TRUE(r.x <= cx0 && r.y <= cy0 && r.x + r.w >= cx1 && r.y + r.h >= cy1)
          << form_test::rect_text(r) << " misses " << cx0 << "," << cy0 << " " << changed.w << "x"
          << changed.h;
      const bool within_words = r.x + 1 >= cx0 && r.x + r.w <= cx1 + 1 && r.y == cy0 && r.y + r.h == cy1;
      const bool across_row_end = w % 2 == 1 && r.x == 0 && r.w == w && r.y + 1 >= cy0 &&
                                  r.y + r.h <= cy1 + 1;
      EXPECT_TRUE(within_words || across_row_end)
          << form_test::rect_text(r) << " passes " << cx0 << "," << cy0 << " " << changed.w << "x"
          << changed.h;
    }
    last_shot = current;
  }
  // The frames were not all empty: the oracle had something to say.
  EXPECT_GT(with_changes, FRAMES_PER_WIDTH / 2);
#endif
}

INSTANTIATE_TEST_SUITE_P(Widths, FrameOracle, ::testing::Values(160, 101),
                         [](const ::testing::TestParamInfo<uint64_t>& p) {
                           return p.param % 2 ? std::string("Odd") : std::string("Even");
                         });

}  // namespace
