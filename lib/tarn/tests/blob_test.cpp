// Blob groups: the bridge between two boxes, colour blending, the merge kinds, the tiled drawing
// against per-pixel evaluation of the same group, and the tile counters.
#include "tarn/blob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "host/gate.h"
#include "tarn/gpu.h"
#include "tarn/tests/gpu_fake.h"
#include "tarn/tests/painted_canvas.h"

namespace tarn {
namespace {

using blob_fixture = testing::painted_canvas;

// Two 20 x 20 boxes with a 4-pixel gap; the middle of the gap at mid-height is pixel (32, 20).
effect_blob two_boxes(double k) {
  effect_blob b;
  effect_blob_init(b, k);
  EXPECT_TRUE(effect_blob_add(b, 10.5, 10.5, 20, 20, 0));
  EXPECT_TRUE(effect_blob_add(b, 34.5, 10.5, 20, 20, 0));
  return b;
}

TEST_F(blob_fixture, TwoBoxesAreBridgedAtHalfCoverage) {
  effect_blob b = two_boxes(4);
  EXPECT_EQ(effect_blob_reach(b), 8);
  EXPECT_EQ(effect_blob_distance(b, 0, 32.5, 20.5), 2);
  EXPECT_EQ(effect_blob_distance(b, 1, 32.5, 20.5), 2);
  EXPECT_NEAR(effect_blob_union(b, 32.5, 20.5), 0, 1e-12);
  make(64, 40, 0xFFFFFFFF);
  effect_blob_draw(p, b, 0);  // alpha 0: opaque black
  EXPECT_EQ(at(32, 20), 0xFF808080u);  // white at half coverage of black
  EXPECT_EQ(at(20, 20), 0xFF000000u);
  EXPECT_EQ(at(32, 2), 0xFFFFFFFFu);   // far above the bridge
}

TEST_F(blob_fixture, WithoutSmoothingTheBoxesStaySeparateWithSoftEdges) {
  effect_blob b = two_boxes(0);
  EXPECT_EQ(effect_blob_reach(b), 0);
  EXPECT_EQ(effect_blob_union(b, 32.5, 20.5), 2);
  make(64, 40, 0xFFFFFFFF);
  effect_blob_draw(p, b, 0xFF000000);
  EXPECT_EQ(at(32, 20), 0xFFFFFFFFu);
  EXPECT_EQ(at(10, 20), 0xFF808080u);  // the edge at 10.5 runs through the pixel centre
  EXPECT_EQ(at(30, 20), 0xFF808080u);
  EXPECT_EQ(at(20, 20), 0xFF000000u);
}

TEST(effect_blob, RecordAndDistances) {
  effect_blob b;
  effect_blob_init(b, 3);
  EXPECT_EQ(b.mode, BLOB_NORMAL_WEIGHTED);
  EXPECT_EQ(b.colour[15], 0xFF000000u);
  EXPECT_EQ(effect_blob_union(b, 0, 0), 1e9);
  EXPECT_EQ(b.evaluations, 1u);
  EXPECT_FALSE(effect_blob_add(b, 0, 0, 0, 10, 2));
  EXPECT_FALSE(effect_blob_add(b, 0, 0, 10, -1, 2));
  EXPECT_FALSE(effect_blob_add(b, 0, 0, NAN, 10, 2));
  EXPECT_EQ(effect_blob_count(b), 0u);
  ASSERT_TRUE(effect_blob_add(b, 0, 0, 40, 10, 100));  // a pill: the radius is cut to 5
  EXPECT_EQ(b.radius[0], 5);
  EXPECT_NEAR(effect_blob_distance(b, 0, 20, -3), 3, 1e-12);
  EXPECT_NEAR(effect_blob_distance(b, 0, -3, 5), 3, 1e-12);
  EXPECT_NEAR(effect_blob_distance(b, 0, 5 - 5 / std::sqrt(2.0), 5 - 5 / std::sqrt(2.0)), 0, 1e-12);
  EXPECT_NEAR(effect_blob_distance(b, 0, 20, 5), -5, 1e-12);
  for (int i = 1; i < 16; ++i) EXPECT_TRUE(effect_blob_add(b, i, 0, 1, 1, 0));
  EXPECT_FALSE(effect_blob_add(b, 0, 0, 1, 1, 0));  // the seventeenth
  EXPECT_EQ(effect_blob_count(b), 16u);
  effect_blob_set_colour(b, 3, 0x00123456);
  EXPECT_EQ(b.colour[3], 0xFF123456u);
  effect_blob_set_colour(b, 16, 0xFF00FF00);  // past the count: ignored
}

TEST(effect_blob, MergeKinds) {
  struct merge_case {
    const char* name;
    int32_t mode;
    double reach, at_gap;  // K, and the merged distance at the middle of the gap
  };
  // Gap middle: both distances 2, k = 4.
  const merge_case cases[] = {
      {"quadratic", BLOB_QUADRATIC, 8, 2 - 8.0 / 4},
      {"cubic", BLOB_CUBIC, 12, 2 - 12.0 / 6},
      {"metaball", BLOB_METABALL, 4 / (2 - std::sqrt(2.0)), 0},
      {"normal_weighted", BLOB_NORMAL_WEIGHTED, 8, 0},
      {"unknown_is_quadratic", 9, 8, 0},
  };
  for (const merge_case& k : cases) {
    effect_blob b = two_boxes(4);
    b.mode = k.mode;
    EXPECT_NEAR(effect_blob_reach(b), k.reach, 1e-12) << k.name;
    if (k.mode == BLOB_METABALL) {
      const double K = k.reach, f = 1 - 2 / K;
      EXPECT_NEAR(effect_blob_union(b, 32.5, 20.5), K * (1 - std::sqrt(2 * f * f)), 1e-12) << k.name;
    } else {
      EXPECT_NEAR(effect_blob_union(b, 32.5, 20.5), k.at_gap, 1e-12) << k.name;
    }
  }
  // Faces pointing the same way do not bulge where they meet (normal-weighted only).
  effect_blob side;
  effect_blob_init(side, 4);
  effect_blob_add(side, 0, 0, 20, 10, 0);
  effect_blob_add(side, 20, 0, 20, 10, 0);
  EXPECT_NEAR(effect_blob_union(side, 20, -3), 3, 1e-12);
  side.mode = BLOB_QUADRATIC;
  EXPECT_LT(effect_blob_union(side, 20, -3), 3 - 1);
}

TEST(effect_blob, ColourBlendsNearJoins) {
  effect_blob b = two_boxes(4);  // K = 8
  effect_blob_set_colour(b, 0, 0xFFFF0000);
  effect_blob_set_colour(b, 1, 0xFF0000FF);
  EXPECT_EQ(effect_blob_colour_at(b, 32.5, 20.5), 0xFF800080u);  // equal distances
  EXPECT_EQ(effect_blob_colour_at(b, 24.5, 20.5), 0xFFFF0000u);  // nearer red by 16
  EXPECT_EQ(effect_blob_colour_at(b, 28.5, 20.5), 0xFFFF0000u);  // nearer by exactly K
  // Distances 1 and 3: blue weighs (1 - 2 / 8)^2 = 0.5625 against red's 1.
  EXPECT_EQ(effect_blob_colour_at(b, 31.5, 20.5), 0xFFA3005Cu);
  EXPECT_EQ(effect_blob_sole_shape(b, 20.5, 20.5, 1), 0);
  EXPECT_EQ(effect_blob_sole_shape(b, 30.5, 20.5, 1), -1);
  EXPECT_EQ(effect_blob_sole_shape(b, 44.5, 20.5, 2), 1);
}

TEST_F(blob_fixture, FarTileIsSkippedAndDeepTileFilledWhole) {
  make(128, 64, 0);
  effect_blob b;
  effect_blob_init(b, 4);
  ASSERT_TRUE(effect_blob_add(b, 0, 0, 60, 60, 4));
  effect_blob_tile(c, b, 0xFF00FF00, 100, 40, 116, 56, 1, true, false);
  EXPECT_EQ(b.skipped_tiles, 1u);
  EXPECT_EQ(b.evaluations, 1u);
  EXPECT_EQ(at(108, 48), 0u);
  effect_blob_tile(c, b, 0xFF00FF00, 16, 16, 32, 32, 1, true, false);
  EXPECT_EQ(b.solid_tiles, 1u);
  EXPECT_EQ(b.evaluations, 2u);
  EXPECT_EQ(b.pixel_tiles, 0u);
  for (uint64_t y = 16; y < 32; ++y)
    for (uint64_t x = 16; x < 32; ++x) ASSERT_EQ(at(x, y), 0xFF00FF00u);
  EXPECT_EQ(at(15, 16), 0u);
}

TEST_F(blob_fixture, CountersOfADrawing) {
  make(128, 96, 0);
  effect_blob b;
  effect_blob_init(b, 0);
  ASSERT_TRUE(effect_blob_add(b, 20, 20, 60, 40, 8));
  // Without subdividing every tile of the box (18..82 x 18..62) is evaluated per pixel.
  effect_blob_render(p, b, 0xFF000000, false, false);
  EXPECT_EQ(b.pixel_tiles, 4u * 3);
  EXPECT_EQ(b.evaluations, 64u * 44);
  EXPECT_EQ(b.solid_tiles + b.skipped_tiles, 0u);
  effect_blob_draw(p, b, 0xFF000000);
  EXPECT_GT(b.solid_tiles, 0u);
  EXPECT_GT(b.pixel_tiles, 0u);
  EXPECT_LT(b.evaluations, 64u * 44 / 2);
  const effect_blob first = b;
  effect_blob_draw(p, b, 0xFF000000);  // counters start again at each drawing
  EXPECT_EQ(b.evaluations, first.evaluations);
  EXPECT_EQ(b.pixel_tiles, first.pixel_tiles);
  effect_blob empty;
  effect_blob_init(empty, 4);
  empty.evaluations = 7;
  effect_blob_draw(p, empty, 0xFF000000);
  EXPECT_EQ(empty.evaluations, 0u);
}

// Random groups drawn tiled and per pixel. The tile tests assume the merged distance changes by
// at most one per pixel (sqrt(count) for the metaball field). That holds for the quadratic and
// cubic minima and the field, so their drawings are equal byte for byte. The normal-weighted merge
// can jump where the nearer shape's normal switches, so there a tile may be filled or skipped
// whole against what its pixels say: allowed only at joins (a second shape within the reach) and
// for at most 1 pixel in 10000.
TEST_F(blob_fixture, TiledDrawingMatchesPerPixelEvaluation) {
  constexpr uint64_t W = 160, H = 120, SEEDS = 12;
  struct mode_case {
    const char* name;
    int32_t mode;
    bool colours;
  };
  const mode_case cases[] = {
      {"quadratic", BLOB_QUADRATIC, false}, {"cubic", BLOB_CUBIC, false},
      {"metaball", BLOB_METABALL, false},   {"normal_weighted", BLOB_NORMAL_WEIGHTED, false},
      {"normal_weighted_colours", BLOB_NORMAL_WEIGHTED, true}, {"metaball_colours", BLOB_METABALL, true},
      {"quadratic_colours", BLOB_QUADRATIC, true},
  };
  canvas ref;
  canvas_clear(ref);
  ASSERT_TRUE(canvas_init(ref, W, H));
  painter q;
  painter_init(q);
  ASSERT_TRUE(painter_bind(q, &ref, W + 2, H + 3));
  make(W, H, 0);
  for (const mode_case& k : cases) {
    uint64_t differing = 0, away_from_joins = 0, drawn = 0;
    for (uint32_t seed = 1; seed <= SEEDS; ++seed) {
      std::mt19937 rng(seed);
      auto u = [&](double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); };
      effect_blob b;
      effect_blob_init(b, u(2, 10));
      b.mode = k.mode;
      const int n = 2 + int(rng() % 7);
      for (int i = 0; i < n; ++i) {
        effect_blob_add(b, u(-10, W - 20), u(-10, H - 20), u(8, 50), u(8, 40), u(0, 12));
        effect_blob_set_colour(b, uint64_t(i), 0xFF000000u | (rng() & 0xFFFFFF));
      }
      std::memset(c.pixels, 0, c.byte_size);
      std::memset(ref.pixels, 0, ref.byte_size);
      effect_blob_render(p, b, 0xFF204080, true, k.colours);
      effect_blob_render(q, b, 0xFF204080, false, k.colours);
      for (uint64_t i = 0; i < W * H; ++i) {
        drawn += ref.pixels[i] != 0;
        if (c.pixels[i] == ref.pixels[i]) continue;
        ++differing;
        const double px = double(i % W) + 0.5, py = double(i / W) + 0.5;
        double d1 = 1e9, d2 = 1e9;
        for (uint64_t s = 0; s < b.count; ++s) {
          const double ds = effect_blob_distance(b, s, px, py);
          if (ds < d1) {
            d2 = d1;
            d1 = ds;
          } else if (ds < d2) {
            d2 = ds;
          }
        }
        away_from_joins += !(d2 - d1 < effect_blob_reach(b));
      }
    }
    EXPECT_GT(drawn, SEEDS * W * H / 10) << k.name;
    EXPECT_EQ(away_from_joins, 0u) << k.name;
    if (k.mode == BLOB_NORMAL_WEIGHTED)
      EXPECT_LE(differing, SEEDS * W * H / 10000) << k.name;
    else
      EXPECT_EQ(differing, 0u) << k.name;
  }
  canvas_free(ref);
}

// With a GPU context the shapes go one by one to the painter, which hands them on: no CPU pixels
// and no tiles.
TEST_F(blob_fixture, GpuContextTakesTheShapesUnmerged) {
  make(64, 40, 0);
  testing::gpu_fake gpu(c);
  effect_blob b = two_boxes(4);
  effect_blob_draw(p, b, 0xFF000000);
  canvas_set_gpu(c, nullptr);
  EXPECT_EQ(b.evaluations + b.solid_tiles + b.pixel_tiles + b.skipped_tiles, 0u);
  for (uint64_t i = 0; i < 64 * 40; ++i) ASSERT_EQ(c.pixels[i], 0u) << i;
}

}  // namespace
}  // namespace tarn
