// One frame of a launcher-like scene (about 300 nodes, 30 rules; the frame gallery's scene) at
// 640 x 720 and UI scale 1000, and at 1280 x 1440 and scale 2000: each of the four passes of a
// frame on its own (style, measure, arrange, paint with culling on) and the whole frame. Beside
// it a 1,000-node flex tree (containers of 1 to 16 children with every direction, justification,
// alignment and wrap, leaves of fixed sizes or short labels) through the whole measure and
// arrange, and the launcher's measure and arrange with a layout cache. DejaVu Sans; the text
// caches warm, as every frame after the first; text gamma off, as the system sets it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "base/page_alloc.h"
#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/scene/layout_cache.h"
#include "tarn/scene/measure.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/tests/launcher_scene.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_kern.h"
#include "theme/scenetheme.h"

namespace {

using namespace tarn;

struct frame_bench : testing::launcher_scene {
  std::string font;
  ttf_face face;
  canvas c;
  painter p;
  theme::scenetheme theme;
  scenepaint_ctx ctx;
  double w, h;

  explicit frame_bench(uint64_t scale) {
    host::install();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ttf_face_init(&face);
    if (!ttf_parse(&face.font, font.data(), font.size())) std::abort();
    ttf_gpos_collect(&face.font);
    face.loaded = 1;
    theme::scenetheme_init(&theme, false);
    theme::scenetheme_set_scale(&theme, scale);
    const uint64_t cw = 640 * scale / 1000, ch = 720 * scale / 1000;
    w = static_cast<double>(cw);
    h = static_cast<double>(ch);
    canvas_clear(c);
    if (!canvas_init(c, cw, ch)) std::abort();
    painter_init(p);
    if (!painter_bind(p, &c, cw + 2, ch + 3)) std::abort();
    painter_set_font(p, &face);
    textgamma_set(0, 0);  // as the system runs: text gamma off
    scenepaint_init(&ctx, &theme, &p);
    build_launcher();
    scene_frame(&tree, &ctx, &sheet, 0, 0, w, h);  // fills the text caches
  }
  ~frame_bench() { canvas_free(c); }
};

enum pass { STYLE, MEASURE, ARRANGE, PAINT, WHOLE };

void BM_launcher_frame(benchmark::State& state, pass which, uint64_t scale) {
  frame_bench b(scale);
  for (auto _ : state) {
    switch (which) {
      case STYLE: scene_style_pass(&b.tree, &b.sheet); break;
      case MEASURE: scene_measure_pass(&b.tree, &b.ctx); break;
      case ARRANGE: scene_arrange_pass(&b.tree, &b.ctx, 0, 0, b.w, b.h); break;
      case PAINT: scene_paint_pass(&b.tree, &b.ctx); break;
      case WHOLE: scene_frame(&b.tree, &b.ctx, &b.sheet, 0, 0, b.w, b.h); break;
    }
    benchmark::DoNotOptimize(b.c.pixels);
  }
  state.counters["nodes"] = static_cast<double>(scene_node_count(&b.tree));
  state.counters["rounds"] = static_cast<double>(b.tree.remeasure_rounds);
}

BENCHMARK_CAPTURE(BM_launcher_frame, style_1000, STYLE, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, measure_1000, MEASURE, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, arrange_1000, ARRANGE, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, paint_1000, PAINT, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, whole_1000, WHOLE, 1000)->Unit(benchmark::kMicrosecond);
// Measure and arrange of the unchanged scene with a layout cache attached (nothing in the system
// attaches one): what the keys cost and what the hits save.
void BM_launcher_layout_cached(benchmark::State& state) {
  frame_bench b(1000);
  layout_cache cache;
  layout_cache_init(&cache);
  layout_cache_attach(&b.tree, &cache);
  for (auto _ : state) {
    scene_measure_pass(&b.tree, &b.ctx);
    scene_arrange_pass(&b.tree, &b.ctx, 0, 0, b.w, b.h);
  }
  state.counters["measure_hits"] =
      benchmark::Counter(static_cast<double>(cache.measure_hits), benchmark::Counter::kAvgIterations);
  base::page_free(cache.entries, LAYOUT_CACHE_ENTRIES * sizeof(layout_cache_entry));
}
BENCHMARK(BM_launcher_layout_cached)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_launcher_frame, style_2000, STYLE, 2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, measure_2000, MEASURE, 2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, arrange_2000, ARRANGE, 2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, paint_2000, PAINT, 2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, whole_2000, WHOLE, 2000)->Unit(benchmark::kMicrosecond);

// 1,000 nodes: containers of random shape filled breadth-first until the count is reached.
void build_flex_tree(scene_tree* tree, bool labels) {
  static const char* const words[] = {"Open", "Files", "Recent documents", "Power", "Network", "Mail"};
  std::mt19937_64 rng(1000);
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  constexpr uint64_t TOTAL = 1000;
  scene_reset(tree);
  scene_create_container(tree, SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  for (uint64_t parent = 0; scene_node_count(tree) < TOTAL && parent < scene_node_count(tree); ++parent) {
    if (scene_kind(tree, parent) != TREE_CONTAINER || scene_tree_node(tree, parent)->fixed_w > 0) continue;
    tree_node* p = scene_tree_node(tree, parent);
    p->flex.direction = static_cast<uint32_t>(pick(0, 3));
    p->flex.justify = static_cast<uint32_t>(pick(0, 5));
    p->flex.align_items = static_cast<uint32_t>(pick(1, 4));
    p->flex.align_content = static_cast<uint32_t>(pick(0, 6));
    p->flex.wrap = static_cast<uint32_t>(pick(0, 1));
    scene_set_gaps(tree, parent, pick(0, 8), pick(0, 8));
    scene_set_padding(tree, parent, pick(0, 8), pick(0, 8), pick(0, 8), pick(0, 8));
    const int64_t n = pick(1, 16);
    for (int64_t k = 0; k < n && scene_node_count(tree) < TOTAL; ++k) {
      const int64_t shape = pick(0, 3);
      uint64_t i;
      if (shape == 0) {
        i = scene_create_container(tree, parent, 0, FLEX_ROW, JUSTIFY_START, ALIGN_START);
      } else if (labels && shape == 1) {
        i = scene_create(tree, parent, TREE_TEXT);
        const char* word = words[pick(0, 5)];
        scene_set_text(tree, i, word, std::char_traits<char>::length(word));
      } else {
        i = scene_create(tree, parent, TREE_CONTAINER);
        scene_set_fixed_size(tree, i, static_cast<double>(pick(4, 100)), static_cast<double>(pick(4, 40)));
      }
      scene_set_grow_shrink(tree, i, 1000 * pick(0, 2), 1000 * pick(1, 2));
    }
  }
}

void BM_flex_tree_1000(benchmark::State& state, bool labels) {
  frame_bench b(1000);
  scene_tree tree{};
  build_flex_tree(&tree, labels);
  scene_measure_pass(&tree, &b.ctx);
  int64_t width = 640;
  for (auto _ : state) {
    // A width one pixel apart each round, as a window being resized.
    width = width == 640 ? 641 : 640;
    scene_measure_pass(&tree, &b.ctx);
    scene_arrange_pass(&tree, &b.ctx, 0, 0, static_cast<double>(width), 720);
    benchmark::DoNotOptimize(tree.nodes);
  }
  state.counters["nodes"] = static_cast<double>(scene_node_count(&tree));
  base::page_free(tree.nodes, SCENE_MAX_NODES * sizeof(tree_node));
}

BENCHMARK_CAPTURE(BM_flex_tree_1000, boxes, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_flex_tree_1000, boxes_and_labels, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
