// The layout cache: a tree with a cache lays out exactly as one without through a run of frames
// that change nothing, the width, a state flag, a text, the whole build and the scale, while the
// unchanged frames hit; entries that cannot be had leave the tree without a cache; the hashes.
#include "tarn/scene/layout_cache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/syscall.h"
#include "host/gate.h"
#include "tarn/scene/measure.h"
#include "tarn/scene/tests/launcher_scene.h"
#include "tarn/scene/tests/scene_tree_fixture.h"

namespace tarn {
namespace {

struct LayoutCache : testing::scene_tree_paint {
  scene_tree cached{};
  layout_cache cache{};
  style_sheet sheet;
  uint8_t icon_pixels[testing::LAUNCHER_ICON * testing::LAUNCHER_ICON * 4];
  image_view icon{};

  void SetUp() override {
    testing::scene_tree_paint::SetUp();
    scene_reset(&cached);
    layout_cache_init(&cache);
    testing::launcher_icon_pixels(icon_pixels);
    image_view_init(icon, icon_pixels, testing::LAUNCHER_ICON, testing::LAUNCHER_ICON, 0);
    testing::launcher_sheet(&sheet);
  }
  void TearDown() override {
    if (cached.nodes != nullptr) base::page_free(cached.nodes, SCENE_MAX_NODES * sizeof(tree_node));
    if (cache.entries != nullptr) base::page_free(cache.entries, LAYOUT_CACHE_ENTRIES * sizeof(layout_cache_entry));
    testing::scene_tree_paint::TearDown();
  }
  void build() {
    testing::launcher_tree(&tree, &icon);
    testing::launcher_tree(&cached, &icon);
    layout_cache_attach(&cached, &cache);
  }
  void lay_out(scene_tree* t, double w, double h) {
    scene_style_pass(t, &sheet);
    scene_measure_pass(t, &ctx);
    scene_arrange_pass(t, &ctx, 0, 0, w, h);
  }
  void compare(double w, double h) {
    lay_out(&tree, w, h);
    lay_out(&cached, w, h);
    ASSERT_EQ(scene_node_count(&tree), scene_node_count(&cached));
    for (uint64_t i = 0; i < scene_node_count(&tree); ++i) {
      const tree_node* a = scene_tree_node(&tree, i);
      const tree_node* b = scene_tree_node(&cached, i);
      SCOPED_TRACE("node " + std::to_string(i));
      EXPECT_EQ(a->x, b->x);
      EXPECT_EQ(a->y, b->y);
      EXPECT_EQ(a->w, b->w);
      EXPECT_EQ(a->h, b->h);
      EXPECT_EQ(a->node.x, b->node.x);
      EXPECT_EQ(a->node.y, b->node.y);
      EXPECT_EQ(a->measured_w, b->measured_w);
      EXPECT_EQ(a->measured_h, b->measured_h);
      EXPECT_EQ(a->line_count, b->line_count);
    }
    EXPECT_EQ(tree.remeasure_rounds, cached.remeasure_rounds);
    EXPECT_EQ(tree.flex_overflow, cached.flex_overflow);
  }
  void both(auto&& change) {
    change(&tree);
    change(&cached);
  }
};

TEST_F(LayoutCache, SameLayoutsWithAndWithoutThroughChangingFrames) {
  build();
  // A wrapping text, so the re-wrap rounds run with the cache too.
  both([](scene_tree* t) { scene_tree_node(t, 20)->wrap_lines = 2; });
  compare(640, 720);
  EXPECT_GT(cache.measure_misses, 0u);
  const uint64_t measure_hits = cache.measure_hits, arrange_hits = cache.arrange_hits;
  compare(640, 720);
  EXPECT_GT(cache.measure_hits, measure_hits + 200);
  EXPECT_GT(cache.arrange_hits, arrange_hits);
  EXPECT_GT(cache.container_hits, 0u);

  compare(500, 700);
  compare(500, 700);
  both([](scene_tree* t) { node_set_hover(scene_node_of(t, 12), 1); });
  compare(500, 700);
  const char* longer = "A far longer name for this tile";
  both([&](scene_tree* t) {
    for (uint64_t i = 0; i < scene_node_count(t); ++i)
      if (scene_has_class(t, i, testing::L_TILE_LABEL)) {
        scene_set_text(t, i, longer, std::strlen(longer));
        break;
      }
  });
  compare(500, 700);
  // The same buffer and length with other bytes in it.
  char name[] = "iiiiiiii";
  both([&](scene_tree* t) { scene_set_text(t, 3, name, 8); });
  compare(500, 700);
  std::memcpy(name, "WWWWWWWW", 8);
  compare(500, 700);
  // The grid moves down when the header grows; the tiles are shifted, not laid out again.
  both([](scene_tree* t) { scene_set_fixed_size(t, 1, 0, 90); });
  compare(500, 700);
  compare(640.5, 720.25);
  both([&](scene_tree* t) { testing::launcher_tree(t, &icon); });
  compare(640, 720);
  use_theme(false, 2000);
  compare(1280, 1440);
  compare(1280, 1440);
}

int64_t refuse_mmap(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5) {
  if (nr == 9) return -12;
  return host::host_entry(nr, a0, a1, a2, a3, a4, a5);
}

TEST_F(LayoutCache, EntriesThatCannotBeHadMeanNoCache) {
  build();
  lay_out(&cached, 10, 10);  // the node array exists before the mappings are refused
  base::page_free(cache.entries, LAYOUT_CACHE_ENTRIES * sizeof(layout_cache_entry));
  cache.entries = nullptr;
  const base::host_entry_fn old = base::sys_install_host_entry(refuse_mmap);
  scene_measure_pass(&cached, &ctx);
  base::sys_install_host_entry(old);
  if (cache.entries != nullptr) base::page_free(cache.entries, LAYOUT_CACHE_ENTRIES * sizeof(layout_cache_entry));
  cache.entries = nullptr;
  EXPECT_EQ(cached.cache, nullptr);
  compare(640, 720);
}

TEST(LayoutHash, MixesAsDocumented) {
  const uint64_t x = (5 ^ 9) * 0x9E3779B97F4A7C15ull;
  EXPECT_EQ(layout_hash_mix(5, 9), x ^ (x >> 29));
  EXPECT_EQ(layout_hash_bytes(3, nullptr, 12), layout_hash_mix(3, 12));
  const unsigned char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const uint64_t k = layout_hash_mix(layout_hash_mix(layout_hash_mix(3, 10), 0x0807060504030201ull), 0x0A09);
  EXPECT_EQ(layout_hash_bytes(3, bytes, 10), k);
  EXPECT_EQ(layout_hash_bytes(3, bytes, 8),
            layout_hash_mix(layout_hash_mix(layout_hash_mix(3, 8), 0x0807060504030201ull), 0));
  EXPECT_EQ(layout_hash_f64(4, 1.0), layout_hash_mix(4, 0x3FF0000000000000ull));
}

}  // namespace
}  // namespace tarn
