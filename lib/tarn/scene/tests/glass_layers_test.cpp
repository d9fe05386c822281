// The glass pixel stages: saturation against grey + s x (c - grey) with BT.709 weights, the
// shape layers' invariants, and the shrinking stages against per-channel references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/scene/glass_layers.h"
#include "tarn/scene/glass_panel.h"

namespace tarn {
namespace {

uint32_t channel(uint32_t px, int c) { return (px >> (8 * c)) & 0xFF; }

// Draws alpha first and then each colour from 0 to alpha, so alpha 100 allows colours 0 to 100.
// Zero alpha gives the empty pixel 0.
uint32_t random_premultiplied(std::mt19937& rng) {
  const uint32_t a = rng() % 256;
  uint32_t px = a << 24;
  for (int c = 0; c < 3; ++c) px |= (a ? rng() % (a + 1) : 0) << (8 * c);
  return px;
}

// One glass_state serves all builds of a test, so later builds work on the buffers of earlier
// ones. SetUp must initialise it before the first build, and TearDown frees the four buffers the
// accessors read.
struct glass_layers : ::testing::Test {
  glass_state s;
  void SetUp() override {
    host::install();
    glass_state_init(&s);
  }
  void TearDown() override {
    glass_buffer* buffers[] = {&s.mask, &s.light, &s.refraction, &s.spans};
    for (glass_buffer* b : buffers) glass_buffer_free(b);
  }
  // Returns void because ASSERT_TRUE leaves the function with a plain return.
  void build(int64_t w, int64_t h, int64_t radius, const glass_params& p) {
    ASSERT_TRUE(glass_build_layers(&s, w, h, radius, p, 1));
  }
  // The accessors look up the buffer on each call, so they stay right after another build. Mask
  // has a byte per pixel, light and words a 32-bit word per pixel, and spans two words per row.
  const uint8_t* mask() const { return glass_buffer_as<uint8_t>(s.mask); }
  const uint32_t* light() const { return glass_buffer_as<uint32_t>(s.light); }
  const uint32_t* words() const { return glass_buffer_as<uint32_t>(s.refraction); }
  const uint32_t* spans() const { return glass_buffer_as<uint32_t>(s.spans); }
};

TEST_F(glass_layers, SaturationMatchesBT709Reference) {
  std::mt19937 rng(21);
  std::vector<uint32_t> px(5000);
  for (auto& p : px) p = random_premultiplied(rng);
  // Fixed extremes: opaque white, whose grey is white itself, an opaque pixel with channel 0
  // alone, and the empty pixel.
  px[0] = 0xFFFFFFFF;
  px[1] = 0xFF0000FF;
  px[2] = 0x00000000;
  // The factor is in 256ths: 0 gives plain grey, 128 goes halfway there, 256 is the identity, and
  // larger values push colours away from grey.
  for (int64_t sat : {0, 128, 171, 190, 230, 252, 256, 270, 280, 288, 300, 320, 345}) {
    std::vector<uint32_t> got = px;
    glass_saturate(got.data(), got.size(), sat);
    const double f = static_cast<double>(sat) / 256.0;
    int worst = 0;
    for (size_t i = 0; i < px.size(); ++i) {
      const double grey = 0.2126 * channel(px[i], 0) + 0.7152 * channel(px[i], 1) + 0.0722 * channel(px[i], 2);
      const double alpha = channel(px[i], 3);
      ASSERT_EQ(channel(got[i], 3), alpha) << "alpha unchanged";
      for (int c = 0; c < 3; ++c) {
        // Clamping to alpha keeps the pixel premultiplied. For 0xFF0000FF at 320 the grey is 54.2
        // and the factor 1.25: channel 0 would reach 305 and stops at 255, the other two would
        // fall to -13.6 and stop at 0.
        const double want = std::clamp(std::round(grey + f * (channel(px[i], c) - grey)), 0.0, alpha);
        worst = std::max(worst, std::abs(static_cast<int>(channel(got[i], c)) - static_cast<int>(want)));
      }
    }
    EXPECT_LE(worst, 1) << "saturation " << sat;
    // The identity factor has to return the very same pixels, not merely values within 1.
    if (sat == 256) {
      EXPECT_EQ(got, px);
    }
  }
}

TEST_F(glass_layers, LightStaysPremultipliedWithAndWithoutGrain) {
  for (int64_t kind : {0, 1, 2})
    for (int64_t level : {1, 2})
      for (bool dark : {false, true})
        for (int64_t noise : {int64_t{-1}, int64_t{0}, int64_t{40}}) {
          glass_params p;
          glass_preset(&p, kind, level, dark);
          // A noise of -1 stands for the preset's own amount; 0 and 40 replace it.
          if (noise >= 0) p.noise = noise;
          p.top_highlight = std::max<int64_t>(p.top_highlight, 120);  // bright corners too
          build(53, 37, 12, p);
          for (int64_t i = 0; i < 53 * 37; ++i) {
            // A colour above its alpha could pass 255 when laid over a bright pixel: 200 at alpha
            // 100 over white would come to 355.
            const uint32_t L = light()[i];
            for (int c = 0; c < 3; ++c)
              ASSERT_LE(channel(L, c), channel(L, 3))
                  << "kind " << kind << " level " << level << " dark " << dark << " noise " << p.noise
                  << " pixel " << i;
          }
        }
}

TEST_F(glass_layers, RadiusBeyondHalfIsAPillAndNegativeIsSquare) {
  glass_params p;
  glass_preset(&p, 0, 1, false);
  build(60, 20, 10, p);
  // This must be a copy, because the next build writes its mask into the same state.
  const std::vector<uint8_t> pill(mask(), mask() + 1200);
  build(60, 20, 100, p);
  EXPECT_EQ(std::vector<uint8_t>(mask(), mask() + 1200), pill) << "radius capped at half the height";
  EXPECT_EQ(s.layer_radius, 100) << "the layers record the radius as asked";
  // Pixel 0 has its centre about 13.4 from the corner circle's centre at (10, 10), beyond the
  // radius of 10.
  EXPECT_EQ(pill[0], 0) << "pill corner is outside the shape";
  EXPECT_EQ(pill[10 * 60 + 30], 255);
  build(60, 20, -5, p);
  for (int64_t i = 0; i < 1200; ++i) ASSERT_EQ(mask()[i], 255) << "square corners, pixel " << i;
}

TEST_F(glass_layers, SpansAreThePlainInteriorRuns) {
  for (int64_t kind : {0, 2}) {
    glass_params p;
    glass_preset(&p, kind, 2, false);
    build(80, 50, 16, p);
    bool any_bend = false;
    for (int64_t y = 0; y < 50; ++y) {
      const int64_t row = y * 80;
      // A plain pixel is fully covered and has refraction word 0. That word is a mark of its own
      // for no bend: a zero vector in the biased form would be 0x80008000.
      auto plain = [&](int64_t x) { return mask()[row + x] == 255 && words()[row + x] == 0; };
      int64_t first = 0;
      while (first < 80 && !plain(first)) ++first;
      // The end is exclusive, so a run over pixels 16 to 63 is stored as 16 and 64.
      int64_t end = first;
      while (end < 80 && plain(end)) ++end;
      // A row without plain pixels is expected as the empty run 0, 0, not as 80, 80.
      if (first == 80) first = end = 0;
      EXPECT_EQ(spans()[2 * y], first) << "kind " << kind << " row " << y;
      EXPECT_EQ(spans()[2 * y + 1], end) << "kind " << kind << " row " << y;
      for (int64_t x = 0; x < 80; ++x) {
        if (kind == 0) {
          ASSERT_EQ(words()[row + x], 0u) << "no refraction distance, no bend";
        }
        any_bend |= words()[row + x] != 0;
      }
    }
    // Makes sure the refracting case really had bent pixels; without them its spans would be
    // tested on the mask alone.
    EXPECT_EQ(any_bend, kind == 2);
  }
}

TEST_F(glass_layers, RefractionBendsPointIntoTheEdge) {
  glass_params p;
  glass_preset(&p, 2, 2, false);
  build(80, 50, 16, p);
  // Left edge, mid height: the bend points left (outward normal), at most strength x 16.
  const uint32_t w = words()[25 * 80 + 1];
  // Checked before decoding, since a word of 0 would otherwise read as a bend of -32768 in both
  // directions.
  ASSERT_NE(w, 0u);
  // Each half is a signed offset biased by 32768, in sixteenths of a pixel, x in the low half and
  // y in the high one. A low half of 32608 means -160, ten pixels to the left.
  const int64_t dx = int64_t(w & 0xFFFF) - 32768, dy = int64_t(w >> 16) - 32768;
  EXPECT_LT(dx, 0);
  // Row 25 lies in the straight part of the edge, between the corners of radius 16, so the normal
  // is horizontal.
  EXPECT_EQ(dy, 0);
  EXPECT_GE(dx, -p.refraction_strength * 16);
  EXPECT_EQ(words()[25 * 80 + 40], 0u) << "deep inside nothing bends";
}

TEST_F(glass_layers, DownsampleMatchesClampedBlockMeans) {
  canvas c;
  canvas_clear(c);
  ASSERT_TRUE(canvas_init(c, 37, 29));
  std::mt19937 rng(5);
  for (uint64_t i = 0; i < 37 * 29; ++i) c.pixels[i] = rng();
  struct tcase { int64_t x, y, ow, oh, s; };
  // The offsets put blocks partly or wholly off the 37 x 29 canvas. The case at x = -40 covers
  // columns -40 to -17, so all its samples clamp to column 0.
  const tcase cases[] = {{0, 0, 37, 29, 0}, {2, 3, 8, 6, 2}, {-9, -5, 10, 9, 2}, {30, 20, 4, 4, 1},
                         {-40, 3, 3, 3, 3}, {0, 0, 2, 2, 4}, {-3, -3, 2, 2, 5}};
  for (const tcase& t : cases) {
    const int64_t n = int64_t{1} << t.s;
    std::vector<uint32_t> out(static_cast<size_t>(t.ow * t.oh));
    glass_downsample(c, t.x, t.y, t.ow, t.oh, t.s, out.data());
    for (int64_t j = 0; j < t.oh; ++j)
      for (int64_t i = 0; i < t.ow; ++i) {
        uint64_t sum[4] = {0, 0, 0, 0};
        for (int64_t v = 0; v < n; ++v)
          for (int64_t u = 0; u < n; ++u) {
            const int64_t px = std::clamp<int64_t>(t.x + i * n + u, 0, 36);
            const int64_t py = std::clamp<int64_t>(t.y + j * n + v, 0, 28);
            for (int k = 0; k < 4; ++k) sum[k] += channel(c.pixels[py * 37 + px], k);
          }
        for (int k = 0; k < 4; ++k) {
          // Adds half the block's pixel count before the shift, so halves round up: shift 2 gives
          // (sum + 8) >> 4. Shift 0 needs its own branch, because 2 x 0 - 1 would be a negative
          // shift count.
          const uint64_t want = t.s == 0 ? sum[k] : (sum[k] + (uint64_t{1} << (2 * t.s - 1))) >> (2 * t.s);
          ASSERT_EQ(channel(out[j * t.ow + i], k), want)
              << "at " << t.x << "," << t.y << " shift " << t.s << " out " << i << "," << j;
        }
      }
  }
  canvas_free(c);
}

TEST_F(glass_layers, HalveAndSampleAgainstTheirPixels) {
  std::mt19937 rng(9);
  // The output size is half the input rounded up, so odd sizes keep their last row and column.
  const int64_t iw = 9, ih = 7, ow = 5, oh = 4;
  std::vector<uint32_t> in(iw * ih), out(ow * oh);
  for (auto& px : in) px = rng();
  glass_halve(in.data(), iw, ih, out.data(), ow, oh);
  for (int64_t i = 0; i < oh; ++i)
    for (int64_t j = 0; j < ow; ++j)
      for (int k = 0; k < 4; ++k) {
        const int64_t r0 = std::min(2 * i, ih - 1), r1 = std::min(2 * i + 1, ih - 1);
        // In the last output column, j = 4, the pair would be 8 and 9; the second clamps to 8, so
        // that column counts twice in the mean.
        const int64_t c0 = std::min(2 * j, iw - 1), c1 = std::min(2 * j + 1, iw - 1);
        const uint32_t sum = channel(in[r0 * iw + c0], k) + channel(in[r0 * iw + c1], k) +
                             channel(in[r1 * iw + c0], k) + channel(in[r1 * iw + c1], k);
        ASSERT_EQ(channel(out[i * ow + j], k), (sum + 2) >> 2) << j << "," << i;
      }
  // Shift 1: small pixel (j, i) covers full-size pixels 2j, 2j + 1; its centre is at 16 x 2j + 16.
  for (int64_t i = 0; i + 1 < ih; ++i)
    for (int64_t j = 0; j + 1 < iw; ++j)
      ASSERT_EQ(lanes_pack(glass_sample(in.data(), iw, ih, 1, 32 * j, 32 * i)), in[i * iw + j]);
  EXPECT_EQ(lanes_pack(glass_sample(in.data(), iw, ih, 1, -500, -500)), in[0]) << "clamped low";
  // Past the last column the fraction is 255 of 256: the last pixel within 1.
  const uint32_t high = lanes_pack(glass_sample(in.data(), iw, ih, 1, 5000, 0));
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(channel(high, k), channel(in[iw - 1], k), 1) << "clamped high, channel " << k;
}

}  // namespace
}  // namespace tarn
