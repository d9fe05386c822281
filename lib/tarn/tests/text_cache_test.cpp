// The glyph-mask and text-run caches: budgets, eviction and hits through their counters, the
// flush generation that keeps a run from reading masks freed under it, the gamma generation that
// empties stale runs, and the mask path against outlines placed at the same quantised positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tarn/glyph_mask_cache.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_run_cache.h"

namespace tarn {
namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;

struct Caches : text_test::TextFixture {
  void SetUp() override {
    TextFixture::SetUp();
    textgamma_set(0, 0);
    runcache_set_budget_for_tests(0);
    maskcache_set_budget_for_tests(MASKCACHE_BUDGET);
  }
  void TearDown() override {
    runcache_set_budget_for_tests(RUNCACHE_BUDGET);
    maskcache_set_budget_for_tests(MASKCACHE_BUDGET);
    TextFixture::TearDown();
  }
  // A finished raster of w x h cells all holding v.
  cov_raster filled(std::vector<double>& cells, uint64_t w, uint64_t h, double v) {
    cells.assign(w * h, v);
    cov_raster r;
    cov_init(r);
    cov_wrap(r, cells.data(), w, h);
    return r;
  }
};

TEST_F(Caches, MaskUnionAndClipping) {
  std::vector<double> cells;
  const maskcache_entry* half =
      maskcache_store(&face, 1, 10, 400, 0, filled(cells, 2, 2, 0.5), 0, 0, 0, 0);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->coverage[0], 128);
  ASSERT_TRUE(cov_reset(p.raster, 10, 10, 0, 0));
  maskcache_draw(half, p.raster, 0, 0, 3, 4);
  maskcache_draw(half, p.raster, 0, 0, 3, 4);
  const double m = 128 / 255.0;
  EXPECT_DOUBLE_EQ(cov_value(p.raster, 3, 4), 2 * m - m * m);  // two halves make about 0.75
  EXPECT_EQ(cov_value(p.raster, 5, 4), 0);

  // Past the left edge: only the column inside is written.
  ASSERT_TRUE(cov_reset(p.raster, 10, 10, 0, 0));
  maskcache_draw(half, p.raster, 0, 0, -1, 0);
  EXPECT_DOUBLE_EQ(cov_value(p.raster, 0, 0), m);
  EXPECT_EQ(cov_box_x0(p.raster), 0u);
  EXPECT_EQ(cov_box_x1(p.raster), 1u);
  // Wholly outside: nothing written, nothing marked.
  ASSERT_TRUE(cov_reset(p.raster, 10, 10, 0, 0));
  maskcache_draw(half, p.raster, 0, 0, 40, 40);
  EXPECT_EQ(cov_box_y1(p.raster), cov_box_y0(p.raster));
}

TEST_F(Caches, MaskByteRounding) {
  struct Case { double v; uint8_t want; };
  const Case cases[] = {{0.998, 254}, {0.999, 255}, {1.0, 255}, {0.001, 0}, {0.5, 128}};
  std::vector<double> cells;
  for (const Case& k : cases) {
    const maskcache_entry* e = maskcache_store(&face, 2, 10, 400, 0, filled(cells, 1, 1, k.v), 0, 0, 0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->coverage[0], k.want) << k.v;
  }
}

TEST_F(Caches, MaskOverBudgetByOneByteFlushesFirst) {
  std::vector<double> cells;
  const cov_raster r = filled(cells, 10, 10, 1);
  const uint64_t entry = MASKCACHE_HEADER_BYTES + 100;
  maskcache_set_budget_for_tests(3 * entry - 1);
  const uint64_t gen = maskcache_generation();
  ASSERT_NE(maskcache_store(&face, 1, 10, 400, 0, r, 0, 0, 0, 0), nullptr);
  ASSERT_NE(maskcache_store(&face, 2, 10, 400, 0, r, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(maskcache_statistics().entries, 2u);
  EXPECT_EQ(maskcache_generation(), gen);
  ASSERT_NE(maskcache_store(&face, 3, 10, 400, 0, r, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(maskcache_statistics().entries, 1u);
  EXPECT_EQ(maskcache_statistics().bytes_used, entry);
  EXPECT_EQ(maskcache_generation(), gen + 1);
  EXPECT_EQ(maskcache_find(&face, 1, 10, 400, 0), nullptr);
  EXPECT_NE(maskcache_find(&face, 3, 10, 400, 0), nullptr);
}

TEST_F(Caches, MaskPhases) {
  int64_t base = 0;
  const uint32_t a = ttf_glyph_index(&face.font, 'a');
  for (const double x : {10.0 + 3 / 8.0, 10.0 + 4 / 8.0}) ASSERT_EQ(text_mask_glyphs(p, style, "a", 1, x, 50, base), 1u);
  EXPECT_NE(maskcache_find(&face, a, 16, 400, 3), nullptr);
  EXPECT_NE(maskcache_find(&face, a, 16, 400, 4), nullptr);
  const uint64_t before = maskcache_statistics().entries;
  // 7.95 rounds to phase 8, which is phase 0 of the next pixel.
  ASSERT_EQ(text_mask_glyphs(p, style, "a", 1, 7.95, 50.9, base), 1u);
  EXPECT_EQ(base, 51);
  EXPECT_NE(maskcache_find(&face, a, 16, 400, 0), nullptr);
  EXPECT_EQ(maskcache_statistics().entries, before + 1);
}

TEST_F(Caches, MaskPathRefusals) {
  int64_t base;
  text_style big;
  text_style_init(big, 100);
  EXPECT_EQ(text_mask_glyphs(p, big, "a", 1, 10, 50, base), 0u);
  const std::string long_run(300, 'a');
  EXPECT_EQ(text_mask_glyphs(p, style, long_run.data(), long_run.size(), 10, 50, base), 0u);
  bind(60, 40);  // too small a shape box for 16 px masks
  EXPECT_EQ(text_mask_glyphs(p, style, "a", 1, 10, 30, base), 0u);
  maskcache_set_budget_for_tests(0);
  bind(400, 120);
  EXPECT_EQ(text_mask_glyphs(p, style, "a", 1, 10, 50, base), 0u);
}

// The masked run against outlines placed at the same quantised positions, with a budget large
// enough and with one so small that stores flush the cache in the middle of the run.
TEST_F(Caches, MaskedRunMatchesOutlinesAtQuantisedPositions) {
  const char* run = "Hamburg wolves";
  const uint64_t n = std::strlen(run);
  const double x = 12.3, y = 60.6;
  const text_box box = text_run_box(style, x, y, text_width(p, style, run, n));
  auto reference = [&] {
    std::vector<double> ref(c.width * c.height, 0);
    const double scale = style.size / ttf_face_units_per_em(&face);
    double pen = x;
    const double yq = std::floor(y) + std::floor((y - std::floor(y)) * 4 + 0.5) / 4;
    uint64_t step;
    for (uint64_t pos = 0; pos < n; pos += step) {
      const uint32_t cp = painter_decode_utf8(reinterpret_cast<const uint8_t*>(run), n, pos, step);
      const double xq = std::floor(pen) + std::floor((pen - std::floor(pen)) * 8 + 0.5) / 8;
      if (!cov_reset(p.raster, c.width, c.height, 0, 0)) {
        ADD_FAILURE() << "raster";
        return ref;
      }
      text_glyph_outline(p, style, &face.font, ttf_glyph_index(&face.font, cp), xq, yq, scale);
      cov_finish(p.raster);
      for (uint64_t py = 0; py < c.height; py++)
        for (uint64_t px = 0; px < c.width; px++) {
          double& v = ref[py * c.width + px];
          const double m = std::floor(cov_value(p.raster, px, py) * 255 + 0.5) / 255;
          v = v + m - v * m;
        }
      pen += text_advance(p, style, cp, text_next_code_point(run, n, pos, step));
    }
    return ref;
  };
  const std::vector<double> ref = reference();
  auto masked_error = [&](bool& drawn) {
    std::memset(c.pixels, 0, c.byte_size);
    drawn = text_draw_masked(p, style, WHITE, run, n, true, x, y, box, nullptr);
    double worst = 0;
    for (uint64_t i = 0; i < ref.size(); i++)
      worst = std::fmax(worst, std::fabs(ref[i] * 255 - double(c.pixels[i] >> 24)));
    return worst;
  };
  bool drawn = false;
  EXPECT_LE(masked_error(drawn), 1.0);
  EXPECT_TRUE(drawn);
  const maskcache_stats warm = maskcache_statistics();
  EXPECT_LE(masked_error(drawn), 1.0);
  EXPECT_EQ(maskcache_statistics().hits - warm.hits, n);  // every glyph from the cache
  EXPECT_EQ(maskcache_statistics().misses, warm.misses);

  // Room for about four masks: stores flush while the run lists its masks.
  maskcache_set_budget_for_tests(4 * (MASKCACHE_HEADER_BYTES + 14 * 18));
  const uint64_t gen = maskcache_generation();
  const double err = masked_error(drawn);
  EXPECT_GT(maskcache_generation(), gen);
  EXPECT_FALSE(drawn);  // the run gives way to the outline path instead of reading freed masks
  (void)err;
  // Drawn through the full entry, the run still shows, from outlines.
  std::memset(c.pixels, 0, c.byte_size);
  text_draw_run(p, style, WHITE, run, n, false, x, y, box.w);
  uint64_t ink = 0;
  for (uint64_t i = 0; i < ref.size(); i++) ink += (c.pixels[i] >> 24) != 0;
  EXPECT_GT(ink, 200u);
}

TEST_F(Caches, RunCacheSharesEntriesByPhase) {
  runcache_set_budget_for_tests(RUNCACHE_BUDGET);
  maskcache_set_budget_for_tests(0);
  runcache* rc = runcache_get();
  ASSERT_NE(rc, nullptr);
  const uint64_t e0 = rc->entries;
  const double w = text_width(p, style, "Label", 5);
  text_draw_run(p, style, WHITE, "Label", 5, false, 20.25, 50, w);
  text_draw_run(p, style, WHITE, "Label", 5, false, 40.25, 50, w);
  EXPECT_EQ(rc->entries, e0 + 1);
  EXPECT_EQ(rc->hits, 1u);
  text_draw_run(p, style, WHITE, "Label", 5, false, 20.5, 50, w);
  EXPECT_EQ(rc->entries, e0 + 2);
  // A colour of the same luminance class hits; letter spacing always misses.
  const uint64_t hits = rc->hits;
  text_draw_run(p, style, 0xFF00FF00, "Label", 5, false, 20.25, 50, w);
  EXPECT_EQ(rc->hits, hits + 1);
  text_style spaced;
  text_style_with_letter_spacing(spaced, style, 1);
  text_draw_run(p, spaced, WHITE, "Label", 5, false, 20.25, 50, w);
  EXPECT_EQ(rc->hits, hits + 1);
  EXPECT_EQ(rc->entries, e0 + 3);
}

TEST_F(Caches, RunCacheHitEqualsFreshDraw) {
  runcache_set_budget_for_tests(RUNCACHE_BUDGET);
  const double w = text_width(p, style, "Cached", 6);
  text_draw_run(p, style, WHITE, "Cached", 6, false, 20.25, 60.5, w);
  std::vector<uint32_t> first(c.pixels, c.pixels + c.width * c.height);
  std::memset(c.pixels, 0, c.byte_size);
  const uint64_t hits = runcache_get()->hits;
  text_draw_run(p, style, WHITE, "Cached", 6, false, 20.25, 60.5, w);
  EXPECT_EQ(runcache_get()->hits, hits + 1);
  EXPECT_EQ(std::vector<uint32_t>(c.pixels, c.pixels + c.width * c.height), first);
}

// An alpha byte of 0 means an opaque colour to every text entry, on a cache hit as well: the hit
// used to composite the stored run at alpha 0, which drew nothing.
TEST_F(Caches, RunCacheHitWithClearAlphaColour) {
  runcache_set_budget_for_tests(RUNCACHE_BUDGET);
  const double w = text_width(p, style, "Clear", 5);
  text_draw_run(p, style, 0x00FFFFFF, "Clear", 5, false, 20.25, 60.5, w);
  std::vector<uint32_t> first(c.pixels, c.pixels + c.width * c.height);
  std::memset(c.pixels, 0, c.byte_size);
  const uint64_t hits = runcache_get()->hits;
  text_draw_run(p, style, 0x00FFFFFF, "Clear", 5, false, 20.25, 60.5, w);
  EXPECT_EQ(runcache_get()->hits, hits + 1);
  EXPECT_EQ(std::vector<uint32_t>(c.pixels, c.pixels + c.width * c.height), first);
}

TEST_F(Caches, RunCacheGammaChangeEmptiesIt) {
  runcache_set_budget_for_tests(RUNCACHE_BUDGET);
  const double w = text_width(p, style, "Gamma", 5);
  text_draw_run(p, style, WHITE, "Gamma", 5, false, 20, 60, w);
  ASSERT_GT(runcache_get()->entries, 0u);
  textgamma_set(1.8, 0.5);
  EXPECT_EQ(runcache_get()->entries, 0u);
  // Classes now differ between black and white, so each gets its own entry.
  text_draw_run(p, style, WHITE, "Gamma", 5, false, 20, 60, w);
  text_draw_run(p, style, 0xFF000000, "Gamma", 5, false, 20, 60, w);
  EXPECT_EQ(runcache_get()->entries, 2u);
  textgamma_set(0, 0);
}

TEST_F(Caches, RunCacheEvictsOldestQuarter) {
  std::vector<double> cells;
  const cov_raster r = filled(cells, 1, 1, 1);
  const uint64_t entry = RUNCACHE_HEADER_BYTES + 8 + 8;
  runcache_set_budget_for_tests(100 * entry);
  runcache* rc = runcache_get();
  ASSERT_NE(rc, nullptr);
  const uint64_t first_stamp = rc->counter + 1;
  auto key_of = [](uint64_t i) {
    runcache_key k;
    runcache_key_init(k, RUNCACHE_KIND_TEXT);
    k.words[1] = i;
    return k;
  };
  for (uint64_t i = 0; i < 100; i++) runcache_store(key_of(i), "x", 1, r, 0, 0, 0, 0);
  ASSERT_EQ(rc->entries, 100u);
  runcache_store(key_of(100), "x", 1, r, 0, 0, 0, 0);
  // Only entries with stamps in the oldest quarter may go, and only as many as needed.
  const uint64_t cut = first_stamp + (rc->counter - 1 - first_stamp) / 4;
  EXPECT_GE(rc->entries, 76u);
  EXPECT_LE(rc->entries, 100u);
  for (uint64_t i = 0; i < 100; i++)
    if (first_stamp + i > cut) {
      EXPECT_NE(runcache_find(key_of(i), "x", 1), nullptr) << i;
    }
  EXPECT_NE(runcache_find(key_of(100), "x", 1), nullptr);
  EXPECT_LE(rc->bytes_used, rc->budget);
}

TEST_F(Caches, RunCacheRefusalsAndEdges) {
  // An entry above an eighth of the budget is not stored; the run is drawn all the same.
  runcache_set_budget_for_tests(64 * 1024);
  runcache* rc = runcache_get();
  const uint64_t e0 = rc->entries;
  const double w = text_width(p, style, "A rather long label", 19);
  text_draw_run(p, style, WHITE, "A rather long label", 19, false, 20, 60, w);
  EXPECT_EQ(rc->entries, e0);
  uint64_t ink = 0;
  for (uint64_t i = 0; i < c.width * c.height; i++) ink += (c.pixels[i] >> 24) != 0;
  EXPECT_GT(ink, 100u);

  // A hit whose stored box would start above the canvas gives way to outlines.
  runcache_set_budget_for_tests(RUNCACHE_BUDGET);
  rc = runcache_get();
  std::vector<double> cells(4, 1.0);
  cov_raster r;
  cov_init(r);
  cov_wrap(r, cells.data(), 2, 2);
  runcache_key k;
  runcache_key_init(k, RUNCACHE_KIND_TEXT);
  runcache_store(k, "q", 1, r, 10, 10, 0, 0);
  const runcache_entry* e = runcache_find(k, "q", 1);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(runcache_draw(c, e, 10, 10, WHITE));
  EXPECT_FALSE(runcache_draw(c, e, 10, 5, WHITE));  // would start at y = -5

  // Budget 0: no cache, nothing counted.
  runcache_set_budget_for_tests(0);
  EXPECT_FALSE(runcache_enabled());
  EXPECT_EQ(runcache_get(), nullptr);
  EXPECT_EQ(runcache_find(k, "q", 1), nullptr);
}

}  // namespace
}  // namespace tarn
