// Damage lists: the merge rule as a table of adds on a 200 x 150 window, the cut to the window,
// the widget helpers, the taking of a list, and a seeded run of random adds against a pixel
// bitmap that every list must keep covering.
#include <random>
#include <vector>

#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

class Damage : public GadraTest {};

constexpr uint64_t W = 200, H = 150;

// The rectangles in adds go in one after another; after is compared slot by slot, so the order of
// the list counts as well as its contents.
struct merge_case {
  const char* what;
  std::vector<wrect> adds;
  std::vector<wrect> after;
};

// In the second name, 800 is four times the two areas (200) and 36,300 three times the 110 x 110
// box around both. The other cases fit the same measure: the adjoining pair has 800 against 600
// and joins. In the case of least growth, joining the first wastes 210 - 190 = 20 pixels and
// joining the second 180 - 170 = 10, so the second wins. With four slots full, the first and third
// corners cost 1500 - 200 = 1300, the least, and the earlier of equals is taken.
const merge_case MERGES[] = {
    {"an equal rectangle joins", {{0, 0, 10, 10}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
    {"far apart they stay two (800 < 36,300)",
     {{0, 0, 10, 10}, {100, 100, 110, 110}},
     {{0, 0, 10, 10}, {100, 100, 110, 110}}},
    {"an adjoining one joins", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
    {"a fifth far away joins the first cheapest pair and takes its second slot",
     {{0, 0, 10, 10}, {190, 0, 200, 10}, {0, 140, 10, 150}, {190, 140, 200, 150}, {95, 70, 105, 80}},
     {{0, 0, 10, 150}, {190, 0, 200, 10}, {95, 70, 105, 80}, {190, 140, 200, 150}}},
    {"of two that grow alike the earlier grows",
     {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}},
     {{0, 0, 20, 10}, {20, 0, 30, 10}}},
    {"of two the one that grows less wins",
     {{0, 0, 10, 10}, {22, 0, 30, 10}, {12, 0, 21, 10}},
     {{0, 0, 10, 10}, {12, 0, 30, 10}}},
    {"cut to the window", {{190, 0, 250, 10}}, {{190, 0, 200, 10}}},
    {"starting at the width adds nothing", {{200, 0, 210, 10}}, {}},
    {"empty adds nothing", {{10, 10, 10, 20}, {30, 5, 20, 9}}, {}},
    // (0, 0, 45, 10) grows over (40, 0, 60, 10): that pair's cost wraps, so (2, 3) is joined.
    {"a pair that overlaps is passed over",
     {{0, 0, 10, 10}, {40, 0, 60, 10}, {0, 0, 45, 10}, {0, 100, 10, 110}, {150, 100, 160, 110},
      {190, 140, 200, 150}},
     {{0, 0, 45, 10}, {40, 0, 60, 10}, {0, 100, 160, 110}, {190, 140, 200, 150}}},
};

// Reads the list in slot order without emptying it, unlike damage_take.
std::vector<wrect> list_of(uint64_t window) {
  std::vector<wrect> out;
  for (uint64_t i = 0; i < win_get(window, WIN_DAMAGE_COUNT); i++) out.push_back(damage_rect_at(window, i));
  return out;
}

TEST_F(Damage, MergeRule) {
  for (const merge_case& c : MERGES) {
    gadra_test::forget_gadra();
    const uint64_t window = fake_window(W, H);
    for (const wrect& r : c.adds) damage_add(window, r.x0, r.y0, r.x1, r.y1);
    EXPECT_EQ(list_of(window), c.after) << c.what;
  }
}

TEST_F(Damage, OnlyOpenWindowsOfTheTable) {
  const uint64_t open = fake_window(W, H);
  const uint64_t closed = fake_window(W, H);
  // A zero handle marks the table entry as closed; both ways of adding must then leave its list
  // alone.
  win_set(closed, WIN_HANDLE, 0);
  damage_add(closed, 0, 0, 10, 10);
  damage_window(closed);
  damage_add(WIN_NONE, 0, 0, 10, 10);
  EXPECT_EQ(win_get(closed, WIN_DAMAGE_COUNT), 0u);
  damage_add(open, 3, 3, 4, 4);
  damage_add(open, 100, 100, 110, 110);
  // Replaces the two rectangles already listed by a single one of the full 200 x 150.
  damage_window(open);
  EXPECT_EQ(list_of(open), (std::vector<wrect>{{0, 0, W, H}}));
}

TEST_F(Damage, TakingEmptiesTheList) {
  const uint64_t window = fake_window(W, H);
  damage_add(window, 0, 0, 10, 10);
  damage_add(window, 100, 100, 110, 110);
  // Sized for a full list, since damage_take is not told how much room there is.
  wrect taken[DAMAGE_MAX_RECTS];
  ASSERT_EQ(damage_take(window, taken), 2u);
  EXPECT_EQ(taken[1], (wrect{100, 100, 110, 110}));
  EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u);
  // A second take returns 0, as does one for WIN_NONE, so a caller can loop over the result
  // without checking the window first.
  EXPECT_EQ(damage_take(window, taken), 0u);
  EXPECT_EQ(damage_take(WIN_NONE, taken), 0u);
}

TEST_F(Damage, WidgetsDamageTheirRectangleOrAPartCutToThem) {
  // A first window that must stay undamaged: the helpers have to find the widget's own window, the
  // second one.
  fake_window(640, 400);
  const uint64_t second = fake_window(640, 400);
  widget_begin_column(second, 8, 12, 100, 0, 0, 0);
  const uint64_t id = widget_create(KIND_BUTTON, nullptr, 40, 20, false);
  damage_widget(id + 1);  // not created
  damage_widget_part(id + 1, 0, 0, 5, 5);
  EXPECT_EQ(win_get(second, WIN_DAMAGE_COUNT), 0u);
  // The part is given relative to the widget. From (30, 15) a 40 x 20 widget has only 10 x 5 left,
  // so the far edges of 500 are cut, and the result lies at window position (38, 27).
  damage_widget_part(id, 30, 15, 500, 500);
  EXPECT_EQ(list_of(second), (std::vector<wrect>{wrect_box(8 + 30, 12 + 15, 10, 5)}));
  damage_widget(id);
  // The whole widget contains the part listed before, so the two join and one rectangle remains.
  EXPECT_EQ(list_of(second), (std::vector<wrect>{wrect_box(8, 12, 40, 20)}));
  EXPECT_EQ(win_get(0, WIN_DAMAGE_COUNT), 0u);
}

// After every add: at most four rectangles, none empty, all inside the window, and together they
// cover every pixel damaged since the list was last taken.
TEST_F(Damage, RandomAddsKeepEveryDamagedPixelCovered) {
  // The fixed seed makes every run the same, so a failing step number can be reproduced.
  std::mt19937_64 random(32);
  uint64_t window = WIN_NONE, w = 0, h = 0;
  std::vector<bool> damaged;
  for (int step = 0; step < 10000; step++) {
    // Each window gets 25 adds, enough to fill the slots and force joins. The bitmap is reset with
    // it, as its size and row length depend on w and h.
    if (step % 25 == 0) {
      gadra_test::forget_gadra();
      w = 1 + random() % 64;
      h = 1 + random() % 64;
      window = fake_window(w, h);
      damaged.assign(w * h, false);
    }
    // Starts reach up to 7 past the edge, and a length may be 0, so adds outside the window and
    // empty ones occur too.
    const uint64_t x0 = random() % (w + 8), y0 = random() % (h + 8);
    const uint64_t x1 = x0 + random() % 40, y1 = y0 + random() % 40;
    damage_add(window, x0, y0, x1, y1);
    // The bitmap is cut to the window here, independently of the cut in damage_add.
    for (uint64_t y = y0; y < std::min(y1, h); y++) {
      for (uint64_t x = x0; x < std::min(x1, w); x++) damaged[y * w + x] = true;
    }
    const std::vector<wrect> list = list_of(window);
    ASSERT_LE(list.size(), DAMAGE_MAX_RECTS) << "step " << step;
    for (const wrect& r : list) {
      ASSERT_FALSE(wrect_empty(r)) << "step " << step;
      ASSERT_TRUE(r.x1 <= w && r.y1 <= h) << "step " << step;
    }
    for (uint64_t y = 0; y < h; y++) {
      for (uint64_t x = 0; x < w; x++) {
        // The check goes one way only: joined rectangles may cover pixels that were never damaged,
        // but a damaged one must not be missed.
        if (!damaged[y * w + x]) continue;
        bool covered = false;
        for (const wrect& r : list) covered |= wrect_contains(r, x, y);
        ASSERT_TRUE(covered) << "step " << step << ": pixel (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
