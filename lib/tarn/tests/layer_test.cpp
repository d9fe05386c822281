// Group-opacity layers: the composite against pixman's OVER with a solid mask (bit for bit), the
// block loops against the plain one, nesting with a failed fifth push, clamping to the canvas and
// the clip, and the pairing rules.
#include "tarn/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "host/gate.h"
#include "tarn/gpu.h"
#include "tarn/tests/gpu_fake.h"
#include "tarn/tests/painted_canvas.h"

#ifdef SM_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace tarn {
namespace {

// Every test leaves the layer stack as it found it.
struct layer_fixture : testing::painted_canvas {
  void SetUp() override {
    painted_canvas::SetUp();
    ASSERT_EQ(effect_layer_depth(), 0u);
  }
  void TearDown() override {
    EXPECT_EQ(effect_layer_depth(), 0u);
    painted_canvas::TearDown();
  }
};

// A random premultiplied word: colour bytes never above the alpha.
uint32_t random_premultiplied(std::mt19937& rng) {
  const uint32_t kind = rng() % 4;
  const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
  uint32_t w = a << 24;
  for (int ch = 0; ch < 3; ++ch) w |= (a ? rng() % (a + 1) : 0) << (8 * ch);
  return w;
}

TEST_F(layer_fixture, RedAtHalfOverWhite) {
  make(8, 8, 0xFFFFFFFF);
  ASSERT_TRUE(effect_layer_push(p, 0, 0, 8, 8, 0));
  EXPECT_NE(painter_canvas(p), &c);
  painter_fill_rect(p, 0xFFFF0000, 2, 2, 4, 4);
  effect_layer_pop(p, 128);
  EXPECT_EQ(painter_canvas(p), &c);
  EXPECT_EQ(at(3, 3), 0xFF7F7FFFu);  // bytes (255, 127, 127, 255)
  EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
}

TEST_F(layer_fixture, AlphaFullReplacesBlendsOrLeaves) {
  make(3, 1, 0xFF204060);
  ASSERT_TRUE(effect_layer_push(p, 0, 0, 3, 1, 0));
  canvas& layer = *painter_canvas(p);
  layer.pixels[0] = 0xFF0000FF;  // opaque red
  layer.pixels[1] = 0x80000080;  // half red, premultiplied
  layer.pixels[2] = 0x00000000;
  effect_layer_pop(p, 300);  // above 255 acts as 255
  EXPECT_EQ(at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(at(1, 0), 0xFF1020B0u);  // R 96 x 127 / 255 + 128
  EXPECT_EQ(at(2, 0), 0xFF204060u);
}

#ifdef SM_HAVE_PIXMAN
TEST_F(layer_fixture, CompositeEqualsPixmanOverWithASolidMask) {
  const uint32_t alphas[] = {1, 37, 128, 200, 254, 255};
  uint64_t compared = 0;
  for (uint32_t alpha : alphas) {
    std::mt19937 rng(alpha);
    make(64, 48, 0);
    for (uint64_t i = 0; i < 64 * 48; ++i) c.pixels[i] = random_premultiplied(rng);
    std::vector<uint32_t> want(c.pixels, c.pixels + 64 * 48);
    ASSERT_TRUE(effect_layer_push(p, 0, 0, 64, 48, 0));
    canvas& layer = *painter_canvas(p);
    for (uint64_t i = 0; i < 64 * 48; ++i) layer.pixels[i] = random_premultiplied(rng);
    std::vector<uint32_t> src(layer.pixels, layer.pixels + 64 * 48);
    effect_layer_pop(p, alpha);

    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8b8g8r8, 64, 48, src.data(), 64 * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8b8g8r8, 64, 48, want.data(), 64 * 4);
    const pixman_color_t grey{0, 0, 0, uint16_t(alpha * 257)};
    pixman_image_t* m = pixman_image_create_solid_fill(&grey);
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, 64, 48);
    pixman_image_unref(s);
    pixman_image_unref(d);
    pixman_image_unref(m);
    for (uint64_t i = 0; i < 64 * 48; ++i, ++compared)
      ASSERT_EQ(c.pixels[i], want[i]) << "alpha " << alpha << " pixel " << i;
    canvas_free(c);
  }
  EXPECT_EQ(compared, 6u * 64 * 48);
  make(1, 1, 0);
}
#endif

// Layer words as a group paints them: clear runs long enough to skip whole blocks, opaque and
// partial premultiplied words, and now and then a colour byte above its alpha, which must clamp
// rather than carry into the next byte.
uint32_t random_layer_word(std::mt19937& rng, uint32_t& clear_left) {
  if (clear_left > 0) {
    --clear_left;
    return 0;
  }
  const uint32_t kind = rng() % 16;
  if (kind == 0) {
    clear_left = rng() % 20;
    return 0;
  }
  if (kind == 1) return rng();
  return random_premultiplied(rng);
}

// The block loops (baseline and wide builds) against the plain per-pixel loop on seeded canvases
// of odd widths, rectangles and clips, so that every block position and tail length is met.
TEST_F(layer_fixture, BlockLoopsEqualThePlainLoop) {
  struct loop_mode {
    const char* name;
    bool blocks, wide;
  };
  const loop_mode modes[] = {{"plain", false, false}, {"blocks", true, false}, {"wide", true, true}};
  const uint32_t alphas[] = {1, 37, 128, 160, 254, 255};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const uint64_t w = 1 + rng() % 70, h = 1 + rng() % 6;
    const uint32_t alpha = alphas[seed % 6];
    std::vector<uint32_t> target(w * h), content(w * h);
    uint32_t clear_left = 0;
    for (uint32_t& v : target) v = random_premultiplied(rng);
    for (uint32_t& v : content) v = random_layer_word(rng, clear_left);
    const double x = double(rng() % w) - 2, y = double(rng() % h), rw = double(rng() % (w + 4));
    const double clip_x0 = double(rng() % 4) + 0.25 * double(rng() % 4);
    std::vector<uint32_t> want;
    for (const loop_mode& m : modes) {
      make(w, h, 0);
      std::copy(target.begin(), target.end(), c.pixels);
      ASSERT_TRUE(canvas_clip_push(c, clip_x0, 0, double(w), double(h)));
      effect_layer_use_blocks(m.blocks, m.wide);
      ASSERT_TRUE(effect_layer_push(p, x, y, rw, double(h), 1));
      std::copy(content.begin(), content.end(), painter_canvas(p)->pixels);
      effect_layer_pop(p, alpha);
      effect_layer_use_blocks(true, true);
      canvas_clip_pop(c);
      const std::vector<uint32_t> got(c.pixels, c.pixels + w * h);
      canvas_free(c);
      if (want.empty()) {
        want = got;
        continue;
      }
      for (uint64_t i = 0; i < w * h; ++i)
        ASSERT_EQ(got[i], want[i]) << m.name << " seed " << seed << " pixel " << i;
    }
  }
  make(1, 1, 0);
}

TEST_F(layer_fixture, NestedPushesCompositeFromTheInsideOut) {
  make(16, 1, 0xFFFFFFFF);
  const uint64_t failures = effect_layer_failures();
  canvas* targets[5];
  for (int i = 0; i < 5; ++i) {
    const bool ok = effect_layer_push(p, 0, 0, 16, 1, 0);
    EXPECT_EQ(ok, i < 4) << "push " << i;
    targets[i] = painter_canvas(p);
    // Each level paints its own column black, the fifth paints into the fourth layer.
    painter_fill_rect(p, 0xFF000000, double(i), 0, 1, 1);
  }
  EXPECT_EQ(effect_layer_depth(), 5u);
  EXPECT_EQ(effect_layer_failures(), failures + 1);
  EXPECT_EQ(targets[4], targets[3]);
  effect_layer_pop(p, 255);  // the failed push: only the depth drops
  EXPECT_EQ(painter_canvas(p), targets[3]);
  EXPECT_EQ(effect_layer_depth(), 4u);
  effect_layer_pop(p, 128);  // the fourth layer (columns 3 and 4) into the third
  EXPECT_EQ(painter_canvas(p), targets[2]);
  effect_layer_pop(p, 255);
  effect_layer_pop(p, 255);
  effect_layer_pop(p, 255);
  EXPECT_EQ(painter_canvas(p), &c);
  EXPECT_EQ(at(0, 0), 0xFF000000u);
  EXPECT_EQ(at(2, 0), 0xFF000000u);
  EXPECT_EQ(at(3, 0), 0xFF7F7F7Fu);  // half black over white
  EXPECT_EQ(at(4, 0), 0xFF7F7F7Fu);
  EXPECT_EQ(at(5, 0), 0xFFFFFFFFu);
  effect_layer_pop(p, 255);  // no push left: nothing
  EXPECT_EQ(effect_layer_depth(), 0u);
  EXPECT_EQ(painter_canvas(p), &c);
}

TEST_F(layer_fixture, RectangleIsClampedAndClipEdgesRound) {
  struct clamp_case {
    const char* name;
    double x, y, w, h, margin;
    double clip_x0, clip_x1;
    int64_t first, last;  // columns of row 2 that change; first > last: none
  };
  const clamp_case cases[] = {
      {"margin_grows", 5, 2, 4, 1, 2, 0, 20, 3, 11},
      {"fraction_kept_by_extra_one", 5, 2, 3.5, 1, 0, 0, 20, 5, 8},
      {"partly_left_of_canvas", -6, 0, 9, 4, 0, 0, 20, 0, 3},
      {"wholly_outside", 30, 0, 5, 5, 0, 0, 20, 1, 0},
      {"clip_10_4_rounds_down", 0, 0, 20, 4, 0, 10.4, 20, 10, 19},
      {"clip_10_5_rounds_up", 0, 0, 20, 4, 0, 10.5, 20, 11, 19},
      {"clip_right_15_5", 0, 0, 20, 4, 0, 0, 15.5, 0, 15},
  };
  for (const clamp_case& k : cases) {
    make(20, 5, 0xFFFFFFFF);
    ASSERT_TRUE(canvas_clip_push(c, k.clip_x0, 0, k.clip_x1, 5));
    ASSERT_TRUE(effect_layer_push(p, k.x, k.y, k.w, k.h, k.margin));
    canvas& layer = *painter_canvas(p);
    for (uint64_t i = 0; i < 20 * 5; ++i) layer.pixels[i] = 0xFF000000;  // also outside the rect
    effect_layer_pop(p, 255);
    canvas_clip_pop(c);
    for (int64_t x = 0; x < 20; ++x) {
      const bool inside = x >= k.first && x <= k.last;
      EXPECT_EQ(at(uint64_t(x), 2), inside ? 0xFF000000u : 0xFFFFFFFFu) << k.name << " column " << x;
    }
  }
}

TEST_F(layer_fixture, LayerIsRemadeForANewTargetSizeAndClearedBeforeUse) {
  make(10, 10, 0xFFFFFFFF);
  ASSERT_TRUE(effect_layer_push(p, 0, 0, 10, 10, 0));
  painter_fill_rect(p, 0xFF000000, 0, 0, 10, 10);
  effect_layer_pop(p, 0);  // alpha 0 composites nothing
  EXPECT_EQ(at(5, 5), 0xFFFFFFFFu);
  ASSERT_TRUE(effect_layer_push(p, 0, 0, 10, 10, 0));  // the same layer again: cleared
  effect_layer_pop(p, 255);
  EXPECT_EQ(at(5, 5), 0xFFFFFFFFu);
  canvas_free(c);
  make(30, 20, 0xFFFFFFFF);
  ASSERT_TRUE(effect_layer_push(p, 0, 0, 30, 20, 0));
  EXPECT_EQ(painter_canvas(p)->width, 30u);
  EXPECT_EQ(painter_canvas(p)->height, 20u);
  painter_fill_rect(p, 0xFF0000FF, 25, 15, 5, 5);
  effect_layer_pop(p, 255);
  EXPECT_EQ(at(27, 17), 0xFFFF0000u);
}

// A target with a GPU context gets the layer from the GPU painter: no CPU composite.
TEST_F(layer_fixture, GpuTargetTakesTheComposite) {
  make(8, 8, 0xFFFFFFFF);
  ASSERT_TRUE(effect_layer_push(p, 0, 0, 8, 8, 0));
  painter_fill_rect(p, 0xFFFF0000, 0, 0, 8, 8);
  testing::gpu_fake gpu(c);
  effect_layer_pop(p, 128);
  canvas_set_gpu(c, nullptr);
  EXPECT_EQ(painter_canvas(p), &c);
  for (uint64_t i = 0; i < 64; ++i) ASSERT_EQ(c.pixels[i], 0xFFFFFFFFu) << i;
}

// A push that fails after an earlier level-0 push succeeded must not let its pop switch the
// painter to that earlier push's saved target.
TEST_F(layer_fixture, FailedPushAfterAGoodOneLeavesThePainterAlone) {
  make(8, 8, 0xFFFFFFFF);
  ASSERT_TRUE(effect_layer_push(p, 0, 0, 8, 8, 0));
  effect_layer_pop(p, 255);
  painter unbound;
  painter_init(unbound);
  EXPECT_FALSE(effect_layer_push(unbound, 0, 0, 8, 8, 0));
  effect_layer_pop(unbound, 255);
  EXPECT_EQ(painter_canvas(unbound), nullptr);
}

}  // namespace
}  // namespace tarn
