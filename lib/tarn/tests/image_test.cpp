// Images: minification against the exact k x k alpha-weighted mean, magnification against a
// premultiplied bilinear reference, pixman's bilinear scaling as a second oracle, fit rectangles,
// tints, offsets and the view record.
#include "tarn/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "host/gate.h"
#include "tarn/gpu.h"
#include "tarn/tests/gpu_fake.h"

#ifdef SM_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace tarn {
namespace {

struct picture {
  uint64_t w, h;
  std::vector<uint8_t> rgba;
  image_view view() const {
    image_view v;
    return image_view_init(v, rgba.data(), w, h, 0);
  }
};

// Random colours; a third of the pixels fully transparent, a third opaque, the rest in between.
picture random_picture(uint64_t w, uint64_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  picture p{w, h, std::vector<uint8_t>(w * h * 4)};
  for (uint64_t i = 0; i < w * h; ++i) {
    for (int ch = 0; ch < 3; ++ch) p.rgba[i * 4 + ch] = uint8_t(rng());
    const uint32_t kind = rng() % 3;
    p.rgba[i * 4 + 3] = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + rng() % 254);
  }
  return p;
}

struct image_fixture : ::testing::Test {
  canvas c;
  painter p;
  // A second canvas of the same size that the differential tests draw with the plain samplers.
  canvas ref;
  painter rp;
  void SetUp() override {
    host::install();
    canvas_clear(c);
    canvas_clear(ref);
  }
  void make(uint64_t w, uint64_t h) {
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, w, h));
    painter_init(p);
    ASSERT_TRUE(painter_bind(p, &c, w + 2, h + 3));
  }
  void make_with_reference(uint64_t w, uint64_t h) {
    make(w, h);
    ASSERT_TRUE(canvas_init(ref, w, h));
    painter_init(rp);
    ASSERT_TRUE(painter_bind(rp, &ref, w + 2, h + 3));
  }
  void fill_both(uint32_t word) {
    for (canvas* k : {&c, &ref}) {
      for (uint64_t i = 0; i < k->width * k->height; ++i) k->pixels[i] = word;
    }
  }
  bool same_as_reference() const { return std::memcmp(c.pixels, ref.pixels, c.width * c.height * 4) == 0; }
  void TearDown() override {
    canvas_free(c);
    canvas_free(ref);
  }
  uint32_t at(uint64_t x, uint64_t y) const { return c.pixels[y * c.width + x]; }
  void fill(uint32_t word) {
    for (uint64_t i = 0; i < c.width * c.height; ++i) c.pixels[i] = word;
  }
};

int channel(uint32_t v, int shift) { return int((v >> shift) & 255); }

// Exact rational n / d rounded half up; tie says whether n / d lies exactly on a half.
int round_ratio(uint64_t n, uint64_t d, bool& tie) {
  tie = (2 * n) % d == 0 && ((2 * n) / d) % 2 == 1;
  return int((2 * n + d) / (2 * d));
}

TEST_F(image_fixture, IntegerMinificationIsTheAlphaWeightedMean) {
  struct ratio_case {
    const char* name;
    uint64_t src, k;
  };
  const ratio_case cases[] = {{"32_to_16", 32, 2}, {"24_to_8", 24, 3}, {"32_to_8", 32, 4}};
  for (const ratio_case& rc : cases) {
    const picture pic = random_picture(rc.src, rc.src, 7 + uint32_t(rc.k));
    const image_view v = pic.view();
    const uint64_t n = rc.src / rc.k;
    uint64_t checked = 0;
    for (uint64_t i = 0; i < n; ++i)
      for (uint64_t j = 0; j < n; ++j) {
        uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
        for (uint64_t y = i * rc.k; y < (i + 1) * rc.k; ++y)
          for (uint64_t x = j * rc.k; x < (j + 1) * rc.k; ++x) {
            const uint8_t* px = &pic.rgba[(y * rc.src + x) * 4];
            sa += px[3];
            sr += uint64_t(px[3]) * px[0];
            sg += uint64_t(px[3]) * px[1];
            sb += uint64_t(px[3]) * px[2];
          }
        const uint32_t got = image_sample_area(v, double(j * rc.k), double((j + 1) * rc.k),
                                               double(i * rc.k), double((i + 1) * rc.k));
        if (sa == 0) {
          EXPECT_EQ(got, 0u) << rc.name;
          continue;
        }
        bool tie = false;
        const int want[4] = {round_ratio(sb, sa, tie), round_ratio(sg, sa, tie),
                             round_ratio(sr, sa, tie), round_ratio(sa, rc.k * rc.k, tie)};
        const uint64_t nums[4] = {sb, sg, sr, sa}, dens[4] = {sa, sa, sa, rc.k * rc.k};
        for (int ch = 0; ch < 4; ++ch) {
          round_ratio(nums[ch], dens[ch], tie);
          // An exact half may land on either side in floating point.
          EXPECT_LE(std::abs(channel(got, 8 * ch) - want[ch]), tie ? 1 : 0)
              << rc.name << " pixel " << j << "," << i << " channel " << ch;
        }
        ++checked;
      }
    EXPECT_GT(checked, n * n / 2) << rc.name;
  }
}

TEST_F(image_fixture, DrawingAShrunkIconPlotsTheMeanAtItsAlpha) {
  make_with_reference(16, 16);
  const picture pic = random_picture(32, 32, 3);
  image_draw(p, pic.view(), 0, 0, 0, 16, 16);
  for (uint64_t i = 0; i < 16; ++i)
    for (uint64_t j = 0; j < 16; ++j) {
      const uint32_t s = image_sample_area(pic.view(), 2.0 * j, 2.0 * j + 2, 2.0 * i, 2.0 * i + 2);
      if (s >> 24) canvas_plot(ref, j, i, s | 0xFF000000u, (s >> 24) / 255.0);
    }
  EXPECT_TRUE(same_as_reference());
}

// The premultiplied form of bilinear sampling with repeated edges: sums of weight x alpha x colour
// and of weight x alpha, colour divided back out.
uint32_t bilinear_reference(const picture& pic, double sx, double sy) {
  const double x0 = std::floor(sx), y0 = std::floor(sy);
  double pa = 0, pc[3] = {0, 0, 0};
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const double w = (dx ? sx - x0 : 1 - (sx - x0)) * (dy ? sy - y0 : 1 - (sy - y0));
      const int64_t tx = std::clamp<int64_t>(int64_t(x0) + dx, 0, int64_t(pic.w) - 1);
      const int64_t ty = std::clamp<int64_t>(int64_t(y0) + dy, 0, int64_t(pic.h) - 1);
      const uint8_t* px = &pic.rgba[(uint64_t(ty) * pic.w + uint64_t(tx)) * 4];
      const double a = px[3] / 255.0;
      pa += w * a;
      for (int ch = 0; ch < 3; ++ch) pc[ch] += w * a * px[ch];
    }
  if (pa <= 0) return 0;
  auto r = [](double v) { return uint32_t(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); };
  return r(pa * 255) << 24 | r(pc[0] / pa) << 16 | r(pc[1] / pa) << 8 | r(pc[2] / pa);
}

TEST_F(image_fixture, MagnificationMatchesPremultipliedBilinear) {
  struct scale_case {
    const char* name;
    uint64_t src;
    double dst;
  };
  const scale_case cases[] = {{"2x", 8, 16}, {"3x", 5, 15}, {"1.5x", 10, 15}, {"odd_7_to_23", 7, 23}};
  for (const scale_case& sc : cases) {
    const picture pic = random_picture(sc.src, sc.src, 11);
    const double f = double(sc.src) / sc.dst;
    int worst = 0;
    for (int i = 0; i < int(sc.dst); ++i)
      for (int j = 0; j < int(sc.dst); ++j) {
        const double sx = (j + 0.5) * f - 0.5, sy = (i + 0.5) * f - 0.5;
        const uint32_t got = image_sample_bilinear(pic.view(), sx, sy);
        const uint32_t want = bilinear_reference(pic, sx, sy);
        ASSERT_EQ(got >> 24 == 0, want >> 24 == 0) << sc.name << " " << j << "," << i;
        for (int ch = 0; ch < 32; ch += 8) worst = std::max(worst, std::abs(channel(got, ch) - channel(want, ch)));
      }
    EXPECT_LE(worst, 1) << sc.name;
  }
}

TEST_F(image_fixture, EdgeCases) {
  make(8, 8);
  // 2 x 2 into 4 x 4: pixel (0, 0) samples at (-0.25, -0.25), the repeated corner pixel.
  const picture two{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  EXPECT_EQ(image_sample_bilinear(two.view(), -0.25, -0.25), 0xFFFF0000u);
  image_draw(p, two.view(), 0, 0, 0, 4, 4);
  EXPECT_EQ(at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(at(3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(at(4, 0), 0u);

  // A transparent half does not darken the other half's colour; only the alpha drops.
  const picture half{2, 1, {200, 100, 50, 255, 0, 0, 0, 0}};
  EXPECT_EQ(image_sample_area(half.view(), 0, 2, 0, 1), 0x80C86432u);
  EXPECT_EQ(image_sample_area(half.view(), 1, 2, 0, 1), 0u);

  // The view record.
  EXPECT_EQ(image_view_pixel(half.view(), 2, 0), 0u);
  EXPECT_EQ(image_view_pixel(half.view(), 0, 1), 0u);
  EXPECT_EQ(image_view_pixel(half.view(), 0, 0), 0xFFC86432u);
  image_view v;
  image_view_init(v, half.rgba.data(), 2, 1, 12);
  EXPECT_EQ(v.stride, 12u);
  EXPECT_EQ(half.view().stride, 8u);
  image_view_clear(v);
  EXPECT_FALSE(image_view_valid(v));
  EXPECT_EQ(image_view_pixel(v, 0, 0), 0u);

  decoded_image d{half.rgba.data(), 2, 1, 99, 1};
  image_view_from_decoded(v, d);
  EXPECT_TRUE(image_view_valid(v));
  EXPECT_EQ(v.stride, 8u);
  EXPECT_EQ(image_decoded_width(d), 2u);
  EXPECT_EQ(image_decoded_height(d), 1u);
  d.ok = 0;
  image_view_from_decoded(v, d);
  EXPECT_FALSE(image_view_valid(v));
  EXPECT_EQ(v.pixels, nullptr);
}

TEST_F(image_fixture, TintPaintsTheShapeAtThePicturesAlpha) {
  make(4, 1);
  const picture pic{4, 1, {10, 20, 30, 255, 200, 100, 0, 128, 1, 2, 3, 0, 9, 9, 9, 64}};
  image_draw(p, pic.view(), 0x0100FF00, 0, 0, 4, 1);  // the tint's alpha byte is ignored
  EXPECT_EQ(at(0, 0), 0xFF00FF00u);
  EXPECT_EQ(at(1, 0), 0x80008000u);
  EXPECT_EQ(at(2, 0), 0u);
  EXPECT_EQ(at(3, 0), 0x40004000u);
}

TEST_F(image_fixture, NegativeOffsetStartsAtColumnZeroWithShiftedSamples) {
  make_with_reference(20, 4);
  const picture pic = random_picture(40, 4, 5);
  image_draw(p, pic.view(), 0, -5, 0, 20, 4);  // fx = 2: column 0 reads source columns 10, 11
  for (uint64_t i = 0; i < 4; ++i)
    for (uint64_t j = 0; j < 20; ++j) {
      const uint32_t s = image_sample_area(pic.view(), (j + 5.0) * 2, (j + 6.0) * 2, i, i + 1.0);
      if (s >> 24) canvas_plot(ref, j, i, s | 0xFF000000u, (s >> 24) / 255.0);
    }
  EXPECT_TRUE(same_as_reference());
}

TEST_F(image_fixture, NothingIsDrawnForBadInputOrOutsideTheClip) {
  make(8, 8);
  const picture pic{1, 1, {255, 255, 255, 255}};
  image_view empty;
  image_view_clear(empty);
  struct bad_case {
    const char* name;
    double x, y, w, h;
    bool empty_view;
  };
  const bad_case cases[] = {
      {"zero_width", 0, 0, 0, 4, false},   {"negative_height", 0, 0, 4, -1, false},
      {"nan_x", NAN, 0, 4, 4, false},      {"infinite_width", 0, 0, INFINITY, 4, false},
      {"right_of_canvas", 8, 0, 4, 4, false}, {"empty_view", 0, 0, 4, 4, true},
  };
  for (const bad_case& k : cases) {
    image_draw(p, k.empty_view ? empty : pic.view(), 0, k.x, k.y, k.w, k.h);
    for (uint64_t i = 0; i < 64; ++i) ASSERT_EQ(c.pixels[i], 0u) << k.name;
  }
  ASSERT_TRUE(canvas_clip_push(c, 2, 2, 4, 4));
  image_draw(p, pic.view(), 0, 0, 0, 8, 8);
  canvas_clip_pop(c);
  EXPECT_EQ(at(1, 1), 0u);
  EXPECT_EQ(at(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(at(4, 4), 0u);
  painter q;
  painter_init(q);
  image_draw(q, pic.view(), 0, 0, 0, 8, 8);  // not bound: nothing, no crash
}

TEST(image_fit_rect, Modes) {
  struct fit_case {
    const char* name;
    uint64_t iw, ih;
    int64_t mode;
    double x, y, w, h;
    double ox, oy, ow, oh;
  };
  const fit_case cases[] = {
      {"stretch", 100, 50, 0, 3, 4, 40, 40, 3, 4, 40, 40},
      {"contain_wide", 100, 50, 1, 3, 4, 40, 40, 3, 14, 40, 20},
      {"contain_tall", 10, 40, 1, 0, 0, 40, 40, 15, 0, 10, 40},
      {"contain_grows", 4, 2, 1, 0, 0, 40, 40, 0, 10, 40, 20},
      {"natural_smaller", 10, 10, 2, 5, 5, 30, 20, 15, 10, 10, 10},
      {"natural_20_wider", 40, 10, 2, 0, 0, 20, 10, -9, 0, 40, 10},
      {"natural_21_wider", 41, 10, 7, 0, 0, 20, 10, -10, 0, 41, 10},
      {"contain_negative_box", 10, 10, 1, 0, 0, -4, 10, -1, 5, 0, 0},
  };
  for (const fit_case& k : cases) {
    std::vector<uint8_t> px(k.iw * k.ih * 4);
    image_view v;
    image_view_init(v, px.data(), k.iw, k.ih, 0);
    double ox = -1, oy = -1, ow = -1, oh = -1;
    image_fit_rect(v, k.mode, ox, oy, ow, oh, k.x, k.y, k.w, k.h);
    EXPECT_EQ(ox, k.ox) << k.name;
    EXPECT_EQ(oy, k.oy) << k.name;
    EXPECT_EQ(ow, k.ow) << k.name;
    EXPECT_EQ(oh, k.oh) << k.name;
  }
}

TEST_F(image_fixture, FittedDrawingLandsInTheFitRect) {
  make(40, 40);
  const picture pic{2, 1, {255, 0, 0, 255, 255, 0, 0, 255}};
  image_draw_fitted(p, pic.view(), 1, 0, 0, 0, 40, 40);  // 40 x 20 at y 10
  EXPECT_EQ(at(20, 9), 0u);
  EXPECT_EQ(at(20, 10), 0xFF0000FFu);
  EXPECT_EQ(at(20, 29), 0xFF0000FFu);
  EXPECT_EQ(at(20, 30), 0u);
}

#ifdef SM_HAVE_PIXMAN
// pixman's bilinear filter with padded edges over the premultiplied picture: at 2:1 it averages
// each 2 x 2 block, above 1:1 it is the centre-aligned bilinear sampling.
TEST_F(image_fixture, PixmanAgreesWithinTwo) {
  struct scale_case {
    const char* name;
    uint64_t src, dst;
    int tolerance;
  };
  // pixman rounds the bilinear weights to 7 bits: exact for positions on eighths, off by up to
  // 1/256 of the channel range per axis on thirds, which with the premultiplied rounding on both
  // sides makes a difference of up to 4.
  const scale_case cases[] = {{"32_to_16", 32, 16, 2}, {"8_to_16", 8, 16, 2}, {"4_to_16", 4, 16, 2},
                              {"12_to_16", 12, 16, 2}, {"5_to_15", 5, 15, 4}, {"10_to_15", 10, 15, 4}};
  uint64_t compared = 0;
  for (const scale_case& sc : cases) {
    make(sc.dst, sc.dst);
    const picture pic = random_picture(sc.src, sc.src, 21);
    std::vector<uint32_t> pre(sc.src * sc.src);
    for (uint64_t i = 0; i < pre.size(); ++i) {
      const uint8_t* px = &pic.rgba[i * 4];
      auto m = [&](int ch) { return uint32_t((px[ch] * px[3] + 127) / 255); };
      pre[i] = m(0) | m(1) << 8 | m(2) << 16 | uint32_t(px[3]) << 24;
    }
    std::vector<uint32_t> out(sc.dst * sc.dst, 0);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8b8g8r8, int(sc.src), int(sc.src),
                                                   pre.data(), int(sc.src * 4));
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8b8g8r8, int(sc.dst), int(sc.dst),
                                                   out.data(), int(sc.dst * 4));
    pixman_transform_t t;
    const double f = double(sc.src) / double(sc.dst);
    pixman_transform_init_scale(&t, pixman_double_to_fixed(f), pixman_double_to_fixed(f));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, int(sc.dst), int(sc.dst));
    pixman_image_unref(src);
    pixman_image_unref(dst);
    image_draw(p, pic.view(), 0, 0, 0, double(sc.dst), double(sc.dst));
    int worst = 0;
    for (uint64_t i = 0; i < out.size(); ++i, ++compared)
      for (int ch = 0; ch < 32; ch += 8)
        worst = std::max(worst, std::abs(channel(out[i], ch) - channel(c.pixels[i], ch)));
    EXPECT_LE(worst, sc.tolerance) << sc.name;
    canvas_free(c);
  }
  EXPECT_EQ(compared, 4u * 16 * 16 + 2 * 15 * 15);
}
#endif

// With a GPU context the picture is drawn on the CPU between the read-back and the upload, and
// the context is on the canvas again afterwards.
TEST_F(image_fixture, GpuContextBracketsTheCpuDrawing) {
  make(8, 8);
  testing::gpu_fake gpu(c);
  gpu_context* ctx = &gpu.ctx;
  const picture pic{1, 1, {255, 255, 255, 255}};
  image_draw(p, pic.view(), 0, 0, 0, 8, 8);
  EXPECT_EQ(canvas_gpu(c), ctx);
  canvas_set_gpu(c, nullptr);
  EXPECT_EQ(at(7, 7), 0xFFFFFFFFu);
}


// The natural-size and shrinking shortcuts against the general samplers, on random pictures,
// boxes (whole and fractional places, partly off the canvas, footprints past the tables), tints
// and a fractional clip: every pixel must match.
TEST_F(image_fixture, ShortcutsMatchTheGeneralSamplers) {
  std::mt19937 rng(1609);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * double(rng() % 1000001) / 1000000.0;
  };
  make_with_reference(48, 40);
  for (int round = 0; round < 600; ++round) {
    const uint64_t pw = 1 + rng() % 40, ph = 1 + rng() % 40;
    const picture pic = random_picture(pw, ph, uint32_t(round));
    const image_view v = pic.view();
    double w = double(pw), h = double(ph);
    switch (rng() % 4) {
      case 0: break;  // natural size
      case 1: w = double(pw) / double(1 + rng() % 3), h = double(ph) / double(1 + rng() % 3); break;
      case 2: w = uniform(0.5, double(pw)), h = uniform(0.5, double(ph)); break;
      default: w = uniform(0.5, 2.0 * double(pw)), h = uniform(0.5, 2.0 * double(ph)); break;
    }
    double x = double(int(rng() % 60) - 20), y = double(int(rng() % 60) - 20);
    if (rng() % 3 == 0) x += uniform(0, 1), y += uniform(0, 1);
    const uint32_t tint = rng() % 4 == 0 ? (0xFF000000u | (rng() & 0xFFFFFF)) : 0;
    const uint32_t ground = rng();
    fill_both(ground);
    const bool clipped = rng() % 4 == 0;
    const double cx0 = uniform(0, 20), cy0 = uniform(0, 20), cx1 = uniform(25, 48), cy1 = uniform(25, 40);
    if (clipped) {
      ASSERT_TRUE(canvas_clip_push(c, cx0, cy0, cx1, cy1));
      ASSERT_TRUE(canvas_clip_push(ref, cx0, cy0, cx1, cy1));
    }
    image_draw(p, v, tint, x, y, w, h);
    image_draw_plain(rp, v, tint, x, y, w, h);
    if (clipped) {
      canvas_clip_pop(c);
      canvas_clip_pop(ref);
    }
    ASSERT_TRUE(same_as_reference())
        << "round " << round << " " << pw << "x" << ph << " into " << x << "," << y << " " << w
        << "x" << h;
  }
}

// Every alpha with every channel value at natural size: the shortcut gives the pixel itself
// where the bilinear sampler works it out.
TEST_F(image_fixture, NaturalSizeShortcutOverEveryAlphaAndChannel) {
  picture pic{256, 256, std::vector<uint8_t>(256 * 256 * 4)};
  for (uint64_t y = 0; y < 256; ++y)
    for (uint64_t x = 0; x < 256; ++x) {
      uint8_t* px = &pic.rgba[(y * 256 + x) * 4];
      px[0] = uint8_t(x), px[1] = uint8_t(255 - x), px[2] = uint8_t(x ^ y), px[3] = uint8_t(y);
    }
  make_with_reference(256, 256);
  fill_both(0xFF336699u);
  image_draw(p, pic.view(), 0, 0, 0, 256, 256);
  image_draw_plain(rp, pic.view(), 0, 0, 0, 256, 256);
  EXPECT_TRUE(same_as_reference());
}


// One picture drawn again and again into boxes on whole places, sometimes changed in place
// between draws (a kept result must not outlive the pixels it came from), against the general
// samplers.
struct repeated_case {
  const char* name;
  uint32_t seed;
  uint64_t canvas_w, canvas_h;
  uint64_t first_side;    // the picture's side before any replacement
  uint64_t replace_side;  // a replacement picture's sides are 1 to this
  std::vector<double> sizes;
  int x_span, y_span;  // places from -20 to span - 21
};

const repeated_case REPEATED_CASES[] = {
    {"shrinking", 77, 64, 48, 32, 64, {16, 24, 8, 11, 31, 32}, 70, 60},
    // Grown boxes up to the kept results' largest side and past it, some still shrunk on one axis.
    {"growing", 91, 96, 80, 24, 40, {48, 64, 40, 33, 65, 24, 30}, 100, 90},
};

TEST_F(image_fixture, RepeatedDrawsFollowThePicturesPixels) {
  for (const repeated_case& rc : REPEATED_CASES) {
    std::mt19937 rng(rc.seed);
    make_with_reference(rc.canvas_w, rc.canvas_h);
    picture pic = random_picture(rc.first_side, rc.first_side, 5);
    const uint64_t n = rc.sizes.size();
    double w = rc.sizes[0], h = rc.sizes[0];
    for (int round = 0; round < 600; ++round) {
      // Pairs of rounds draw one size; between them the picture may change in place.
      if (round % 2 == 0) {
        w = rc.sizes[rng() % n], h = rng() % 2 ? w : rc.sizes[rng() % n];
        if (rng() % 20 == 0)
          pic = random_picture(1 + rng() % rc.replace_side, 1 + rng() % rc.replace_side, uint32_t(round));
      } else if (rng() % 2 == 0) {
        const uint64_t at = (rng() % (pic.w * pic.h)) * 4;
        pic.rgba[at + 3] = uint8_t(1 + rng() % 255);  // never transparent, so the change shows
        pic.rgba[at + rng() % 3] ^= uint8_t(1 + rng() % 255);
      }
      const image_view v = pic.view();
      const double x = double(int(rng() % rc.x_span) - 20), y = double(int(rng() % rc.y_span) - 20);
      const uint32_t tint = rng() % 4 == 0 ? (0xFF000000u | (rng() & 0xFFFFFF)) : 0;
      const uint32_t ground = rng();
      fill_both(ground);
      image_draw(p, v, tint, x, y, w, h);
      image_draw_plain(rp, v, tint, x, y, w, h);
      ASSERT_TRUE(same_as_reference())
          << rc.name << " round " << round << " " << pic.w << "x" << pic.h << " into " << x << ","
          << y << " " << w << "x" << h;
    }
    canvas_free(c);
    canvas_free(ref);
  }
}

// Several pictures drawn in turn, more of them than the kept results and fewer, some equal in
// their pixels at different addresses, some changed in place between draws, some drawn into
// sizes they were kept at before: every draw against the general samplers.
TEST_F(image_fixture, PicturesInTurnFollowTheirPixels) {
  std::mt19937 rng(2027);
  make_with_reference(72, 56);
  std::vector<picture> pics;
  for (uint32_t k = 0; k < 12; ++k) pics.push_back(random_picture(8 + rng() % 57, 8 + rng() % 57, 100 + k));
  pics.push_back(pics[3]);  // equal pixels, another address
  const double sizes[] = {6, 16, 24, 7, 32};
  for (int round = 0; round < 900; ++round) {
    const uint64_t in_turn = round < 300 ? 3 : round < 600 ? 8 : pics.size();
    picture& pic = pics[rng() % in_turn];
    if (rng() % 10 == 0) {
      const uint64_t at = (rng() % (pic.w * pic.h)) * 4;
      pic.rgba[at + 3] = uint8_t(1 + rng() % 255);
      pic.rgba[at + rng() % 3] ^= uint8_t(1 + rng() % 255);
    }
    const double w = sizes[rng() % 5], h = rng() % 2 ? w : sizes[rng() % 5];
    const double x = double(int(rng() % 80) - 16), y = double(int(rng() % 64) - 12);
    const uint32_t tint = rng() % 4 == 0 ? (0xFF000000u | (rng() & 0xFFFFFF)) : 0;
    const uint32_t ground = rng();
    fill_both(ground);
    image_draw(p, pic.view(), tint, x, y, w, h);
    image_draw_plain(rp, pic.view(), tint, x, y, w, h);
    ASSERT_TRUE(same_as_reference())
        << "round " << round << " " << pic.w << "x" << pic.h << " into " << x << "," << y << " "
        << w << "x" << h;
  }
}

// A picture whose pixels are the canvas's own bytes, drawn over itself at natural size, shrunk
// onto fractional places and grown onto whole ones: each pixel is sampled after the pixels before
// it were drawn, as the general samplers do it. (Shrinking onto whole places samples the whole
// picture first.)
TEST_F(image_fixture, PictureInsideTheCanvasItself) {
  std::mt19937 rng(4);
  make_with_reference(40, 30);
  for (int round = 0; round < 90; ++round) {
    for (uint64_t i = 0; i < 40 * 30; ++i) c.pixels[i] = ref.pixels[i] = rng();
    const uint64_t sx = rng() % 8, sy = rng() % 8, pw = 8 + rng() % 24, ph = 8 + rng() % 16;
    image_view v, rv;
    image_view_init(v, reinterpret_cast<const uint8_t*>(c.pixels + sy * 40 + sx), pw, ph, 160);
    image_view_init(rv, reinterpret_cast<const uint8_t*>(ref.pixels + sy * 40 + sx), pw, ph, 160);
    const bool natural = rng() % 2 == 0, grown = !natural && rng() % 2 == 0;
    const double x = double(rng() % 6) + (natural || grown ? 0.0 : 0.5), y = double(rng() % 6);
    const double scale = natural ? 1.0 : grown ? 1.5 : 0.75;
    const double w = grown ? std::floor(double(pw) * scale) : double(pw) * scale;
    const double h = grown ? std::floor(double(ph) * scale) : double(ph) * scale;
    image_draw(p, v, 0, x, y, w, h);
    image_draw_plain(rp, rv, 0, x, y, w, h);
    ASSERT_TRUE(same_as_reference()) << "round " << round;
  }
}

}  // namespace
}  // namespace tarn
