// Damage in its first form: one rectangle per window, the union of everything added, cut to the
// window; closed windows, windows past the table and empty rectangles add nothing.
#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

class Damage : public GadraTest {};

struct add {
  uint64_t x0, y0, x1, y1;
};

struct damage_case {
  const char* what;
  std::vector<add> adds;
  uint64_t count;
  wrect first;
};

const damage_case CASES[] = {
    {"two equal rectangles leave one", {{5, 5, 20, 20}, {5, 5, 20, 20}}, 1, {5, 5, 20, 20}},
    {"far-apart rectangles join in one union", {{0, 0, 10, 10}, {100, 80, 110, 90}}, 1,
     {0, 0, 110, 90}},
    {"cut to the window", {{150, 90, 400, 300}}, 1, {150, 90, 200, 100}},
    {"starting at the width adds nothing", {{200, 0, 300, 10}}, 0, {}},
    {"empty adds nothing", {{10, 10, 10, 20}, {30, 5, 20, 9}}, 0, {}},
    {"an empty one leaves the union as it was", {{1, 2, 3, 4}, {50, 50, 50, 60}}, 1, {1, 2, 3, 4}},
};

TEST_F(Damage, UnionCutToTheWindow) {
  for (const damage_case& c : CASES) {
    gadra_test::forget_gadra();
    const uint64_t window = fake_window(200, 100);
    for (const add& a : c.adds) damage_add(window, a.x0, a.y0, a.x1, a.y1);
    EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), c.count) << c.what;
    EXPECT_EQ(damage_rect_at(window, 0), c.first) << c.what;
    EXPECT_EQ(damage_rect_at(window, 1), wrect{}) << c.what;
  }
}

TEST_F(Damage, OnlyOpenWindowsOfTheTable) {
  const uint64_t open = fake_window(200, 100);
  const uint64_t closed = fake_window(200, 100);
  win_set(closed, WIN_HANDLE, 0);
  damage_add(closed, 0, 0, 10, 10);
  damage_window(closed);
  damage_add(WIN_NONE, 0, 0, 10, 10);
  EXPECT_EQ(win_get(closed, WIN_DAMAGE_COUNT), 0u);
  damage_add(open, 3, 3, 4, 4);
  damage_window(open);
  EXPECT_EQ(damage_rect_at(open, 0), (wrect{0, 0, 200, 100}));
}

TEST_F(Damage, WidgetsDamageTheirRectangleInTheirWindow) {
  fake_window(640, 400);
  const uint64_t second = fake_window(640, 400);
  widget_begin_column(second, 8, 12, 100, 0, 0, 0);
  const uint64_t id = widget_create(KIND_BUTTON, nullptr, 40, 20, false);
  damage_widget(id + 1);  // not created
  EXPECT_EQ(win_get(second, WIN_DAMAGE_COUNT), 0u);
  damage_widget(id);
  EXPECT_EQ(damage_rect_at(second, 0), wrect_box(8, 12, 40, 20));
  EXPECT_EQ(win_get(0, WIN_DAMAGE_COUNT), 0u);
}

}  // namespace
