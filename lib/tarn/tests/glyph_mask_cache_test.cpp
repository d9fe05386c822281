// Where the glyph masks live: packed into shared blocks, a mask too large for one in a block of
// its own, every mask intact beside its neighbours, and the pages all given back at the flush.
#include <gtest/gtest.h>

#include <vector>

#include "host/gate.h"
#include "tarn/glyph_mask_cache.h"

namespace tarn {
namespace {

struct MaskBlocks : ::testing::Test {
  int font = 0;  // only its address is a key word
  void SetUp() override {
    host::install();  // the blocks come from the page allocator, which asks the host
    maskcache_set_budget_for_tests(MASKCACHE_BUDGET);
  }
  void TearDown() override { maskcache_set_budget_for_tests(MASKCACHE_BUDGET); }
  // Stores a w x h mask whose every byte is v, as glyph id g.
  const maskcache_entry* store(uint32_t g, uint64_t w, uint64_t h, uint8_t v) {
    std::vector<double> cells(w * h, v / 255.0);
    cov_raster r;
    cov_init(r);
    cov_wrap(r, cells.data(), w, h);
    return maskcache_store(&font, g, 12, 400, 0, r, 0, 0, 0, 0);
  }
};

// Odd sizes keep entries off word boundaries; the large ones pass a shared block's room, and a
// small one after each shows the shared block still taking masks.
TEST_F(MaskBlocks, MasksOfEverySizeStayIntactBesideTheirNeighbours) {
  struct Case { uint64_t w, h; };
  const Case cases[] = {{1, 1}, {3, 7}, {10, 10}, {300, 250}, {5, 1},  {17, 13},
                        {390, 294}, {2, 2}, {1, 1}, {64, 64}, {251, 1}, {9, 11}};
  const uint64_t n = sizeof(cases) / sizeof(cases[0]);
  for (uint32_t g = 0; g < n; g++)
    ASSERT_NE(store(g, cases[g].w, cases[g].h, static_cast<uint8_t>(20 + g)), nullptr) << g;
  uint64_t requested = 0;
  for (uint32_t g = 0; g < n; g++) {
    const maskcache_entry* e = maskcache_find(&font, g, 12, 400, 0);
    ASSERT_NE(e, nullptr) << g;
    ASSERT_EQ(e->width, cases[g].w);
    ASSERT_EQ(e->height, cases[g].h);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e) % alignof(maskcache_entry), 0u) << g;
    for (uint64_t i = 0; i < e->width * e->height; i++)
      ASSERT_EQ(e->coverage[i], 20 + g) << "mask " << g << " byte " << i;
    requested += e->alloc_size;
  }
  const maskcache_stats s = maskcache_statistics();
  EXPECT_EQ(s.bytes_used, requested);
  EXPECT_GE(s.block_bytes, requested);
  maskcache_flush();
  EXPECT_EQ(maskcache_statistics().block_bytes, 0u);
  EXPECT_EQ(maskcache_find(&font, 0, 12, 400, 0), nullptr);
}

// Glyph-sized masks up to the budget share pages: what they hold is close to what the budget
// counts, where a page each would take many times more.
TEST_F(MaskBlocks, AFullCacheHoldsAboutItsBudgetInPages) {
  const uint64_t flushes = maskcache_statistics().flushes;
  uint32_t g = 0;
  while (maskcache_statistics().bytes_used + 96 + 11 * 14 <= MASKCACHE_BUDGET)
    ASSERT_NE(store(g++, 11, 14, 200), nullptr);
  const maskcache_stats s = maskcache_statistics();
  EXPECT_EQ(s.flushes, flushes);
  EXPECT_LE(s.block_bytes, s.bytes_used + s.bytes_used / 8);
  // The next store passes the budget: the flush gives every block back and the mask starts anew.
  ASSERT_NE(store(g, 11, 14, 200), nullptr);
  EXPECT_EQ(maskcache_statistics().entries, 1u);
  EXPECT_LE(maskcache_statistics().block_bytes, 65536u);
}

}  // namespace
}  // namespace tarn
