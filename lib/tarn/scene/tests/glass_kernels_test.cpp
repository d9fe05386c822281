// The glass kernels against plain references: lane arithmetic channel by channel, the box blur
// against three passes of a plain box filter with edge clamping, the Gaussian against a float
// Gaussian over the same window, and the two approximations against libm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "base/page_alloc.h"
#include "host/gate.h"
#include "tarn/scene/glass_kernels.h"

namespace tarn {
namespace {

using image = std::vector<uint32_t>;

// Channel 0 is the lowest byte and channel 3 the highest, so for 0x80402010 channel 0 is 0x10 and
// channel 3 is 0x80.
uint32_t channel(uint32_t px, int c) { return (px >> (8 * c)) & 0xFF; }

// The fixed seed makes a failing image come back on the next run. Each pixel is a full random
// word, so a colour may exceed the top byte: images from here are not premultiplied.
image random_image(int64_t w, int64_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  image im(static_cast<size_t>(w * h));
  for (auto& px : im) px = rng();
  return im;
}

// Largest difference of any channel of any pixel.
int max_diff(const image& a, const std::vector<double>& ref) {
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int c = 0; c < 4; ++c) {
      // Both sides become int first, because a difference of unsigned channels would wrap below
      // zero. The reference holds four doubles per pixel and is rounded here for the first time,
      // so 2.5 counts as 3.
      const int d = std::abs(static_cast<int>(channel(a[i], c)) -
                             static_cast<int>(std::lround(ref[i * 4 + c])));
      worst = std::max(worst, d);
    }
  return worst;
}

std::vector<double> to_doubles(const image& im) {
  std::vector<double> out(im.size() * 4);
  for (size_t i = 0; i < im.size(); ++i)
    for (int c = 0; c < 4; ++c) out[i * 4 + c] = channel(im[i], c);
  return out;
}

// One separable pass in doubles with per-tap weights over indices clamped to the line.
void ref_pass(std::vector<double>& v, int64_t w, int64_t h, bool rows, const std::vector<double>& k) {
  // The kernel has an odd length with its centre tap at k[r]; seven weights give r = 3.
  const int64_t r = static_cast<int64_t>(k.size() / 2);
  // Results go to a second buffer, since later taps on the same line still need the unblurred
  // values.
  std::vector<double> out(v.size());
  const int64_t len = rows ? w : h, lines = rows ? h : w;
  for (int64_t j = 0; j < lines; ++j)
    for (int64_t p = 0; p < len; ++p)
      for (int c = 0; c < 4; ++c) {
        double sum = 0;
        for (int64_t i = -r; i <= r; ++i) {
          // Taps beyond an end repeat the end pixel. With r = 1 and p = 0 the taps read pixels 0,
          // 0 and 1, so the edge pixel counts twice.
          const int64_t q = std::clamp<int64_t>(p + i, 0, len - 1);
          const int64_t at = rows ? j * w + q : q * w + j;
          sum += v[at * 4 + c] * k[i + r];
        }
        const int64_t at = rows ? j * w + p : p * w + j;
        out[at * 4 + c] = sum;
      }
  v.swap(out);
}

// All passes stay in doubles, so fractions survive from pass to pass and the result is rounded
// once, in max_diff.
std::vector<double> ref_box3(const image& im, int64_t w, int64_t h, int64_t r) {
  std::vector<double> v = to_doubles(im);
  const std::vector<double> k(static_cast<size_t>(2 * r + 1), 1.0 / static_cast<double>(2 * r + 1));
  for (int i = 0; i < 3; ++i) ref_pass(v, w, h, true, k);
  for (int i = 0; i < 3; ++i) ref_pass(v, w, h, false, k);
  return v;
}

// Adding 0.999 before truncation rounds three sigma up: sigma 2.5 gives 8.499 and so 8. Sigma 30
// would give 90 and is cut to 64.
int64_t ref_gauss_radius(double sigma) {
  return std::clamp<int64_t>(static_cast<int64_t>(3 * sigma + 0.999), 1, 64);
}

std::vector<double> ref_gauss(const image& im, int64_t w, int64_t h, double sigma) {
  const int64_t r = ref_gauss_radius(sigma);
  std::vector<double> k(static_cast<size_t>(2 * r + 1));
  double sum = 0;
  // The weights are summed while they are filled in, then divided by that sum, so the cut-off
  // window still adds up to 1 and keeps flat areas at their level.
  for (int64_t i = -r; i <= r; ++i) sum += k[i + r] = std::exp(-double(i * i) / (2 * sigma * sigma));
  for (auto& x : k) x /= sum;
  std::vector<double> v = to_doubles(im);
  ref_pass(v, w, h, true, k);
  ref_pass(v, w, h, false, k);
  return v;
}

struct glass_kernels : ::testing::Test {
  void SetUp() override { host::install(); }
  // Blurs im in place. The scratch image must be as large as im, and the sums hold one entry per
  // column.
  void box(image& im, int64_t w, int64_t h, int64_t r) {
    image scratch(im.size());
    std::vector<uint64_t> sums(static_cast<size_t>(w));
    glass_box_blur(im.data(), scratch.data(), sums.data(), w, h, r);
  }
};

TEST_F(glass_kernels, LaneArithmeticMatchesChannelByChannel) {
  for (uint32_t v = 0; v < 256; ++v)
    for (uint32_t f = 0; f < 256; ++f) {
      // Both loops together reach every pair of byte value and factor. Exact halves cannot arise
      // in the expected value: v x f / 255 ending in .5 would need the even 2 x v x f to equal an
      // odd multiple of 255.
      const uint32_t px = v | ((255 - v) << 8) | (f << 16) | (v << 24);
      const uint32_t got = lanes_pack(lanes_scale255(lanes_spread(px), f));
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(channel(got, c), std::lround(channel(px, c) * double(f) / 255.0))
            << "scale255 v=" << v << " f=" << f << " channel " << c;
    }
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    // The modulus is 257 because the weight runs from 0 to 256 inclusive: 0 must give a unchanged
    // and 256 must give b.
    const uint32_t a = rng(), b = rng(), w = rng() % 257;
    const uint32_t got = lanes_pack(lanes_lerp256(lanes_spread(a), lanes_spread(b), w));
    for (int c = 0; c < 4; ++c)
      ASSERT_EQ(channel(got, c), (channel(a, c) * (256 - w) + channel(b, c) * w) >> 8) << "lerp256";
    ASSERT_EQ(lanes_pack(lanes_spread(a)), a);
  }
  // Window sums divided back, against the rule lane by lane.
  for (int64_t r : {0, 1, 4, 60}) {
    // Since r is n / 2 rounded down, adding it rounds 65536 / n to the nearest integer. For r = 4,
    // n is 9 and 65540 / 9 gives 7282.
    const uint64_t n = 2 * r + 1, recip = (r + 65536) / n;
    for (int i = 0; i < 2000; ++i) {
      uint64_t sum = 0;
      // Each channel has a 16-bit lane. The all-ones pixel of the first round gives the largest
      // sum, 121 x 255 = 30855 at radius 60, which still fits without carrying into the next lane.
      for (uint64_t k = 0; k < n; ++k) sum += lanes_spread(i == 0 ? 0xFFFFFFFFu : rng());
      const uint32_t got = lanes_div(sum, recip);
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(channel(got, c), ((((sum >> (16 * c)) & 0xFFFF) * recip + 32768) >> 16) & 0xFF)
            << "div radius " << r << " channel " << c;
    }
  }
  // 121 copies of one pixel must divide back to that pixel. For the channel 0xFD: 253 x 121 x 542
  // + 32768, shifted down by 16, is 253 again.
  EXPECT_EQ(lanes_div(121 * lanes_spread(0xFFFEFD01u), (60 + 65536) / 121), 0xFFFEFD01u);
}

TEST_F(glass_kernels, BoxBlurMatchesThreePlainBoxPasses) {
  struct tcase { int64_t w, h, r; };
  // The last two cases have windows larger than the image, 121 and 61 taps, so many taps are
  // clamped at both ends of a line.
  const tcase cases[] = {{17, 13, 1}, {40, 31, 3}, {64, 48, 8}, {9, 70, 5}, {150, 20, 60}, {23, 19, 30}};
  for (const tcase& t : cases) {
    image im = random_image(t.w, t.h, static_cast<uint32_t>(t.w * 1000 + t.r));
    // The reference has to be taken first, because box overwrites im.
    const std::vector<double> ref = ref_box3(im, t.w, t.h, t.r);
    box(im, t.w, t.h, t.r);
    EXPECT_LE(max_diff(im, ref), 2) << t.w << "x" << t.h << " radius " << t.r;
  }
}

TEST_F(glass_kernels, BoxBlurRadiusLimits) {
  const image orig = random_image(30, 20, 3);
  image im = orig;
  for (int64_t r : {0, -4}) {
    box(im, 30, 20, r);
    EXPECT_EQ(im, orig) << "radius " << r << " changes nothing";
  }
  image capped = orig, sixty = orig;
  box(capped, 30, 20, 100);
  box(sixty, 30, 20, 60);
  EXPECT_EQ(capped, sixty) << "radius 100 blurs like 60";
}

TEST_F(glass_kernels, UniformStaysUniformAndOneWideRowsKeepTheirPixels) {
  // A rounding bias would add up over the passes and show as drift, most visibly in the small
  // channels of 0x01020304.
  for (uint32_t word : {0xFFFFFFFFu, 0x80402010u, 0x01020304u, 0u}) {
    image im(40 * 25, word);
    box(im, 40, 25, 7);
    EXPECT_EQ(im, image(40 * 25, word)) << std::hex << word << " box";
    ASSERT_TRUE(glass_gauss_blur(im.data(), 40, 25, 2.7));
    EXPECT_EQ(im, image(40 * 25, word)) << std::hex << word << " gauss";
  }
  // A one-pixel-wide image: every row window sees clamped copies of its own pixel.
  const image col = random_image(1, 50, 11);
  image out(col.size());
  glass_box_rows(col.data(), out.data(), 1, 50, 9);
  EXPECT_EQ(out, col);
}

TEST_F(glass_kernels, GaussianKernelRadiusAndWeights) {
  struct tcase { double sigma; int64_t radius; };
  const tcase cases[] = {{0.1, 1}, {0.33, 1}, {1.0, 3}, {2.5, 8}, {21.0, 63}, {30.0, 64}, {1e9, 64}};
  for (const tcase& t : cases) {
    glass_gauss_kernel k;
    glass_gauss_make(&k, t.sigma);
    EXPECT_EQ(k.radius, t.radius) << "sigma " << t.sigma;
    uint64_t sum = 0;
    for (int64_t i = 0; i <= 2 * k.radius; ++i) sum += k.weight[i];
    // The integer weights must add up exactly; a sum that is off by a little would darken or
    // brighten a flat image.
    EXPECT_EQ(sum, GLASS_GAUSS_ONE) << "sigma " << t.sigma;
    // Stops before the centre, which is its own mirror. Radius 3 compares taps 0 and 6, 1 and 5, 2
    // and 4.
    for (int64_t i = 0; i < k.radius; ++i)
      EXPECT_EQ(k.weight[i], k.weight[2 * k.radius - i]) << "symmetric, sigma " << t.sigma;
  }
}

TEST_F(glass_kernels, GaussianMatchesFloatGaussian) {
  // Sigma 30 hits the radius cap, where the outermost weight is still about a tenth of the
  // centre's, so the reference must cut off at the same radius to agree within 1.
  for (double sigma : {0.5, 1.3, 3.0, 7.5, 30.0}) {
    image im = random_image(70, 45, static_cast<uint32_t>(sigma * 10));
    const std::vector<double> ref = ref_gauss(im, 70, 45, sigma);
    ASSERT_TRUE(glass_gauss_blur(im.data(), 70, 45, sigma));
    EXPECT_LE(max_diff(im, ref), 1) << "sigma " << sigma;
  }
  const image orig = random_image(10, 10, 5);
  // Zero, negative and NaN sigmas count as success with nothing to blur, not as failure.
  for (double sigma : {0.0, -2.0, std::nan("")}) {
    image im = orig;
    ASSERT_TRUE(glass_gauss_blur(im.data(), 10, 10, sigma));
    EXPECT_EQ(im, orig) << "sigma " << sigma;
  }
}

TEST_F(glass_kernels, ApproximationsAgainstLibm) {
  // Three Newton steps from a power-of-four start: close above 1, coarse (but sane) below.
  for (double x : {1.0, 2.0, 3.5, 17.0, 100.0, 12345.0, 1e12}) EXPECT_NEAR(glass_sqrt(x), std::sqrt(x), std::sqrt(x) * 1e-6) << x;
  for (double x : {0.01, 0.25, 0.6}) EXPECT_NEAR(glass_sqrt(x), std::sqrt(x), 0.1) << x;
  EXPECT_EQ(glass_sqrt(0.0), 0.0);
  EXPECT_EQ(glass_sqrt(-4.0), 0.0);
  // The relative part of the tolerance vanishes for large x: exp(-40) is about 4e-18, so there the
  // absolute 1e-12 decides.
  for (double x : {0.0, 0.1, 0.5, 1.0, 3.0, 10.0, 40.0})
    EXPECT_NEAR(glass_exp_neg(x), std::exp(-x), std::exp(-x) * 1e-4 + 1e-12) << x;
  // Negative arguments are treated as 0, so the result stays at 1 where exp(3) would be about 20.
  EXPECT_EQ(glass_exp_neg(-3.0), 1.0);
  // Infinity must end (the halving and quartering loops never shrink it).
  EXPECT_EQ(glass_exp_neg(INFINITY), 0.0);
  EXPECT_EQ(glass_sqrt(INFINITY), INFINITY);
}

TEST_F(glass_kernels, BufferKeepsLargerMemoryAndReplacesSmaller) {
  glass_buffer b;
  glass_buffer_init(&b);
  ASSERT_TRUE(glass_buffer_reserve(&b, 3 * base::PAGE_SIZE));
  void* first = b.data;
  glass_buffer_as<uint8_t>(b)[10] = 42;
  ASSERT_TRUE(glass_buffer_reserve(&b, 100));
  EXPECT_EQ(b.data, first);
  EXPECT_EQ(b.bytes, 3 * base::PAGE_SIZE);
  EXPECT_EQ(glass_buffer_as<uint8_t>(b)[10], 42) << "a large enough buffer keeps its contents";
  // Growing past the current size does not carry the contents over: byte 10 held 42 and reads 0
  // afterwards. Callers must refill a buffer after it grows and fetch its pointer again.
  ASSERT_TRUE(glass_buffer_reserve(&b, 40 * base::PAGE_SIZE));
  EXPECT_EQ(b.bytes, 40 * base::PAGE_SIZE);
  EXPECT_EQ(glass_buffer_as<uint8_t>(b)[10], 0) << "a replaced buffer starts empty";
  glass_buffer_free(&b);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.bytes, 0u);
}

}  // namespace
}  // namespace tarn
