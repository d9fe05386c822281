// Painting a screenful of 300 mixed scene nodes (labels, buttons in every state, text fields, one
// of them secret, cards with their elevation shadow, chips, list rows with an icon) through
// scenepaint_node at UI scale 1000 and 2000: with the text caches warm, as every frame after the
// first paints, and with both caches off. Beside it the boxes alone (box painter and focus) and
// cairo filling and stroking the same rounded boxes, and measuring all 300 nodes. DejaVu Sans.
// Repetitions are interleaved at random unless flags say otherwise.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/glyph_mask_cache.h"
#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text_run_cache.h"
#include "theme/scenetheme.h"

#include "cairo_paths.h"
#if __has_include(<cairo.h>)
// Set only where the cairo header is found; elsewhere the cairo case is neither defined nor
// registered.
#define SM_HAVE_CAIRO 1
#endif

namespace {

using namespace tarn;

// Builds one fixed grid of nodes per UI scale and times different ways of drawing or measuring it.
// A scene_bench owns the font, canvas, painter, theme and nodes, and bench_at hands the same two
// instances to every case. Each drawing case clears the canvas inside the timed loop, so the fill
// is part of its figure. The text cache budgets are shared state as well, which is why the case
// that sets them to zero puts them back.
constexpr uint64_t NODES = 300, COLUMNS = 12;
constexpr double CELL_W = 100, CELL_H = 40, NODE_W = 88, NODE_H = 32;  // logical units

const char* const WORDS[] = {"Settings", "Files", "Power", "Recent documents", "Search",
                             "Terminal", "Calculator", "Photos", "Network and sharing", "Mail"};

struct scene_bench {
  std::string font;
  ttf_face face;
  canvas c;
  painter p;
  theme::scenetheme theme;
  scenepaint_ctx ctx;
  uint8_t icon[16 * 16 * 4];
  image_view icon_view;
  std::vector<scene_node> nodes = std::vector<scene_node>(NODES);
  const char* secret = "correct horse battery staple";

  // Aborts if the font cannot be parsed or the canvas or painter cannot be set up, since no figure
  // would mean anything then. The instances are static locals that never move, so the addresses of
  // the members passed on here stay valid between cases.
  explicit scene_bench(uint64_t scale) {
    host::install();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ttf_face_init(&face);
    if (!ttf_parse(&face.font, font.data(), font.size())) std::abort();
    face.loaded = 1;
    theme::scenetheme_init(&theme, false);
    theme::scenetheme_set_scale(&theme, scale);
    const double k = double(scale) / 1000;
    // 300 nodes in 12 columns make 25 rows. At scale 1000 the canvas is 100 * 12 + 8 = 1208 by 40
    // * 25 + 8 = 1008 pixels, at 2000 it is 2408 by 2008; the extra 8 leaves the 4-pixel margin
    // that build starts from.
    const uint64_t w = uint64_t(CELL_W * k * COLUMNS) + 8, h = uint64_t(CELL_H * k * (NODES / COLUMNS)) + 8;
    canvas_clear(c);
    if (!canvas_init(c, w, h)) std::abort();
    painter_init(p);
    if (!painter_bind(p, &c, w + 2, h + 3)) std::abort();
    painter_set_font(p, &face);
    textgamma_set(0, 0);
    scenepaint_init(&ctx, &theme, &p);
    // The two leftmost columns of the icon are fully transparent and the rest opaque, so it is not
    // a plain opaque block.
    for (uint64_t i = 0; i < 16 * 16; ++i)
      icon[i * 4] = 40, icon[i * 4 + 1] = 120, icon[i * 4 + 2] = 200, icon[i * 4 + 3] = (i % 16 < 2) ? 0 : 255;
    image_view_init(icon_view, icon, 16, 16, 0);
    for (uint64_t i = 0; i < NODES; ++i) build(i, k);
  }
  ~scene_bench() { canvas_free(c); }

  // Kinds repeat every 10 nodes and flags every 11. As these share no factor, the pairing repeats
  // only after 110 nodes, so 300 nodes cover every combination of the two tables. Changing one
  // table to a length that shares a factor with the other would lose combinations.
  void build(uint64_t i, double k) {
    static const int32_t kinds[] = {NODE_LABEL, NODE_BUTTON, NODE_BUTTON, NODE_TEXT_FIELD, NODE_CARD,
                                    NODE_CHIP,  NODE_ITEM,   NODE_LABEL,  NODE_TAB,        NODE_LIST};
    static const uint32_t flags[] = {0, NODE_HOVER, NODE_PRESSED, NODE_FOCUSED, 0, NODE_CHECKED, 0,
                                     NODE_DISABLED, NODE_CHECKED, 0, 0};
    scene_node& n = nodes[i];
    node_init(&n, kinds[i % 10]);
    node_set_flags(&n, flags[i % 11]);
    // Node 13 is in column 1, row 1: at k = 2 it lies at 4 + 200 = 204, 4 + 80 = 84 and is 176 by
    // 64 pixels.
    node_set_rect(&n, 4 + double(i % COLUMNS) * CELL_W * k, 4 + double(i / COLUMNS) * CELL_H * k,
                  NODE_W * k, NODE_H * k);
    const char* text = WORDS[(i * 7) % 10];
    node_set_text(&n, text, std::strlen(text));
    if (n.kind == NODE_ITEM) {
      node_set_image(&n, &icon_view);
      node_set_content_size(&n, 16, 16);
    }
    // Node 3 is a text field with the focused flag; its word from the table is replaced by the
    // longer secret text.
    if (i == 3) {
      node_set_text(&n, secret, std::strlen(secret));
      node_set_secret(&n, 1);
    }
  }
  void clear() { std::memset(c.pixels, 0xF3, c.byte_size); }
};

// The first call builds both scales, whichever is asked for, before the caller's timed loop. Any
// value other than 2000 selects the scale 1000 scene.
scene_bench& bench_at(uint64_t scale) {
  static scene_bench at_1000(1000), at_2000(2000);
  return scale == 2000 ? at_2000 : at_1000;
}

void BM_scene_paint_300_nodes(benchmark::State& state) {
  scene_bench& b = bench_at(uint64_t(state.range(0)));
  // Needed in every run, not just the first: with interleaved repetitions the case without caches
  // may have run just before.
  for (scene_node& n : b.nodes) scenepaint_node(&b.ctx, &n);  // the first frame fills the caches
  for (auto _ : state) {
    b.clear();
    for (scene_node& n : b.nodes) scenepaint_node(&b.ctx, &n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(NODES));
}

void BM_scene_paint_300_nodes_no_text_caches(benchmark::State& state) {
  scene_bench& b = bench_at(uint64_t(state.range(0)));
  runcache_set_budget_for_tests(0);
  maskcache_set_budget_for_tests(0);
  for (auto _ : state) {
    b.clear();
    for (scene_node& n : b.nodes) scenepaint_node(&b.ctx, &n);
    benchmark::ClobberMemory();
  }
  // Restored outside the timed loop, so that cases run later in the process have their caches
  // again.
  runcache_set_budget_for_tests(RUNCACHE_BUDGET);
  maskcache_set_budget_for_tests(MASKCACHE_BUDGET);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(NODES));
}

void BM_scene_boxes_300_nodes(benchmark::State& state) {
  scene_bench& b = bench_at(uint64_t(state.range(0)));
  for (auto _ : state) {
    b.clear();
    for (scene_node& n : b.nodes) {
      scenepaint_box(&b.ctx, &n);
      scenepaint_focus(&b.ctx, &n);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(NODES));
}

void BM_scene_measure_300_nodes(benchmark::State& state) {
  scene_bench& b = bench_at(uint64_t(state.range(0)));
  for (auto _ : state) {
    // The sum is handed to DoNotOptimize so that the measured sizes count as used. Nothing is
    // drawn here, so there is no clear.
    double sum = 0;
    for (scene_node& n : b.nodes) {
      double w = 0, h = 0;
      scenepaint_measure(&b.ctx, &n, w, h);
      sum += w + h;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(NODES));
}

#ifdef SM_HAVE_CAIRO
// The same fills and inner strokes (no elevation shadows), with cairo's own rounded corners.
void BM_cairo_boxes_300_nodes(benchmark::State& state) {
  scene_bench& b = bench_at(uint64_t(state.range(0)));
  // Cairo draws straight into the canvas's own pixels, with rows of width * 4 bytes. The surface
  // does not own that memory, so destroying it leaves the canvas usable by the other cases.
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(b.c.pixels), CAIRO_FORMAT_ARGB32, int(b.c.width),
      int(b.c.height), int(b.c.width * 4));
  cairo_t* cr = cairo_create(target);
  for (auto _ : state) {
    b.clear();
    for (const scene_node& n : b.nodes) {
      const tagged_colour fill = scenepaint_background_for(&n);
      const double r = scenepaint_radius_of(&b.ctx, &n);
      if (scenepaint_paints(fill)) {
        const uint32_t rgb = scenepaint_colour(&b.ctx, fill);
        // Splits 0xRRGGBB into cairo's 0 to 1 channels: 0x336699 becomes 0.2, 0.4, 0.6.
        cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
        cairo_rounded_path(cr, n.x, n.y, n.w, n.h, r);
        cairo_fill(cr);
      }
      const double t = scenepaint_border_width_of(&b.ctx, &n);
      if (scenepaint_paints(scenepaint_border_for(&n)) && t > 0) {
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_set_line_width(cr, t);
        // Cairo centres a stroke on its path, so the path is inset by half the width to keep the
        // border inside the node. With t = 2, a node from x = 4 to 92 gets a path from 5 to 91,
        // whose stroke covers 4 to 6 and 90 to 92.
        cairo_rounded_path(cr, n.x + t / 2, n.y + t / 2, n.w - t, n.h - t, r - t / 2);
        cairo_stroke(cr);
      }
    }
    // Completes any pending drawing within the timed round, before the next clear writes to the
    // same pixels directly.
    cairo_surface_flush(target);
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(NODES));
}
#endif

// The argument is the UI scale, which the case reads back through state.range(0).
BENCHMARK(BM_scene_paint_300_nodes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene_paint_300_nodes_no_text_caches)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene_boxes_300_nodes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
#ifdef SM_HAVE_CAIRO
BENCHMARK(BM_cairo_boxes_300_nodes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_scene_measure_300_nodes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
