// The node gallery: every node kind in every visual state, light and dark, at UI scale 1000 and
// 2000, painted by the box painter and the focus indicator from the default looks, written to
// <build>/gallery/scene_nodes_<theme>_<scale>.png for a person to look at. The looks are checked
// at chosen points against the table below: fill, border and focus colours exact, box edges on
// whole pixels exact, and the rounded corners of the last shape of every node against the
// coverage of its flattened polygon (1e-9), with the corner pixels blended from that coverage.
// Where cairo is installed it fills the plain boxes again with its own true-circle corners,
// written beside the gallery (scene_nodes_cairo_light_1000.png): the same inside and on the
// straight edges, a little apart in the corners.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/tests/scene_paint_fixture.h"
#include "tarn/tests/canvas_png.h"
#include "tarn/tests/rrect_contour.h"
#include "tarn/text/tests/exact_area.h"

#ifdef SM_HAVE_CAIRO
#include <cairo.h>
#endif

namespace tarn {
namespace {

using testing::canvas_word;
using testing::reference_coverage;
using testing::reversed;
using testing::rrect_contour;
using testing::shape;

constexpr int NONE = -1;

// The default looks, written out from the kind table: palette words and metric words, NONE for
// no colour or a zero length. Kinds 2, 11 and 19 take their fill from the visual state.
struct look {
  int32_t kind;
  int fill;
  int radius_metric;
  int border;
  bool by_state;
  uint64_t elevation;
};
constexpr look LOOKS[] = {
    {0, NONE, 2, NONE, false, 0},  {1, NONE, NONE, NONE, false, 0}, {2, 3, 2, 8, true, 0},
    {3, NONE, 2, NONE, false, 0},  {4, NONE, 2, NONE, false, 0},    {5, NONE, 2, NONE, false, 0},
    {6, 6, 3, 8, false, 0},        {7, NONE, 2, NONE, false, 0},    {8, 6, 2, NONE, false, 0},
    {9, 3, 2, NONE, false, 0},     {10, 3, 2, NONE, false, 0},      {11, 3, 2, NONE, true, 0},
    {12, 1, 2, NONE, false, 0},    {13, 2, 1, NONE, false, 2},      {14, 1, 2, NONE, false, 0},
    {15, 9, NONE, NONE, false, 0}, {16, 3, 2, NONE, false, 0},      {17, 3, 2, NONE, false, 0},
    {18, 3, 2, NONE, false, 0},    {19, 3, 2, NONE, true, 0},       {20, 2, 1, NONE, false, 1},
    {21, NONE, 2, NONE, false, 0}, {22, NONE, 2, NONE, false, 2},   {40, 3, 2, NONE, false, 0},
};

struct state {
  const char* name;
  uint32_t flags;
  uint32_t visual;
};
constexpr state STATES[] = {
    {"normal", 0, VISUAL_NORMAL},
    {"hover", NODE_HOVER, VISUAL_HOVER},
    {"pressed", NODE_PRESSED, VISUAL_PRESSED},
    {"focused", NODE_FOCUSED, VISUAL_FOCUSED},
    {"disabled and focused", NODE_DISABLED | NODE_FOCUSED, VISUAL_DISABLED},
    {"checked", NODE_CHECKED, VISUAL_CHECKED},
};

int expected_fill(const look& l, uint32_t visual) {
  if (l.by_state) {
    if (visual == VISUAL_HOVER) return 4;
    if (visual == VISUAL_PRESSED) return 5;
    if (visual == VISUAL_CHECKED) return 14;
    return 3;
  }
  if (l.kind == NODE_TEXT_FIELD && visual == VISUAL_FOCUSED) return 7;
  return l.fill;
}

struct gallery : testing::scene_paint {
  std::string dir = std::string(SM_BINARY_DIR) + "/gallery";

  // Largest difference between the painter's last raster and a shape's exact coverage.
  double raster_error(const shape& s) const {
    const cov_raster& r = p.raster;
    double worst = 0;
    for (uint64_t y = 0; y < cov_height(r); ++y)
      for (uint64_t x = 0; x < cov_width(r); ++x)
        worst = std::fmax(worst, std::fabs(cov_value(r, x, y) -
                                           reference_coverage(s, r.origin_x + x, r.origin_y + y)));
    return worst;
  }
  static shape ring(double x, double y, double w, double h, double r, double t) {
    return {rrect_contour(x, y, w, h, r, false),
            reversed(rrect_contour(x + t, y + t, w - 2 * t, h - 2 * t, std::fmax(r - t, 0), false))};
  }
  static int channel_gap(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
    return worst;
  }

  void run(bool dark, uint64_t scale) {
    use_theme(dark, scale);
    const uint64_t k = scale / 1000;  // whole pixels per logical unit here
    const uint64_t w = 64 * k, h = 32 * k, margin = 28 * k;
    const uint64_t cell_w = w + 2 * margin, cell_h = h + 2 * margin;
    const uint64_t n_states = sizeof(STATES) / sizeof(STATES[0]);
    const uint64_t n_kinds = sizeof(LOOKS) / sizeof(LOOKS[0]);
    make(cell_w * n_states, cell_h * n_kinds, theme.palette[0]);
    const uint32_t bg = palette(0);
    const double t_border = double(metric(4) * int64_t(k)), t_focus = double(metric(5) * int64_t(k));
    uint64_t corners_checked = 0;
    for (uint64_t row = 0; row < n_kinds; ++row) {
      const look& l = LOOKS[row];
      for (uint64_t col = 0; col < n_states; ++col) {
        const state& st = STATES[col];
        const uint64_t x = col * cell_w + margin, y = row * cell_h + margin;
        scene_node node;
        node_init(&node, l.kind);
        node_set_flags(&node, st.flags);
        node_set_rect(&node, double(x), double(y), double(w), double(h));
        ASSERT_EQ(node_visual_state(&node), st.visual);
        scenepaint_box(&ctx, &node);
        scenepaint_focus(&ctx, &node);

        const std::string what = "kind " + std::to_string(l.kind) + " " + st.name +
                                 (dark ? " dark " : " light ") + std::to_string(scale);
        const int fill_word = expected_fill(l, st.visual);
        const bool focus = st.visual == VISUAL_FOCUSED;
        const bool field = l.kind == NODE_TEXT_FIELD;
        const uint32_t fill = fill_word == NONE ? bg : palette(uint64_t(fill_word));
        const uint32_t edge = focus && !field ? palette(14) : l.border != NONE ? palette(uint64_t(l.border)) : fill;
        const uint64_t mx = x + w / 2, my = y + h / 2;
        EXPECT_EQ(at(mx, my), fill) << what << ": fill";
        EXPECT_EQ(at(x, my), edge) << what << ": left edge";
        EXPECT_EQ(at(x + w - 1, my), edge) << what << ": right edge";
        EXPECT_EQ(at(mx, y), edge) << what << ": top edge";
        if (field && focus) {
          EXPECT_EQ(at(mx, y + h - 1), palette(14)) << what << ": focus bar";
          EXPECT_EQ(at(mx, y + h - 1 - uint64_t(t_focus)), fill) << what << ": above the focus bar";
        } else {
          EXPECT_EQ(at(mx, y + h - 1), edge) << what << ": bottom edge";
        }
        const double inner = focus && !field ? t_focus : l.border != NONE ? t_border : 0;
        if (inner > 0) {
          EXPECT_EQ(at(x + uint64_t(inner), my), fill) << what << ": inside the edge";
        }
        const bool shadowed = l.elevation != 0 && fill_word != NONE;
        if (!shadowed) {
          EXPECT_EQ(at(x - 1, my), bg) << what << ": left of the box";
          EXPECT_EQ(at(x + w, my), bg) << what << ": right of the box";
          EXPECT_EQ(at(mx, y - 1), bg) << what << ": above the box";
          EXPECT_EQ(at(mx, y + h), bg) << what << ": below the box";
        } else {
          EXPECT_NE(at(mx, y + h), bg) << what << ": the elevation shadow below";
        }

        // The last shape drawn, against its flattened polygon.
        const double r = l.radius_metric == NONE ? 0 : double(metric(uint64_t(l.radius_metric)) * int64_t(k));
        if (r == 0 || (field && focus)) continue;
        shape last;
        if (focus) last = ring(double(x), double(y), double(w), double(h), r, t_focus);
        else if (l.border != NONE) last = ring(double(x), double(y), double(w), double(h), r, t_border);
        else if (fill_word != NONE) last = {rrect_contour(double(x), double(y), double(w), double(h), r, false)};
        else continue;
        EXPECT_LT(raster_error(last), 1e-9) << what << ": corners";
        ++corners_checked;
        if (focus || l.border != NONE || shadowed) continue;
        // A fill over the plain background: each corner pixel is the fill blended at the exact
        // coverage of the polygon.
        for (uint64_t dy = 0; dy < uint64_t(r); ++dy)
          for (uint64_t dx = 0; dx < uint64_t(r); ++dx) {
            const double v = reference_coverage(last, double(x + dx), double(y + dy));
            uint32_t want = bg;
            canvas_blend_word(c, &want, theme.palette[fill_word] | 0xFF000000u, v >= CANVAS_FULL_COVERAGE ? 1.0 : v);
            EXPECT_LE(channel_gap(at(x + dx, y + dy), want), 1) << what << ": corner pixel " << dx << "," << dy;
          }
      }
    }
    EXPECT_GT(corners_checked, n_kinds * 3) << "corner checks ran";
    save(std::string("scene_nodes_") + (dark ? "dark_" : "light_") + std::to_string(scale) + ".png");
  }

  void save(const std::string& name) {
#ifdef SM_HAVE_PNG
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    ASSERT_TRUE(tarn::testing::write_png(c, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
#else
    (void)name;
#endif
  }
};

#ifdef SM_HAVE_CAIRO
// cairo's corners are arcs and its coverage its own, so corner pixels differ by some 16/255 from
// the flattened Bezier corners here; everything else must agree.
TEST_F(gallery, plain_fills_beside_cairo) {
  const uint64_t w = 64, h = 32, margin = 28, cell_w = w + 2 * margin, cell_h = h + 2 * margin;
  const uint64_t n = sizeof(LOOKS) / sizeof(LOOKS[0]);
  // On black, so that a corner's coverage shows in full in every channel.
  make(cell_w * 2, cell_h * n, 0x000000);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(cell_w), int(cell_h * n));
  cairo_t* cr = cairo_create(surface);
  auto source = [&](uint32_t rgb) {
    cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
  };
  source(0x000000);
  cairo_paint(cr);
  uint64_t compared = 0;
  int worst_corner = 0;
  for (uint64_t row = 0; row < n; ++row) {
    const look& l = LOOKS[row];
    if (l.fill == NONE || l.border != NONE || l.elevation != 0) continue;
    const double x = double(margin), y = double(row * cell_h + margin);
    const double r = l.radius_metric == NONE ? 0 : double(metric(uint64_t(l.radius_metric)));
    scene_node node;
    node_init(&node, l.kind);
    node_set_rect(&node, x, y, double(w), double(h));
    scenepaint_box(&ctx, &node);
    source(theme.palette[l.fill]);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    const uint64_t stride = uint64_t(cairo_image_surface_get_stride(surface)) / 4;
    for (uint64_t py = uint64_t(y) - 2; py < uint64_t(y) + h + 2; ++py)
      for (uint64_t px = margin - 2; px < margin + w + 2; ++px) {
        const uint32_t cw = canvas_word(data[py * stride + px] & 0xFFFFFF);
        c.pixels[py * c.width + px + cell_w] = cw;
        const double ex = std::fmin(double(px) - x, x + w - 1 - double(px));
        const double ey = std::fmin(double(py) - y, y + h - 1 - double(py));
        const bool corner = ex < r && ey < r;
        const int gap = channel_gap(at(px, py), cw);
        if (corner) worst_corner = std::max(worst_corner, gap);
        else EXPECT_EQ(gap, 0) << "kind " << l.kind << " at " << px << "," << py;
        ++compared;
      }
  }
  EXPECT_GT(compared, 10u * (w + 4) * (h + 4)) << "boxes compared";
  EXPECT_LE(worst_corner, 24) << "corners as far apart as the two corner shapes are";
  EXPECT_GT(worst_corner, 0) << "cairo's corners are its own";
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  save("scene_nodes_cairo_light_1000.png");
}
#endif

TEST_F(gallery, light_at_scale_1000) { run(false, 1000); }
TEST_F(gallery, dark_at_scale_1000) { run(true, 1000); }
TEST_F(gallery, light_at_scale_2000) { run(false, 2000); }
TEST_F(gallery, dark_at_scale_2000) { run(true, 2000); }

}  // namespace
}  // namespace tarn
