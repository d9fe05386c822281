// The control gallery: every control kind in every visual state and in the values that change
// its face, light and dark, at UI scale 1000 and 2000, painted through ctl_paint_any and written
// to <build>/gallery/controls_<theme>_<scale>.png for a person to look at. Each row is checked at
// one or two points against the palette word expected in each state; at scale 2000 every size
// and point doubles.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/tests/ctl_fixture.h"
#include "tarn/tests/canvas_png.h"

namespace tarn {
namespace {

constexpr int SKIP = -1;
constexpr uint64_t STATE_COUNT = 6;

struct state {
  const char* name;
  uint32_t flags;
};
constexpr state STATES[STATE_COUNT] = {
    {"normal", 0},   {"hover", NODE_HOVER},
    {"pressed", NODE_PRESSED}, {"focused", NODE_FOCUSED},
    {"disabled and focused", NODE_DISABLED | NODE_FOCUSED}, {"checked", NODE_CHECKED},
};

// A point relative to the node and the palette word it shows in each state.
struct probe {
  int dx, dy;
  int word[STATE_COUNT];
};

struct row {
  const char* name;
  int32_t kind;
  int64_t value;
  double w, h;
  double measured;  // scroll bars: per mille shown
  const char* text;
  probe a, b;
};

constexpr probe NO_PROBE = {0, 0, {SKIP, SKIP, SKIP, SKIP, SKIP, SKIP}};
#define ALL(n) {n, n, n, n, n, n}

const row ROWS[] = {
    // Mark (0, 5, 20, 20): fill at (10, 8), the check's elbow at (8, 19), the dash at (10, 14).
    {"check box off", NODE_CHECK, 0, 120, 30, 0, "Check", {10, 8, ALL(6)}, NO_PROBE},
    {"check box on", NODE_CHECK, 1, 120, 30, 0, "Check", {10, 8, {14, 14, 14, 14, 6, 14}},
     {8, 19, {13, 13, 13, 13, 12, 13}}},
    {"check box mixed", NODE_CHECK, 2, 120, 30, 0, "Check", {10, 14, {13, 13, 13, 13, 12, 13}},
     {10, 8, {14, 14, 14, 14, 6, 14}}},
    {"radio off", NODE_RADIO, 0, 120, 30, 0, "Radio", {10, 15, ALL(6)}, NO_PROBE},
    {"radio on", NODE_RADIO, 1, 120, 30, 0, "Radio", {10, 15, {13, 13, 13, 13, 12, 13}},
     {10, 8, {14, 14, 14, 14, 6, 14}}},
    // Track (0, 5, 40, 20); the knob's centre at (10, 15) off and (30, 15) on.
    {"switch off", NODE_SWITCH, 0, 120, 30, 0, "Switch", {10, 15, {11, 11, 11, 11, 12, 11}},
     {30, 15, ALL(6)}},
    {"switch on", NODE_SWITCH, 1, 120, 30, 0, "Switch", {30, 15, {13, 13, 13, 13, 12, 13}},
     {10, 15, {14, 14, 14, 14, 6, 14}}},
    // Track (0, 8, 120, 4); the thumb square 20 wide travels 100 pixels.
    {"slider 0", NODE_SLIDER, 0, 120, 20, 0, nullptr, {10, 10, {14, 14, 14, 14, 12, 14}},
     {90, 9, ALL(6)}},
    {"slider 500", NODE_SLIDER, 500, 120, 20, 0, nullptr, {60, 10, {14, 14, 14, 14, 12, 14}},
     {25, 9, {14, 14, 14, 14, 9, 14}}},
    {"slider 1000", NODE_SLIDER, 1000, 120, 20, 0, nullptr, {110, 10, {14, 14, 14, 14, 12, 14}},
     {60, 9, {14, 14, 14, 14, 9, 14}}},
    // Bar (0, 8, 120, 4).
    {"progress 0", NODE_PROGRESS, 0, 120, 20, 0, nullptr, {30, 9, ALL(9)}, NO_PROBE},
    {"progress 1", NODE_PROGRESS, 1, 120, 20, 0, nullptr, {2, 9, {14, 14, 14, 14, 12, 14}},
     {6, 9, ALL(9)}},
    {"progress 500", NODE_PROGRESS, 500, 120, 20, 0, nullptr, {30, 9, {14, 14, 14, 14, 12, 14}},
     {90, 9, ALL(9)}},
    {"progress 1000", NODE_PROGRESS, 1000, 120, 20, 0, nullptr, {110, 9, {14, 14, 14, 14, 12, 14}},
     NO_PROBE},
    // Vertical bar 10 x 60 showing half: the thumb 28 long, 2 wide at rest, 6 under the pointer;
    // the track shows only under the pointer; focus outlines the bar.
    {"scroll bar 0", NODE_SCROLL_BAR, 0, 10, 60, 500, nullptr, {4, 10, {11, 11, 10, 11, 11, 11}},
     {1, 45, {0, 1, 1, 14, 0, 0}}},
    {"scroll bar 1000", NODE_SCROLL_BAR, 1000, 10, 60, 500, nullptr,
     {4, 50, {11, 11, 10, 11, 11, 11}}, {1, 15, {0, 1, 1, 14, 0, 0}}},
    // The chevron's top row from (92, 12); the border along the top.
    {"drop-down", NODE_DROP_DOWN, 0, 120, 30, 0, "Menu", {98, 12, {10, 10, 10, 10, 12, 10}},
     {60, 0, {8, 8, 8, 14, 8, 8}}},
    {"tab", NODE_TAB, 0, 120, 30, 0, "Tab", {60, 3, {0, 4, 0, 0, 0, 2}},
     {60, 29, {0, 4, 0, 14, 0, 14}}},
    {"header strip", NODE_HEADER, 0, 120, 30, 0, nullptr, {60, 10, ALL(1)}, {60, 29, ALL(9)}},
    {"card", NODE_CARD, 0, 120, 50, 0, nullptr, {60, 25, ALL(2)}, {60, 0, ALL(8)}},
    {"separator", NODE_SEPARATOR, 0, 120, 2, 0, nullptr, {60, 0, ALL(9)}, {60, 2, ALL(0)}},
    {"group box", NODE_GROUP_BOX, 0, 120, 40, 0, "Group", {0, 20, ALL(8)}, {13, 0, ALL(0)}},
    {"glass panel", NODE_GLASS, 0, 120, 40, 0, "Glass", {60, 3, ALL(2)}, {60, 0, ALL(8)}},
    {"list", NODE_LIST, 0, 120, 40, 0, nullptr, {60, 20, ALL(6)}, {60, 0, {8, 8, 8, 14, 8, 8}}},
    {"frame 17", NODE_FRAME_A, 0, 120, 40, 0, nullptr, {60, 20, ALL(6)}, {60, 0, {8, 8, 8, 14, 8, 8}}},
    {"frame 18", NODE_FRAME_B, 0, 120, 40, 0, nullptr, {60, 20, ALL(6)}, {60, 0, {8, 8, 8, 14, 8, 8}}},
    {"chip", NODE_CHIP, 0, 120, 40, 0, "Chip", {4, 20, ALL(2)}, {0, 20, {8, 8, 8, 14, 8, 8}}},
    {"badge plain", NODE_BADGE, 0, 80, 24, 0, "Badge", {40, 1, ALL(3)}, NO_PROBE},
    {"badge accent", NODE_BADGE, 1, 80, 24, 0, "Badge", {40, 1, ALL(14)}, NO_PROBE},
    {"badge danger", NODE_BADGE, 2, 80, 24, 0, "Badge", {40, 1, ALL(17)}, NO_PROBE},
    {"badge warning", NODE_BADGE, 3, 80, 24, 0, "Badge", {40, 1, ALL(18)}, NO_PROBE},
    {"badge success", NODE_BADGE, 4, 80, 24, 0, "Badge", {40, 1, ALL(19)}, NO_PROBE},
};
#undef ALL

constexpr uint64_t CELL_W = 160, CELL_H = 80, MARGIN = 20;

struct control_gallery : testing::control_canvas {
  std::string dir = std::string(SM_BINARY_DIR) + "/gallery";

  void run(bool dark, uint64_t scale) {
    use_theme(dark);
    theme::scenetheme_set_scale(&theme, scale);
    const uint64_t k = scale / 1000;
    const uint64_t rows = sizeof(ROWS) / sizeof(ROWS[0]);
    make(CELL_W * k * STATE_COUNT, CELL_H * k * rows);
    for (uint64_t r = 0; r < rows; ++r) {
      const row& row = ROWS[r];
      for (uint64_t s = 0; s < STATE_COUNT; ++s) {
        const double x = double((s * CELL_W + MARGIN) * k), y = double((r * CELL_H + MARGIN) * k);
        const double w = row.w * double(k), h = row.h * double(k);
        scene_node n = testing::make_node(row.kind, x, y, w, h);
        node_set_value(&n, row.value);
        node_set_flags(&n, STATES[s].flags);
        node_set_measured(&n, row.w > row.h ? row.measured : 0, row.w > row.h ? 0 : row.measured);
        if (row.text) node_set_text(&n, row.text, std::strlen(row.text));
        ctl_paint_any(&ctx, &n);
        for (const probe& pr : {row.a, row.b}) {
          if (pr.word[s] == SKIP) continue;
          const uint64_t px = uint64_t(x) + uint64_t(pr.dx) * k, py = uint64_t(y) + uint64_t(pr.dy) * k;
          EXPECT_EQ(rgb(px, py), palette(uint64_t(pr.word[s])))
              << (dark ? "dark " : "light ") << scale << " " << row.name << ", " << STATES[s].name << " at +"
              << pr.dx << ",+" << pr.dy;
        }
      }
    }
#ifdef SM_HAVE_PNG
    std::filesystem::create_directories(dir);
    const std::string path =
        dir + (dark ? "/controls_dark_" : "/controls_light_") + std::to_string(scale) + ".png";
    ASSERT_TRUE(tarn::testing::write_png(c, path)) << path;
#endif
  }
};

TEST_F(control_gallery, light) { run(false, 1000); }
TEST_F(control_gallery, dark) { run(true, 1000); }
TEST_F(control_gallery, light_scale_2000) { run(false, 2000); }
TEST_F(control_gallery, dark_scale_2000) { run(true, 2000); }

}  // namespace
}  // namespace tarn
