#include "tarn/scene/damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tarn {
namespace {

struct box {
  double x0, y0, x1, y1;
};

box stored(const input_damage& d, uint64_t i) { return {d.x0[i], d.y0[i], d.x1[i], d.y1[i]}; }

bool contains(const box& outer, const box& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// The inclusive test: rectangles that share an edge or only a corner touch.
bool touch(const box& a, const box& b) {
  return a.x1 >= b.x0 && a.x0 <= b.x1 && a.y1 >= b.y0 && a.y0 <= b.y1;
}

TEST(damage_set, merges_overlapping_and_touching_rectangles) {
  struct row {
    const char* name;
    std::vector<box> adds;
    std::vector<box> want;
  } rows[] = {
      {"edge", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"corner", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 20, 20}}},
      {"overlap", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
      {"apart", {{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
      {"inside", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
      {"empty width", {{0, 0, 10, 10}, {30, 0, 30, 10}}, {{0, 0, 10, 10}}},
      {"empty height", {{0, 0, 10, 10}, {30, 5, 40, 4}}, {{0, 0, 10, 10}}},
      // The new rectangle bridges two stored ones.
      {"bridge", {{0, 0, 10, 10}, {20, 0, 30, 10}, {9, 0, 21, 5}}, {{0, 0, 30, 10}}},
      // The union with the second stored rectangle reaches the first, which the pass had
      // already passed over.
      {"second pass", {{0, 0, 10, 10}, {5, 20, 15, 30}, {14, 5, 30, 25}}, {{0, 0, 30, 30}}},
      // Four stored rectangles are folded into the fifth before it is stored.
      {"fifth",
       {{0, 0, 1, 1}, {10, 0, 11, 1}, {20, 0, 21, 1}, {30, 0, 31, 1}, {40, 5, 41, 6}},
       {{0, 0, 41, 6}}},
  };
  for (const row& r : rows) {
    input_damage d;
    input_damage_clear(&d);
    for (const box& b : r.adds) input_damage_add(&d, b.x0, b.y0, b.x1, b.y1);
    ASSERT_EQ(d.count, r.want.size()) << r.name;
    for (uint64_t i = 0; i < d.count; ++i) {
      const box got = stored(d, i);
      EXPECT_EQ(got.x0, r.want[i].x0) << r.name;
      EXPECT_EQ(got.y0, r.want[i].y0) << r.name;
      EXPECT_EQ(got.x1, r.want[i].x1) << r.name;
      EXPECT_EQ(got.y1, r.want[i].y1) << r.name;
    }
  }
}

TEST(damage_set, a_nan_corner_is_dropped_like_an_empty_rectangle) {
  input_damage d;
  input_damage_clear(&d);
  input_damage_add(&d, 0, 0, 10, 10);
  input_damage_add(&d, std::nan(""), 0, 5, 5);
  input_damage_add(&d, 0, 0, 5, std::nan(""));
  ASSERT_EQ(d.count, 1u);
  EXPECT_EQ(d.x0[0], 0.0);
  EXPECT_EQ(d.y1[0], 10.0);
}

TEST(damage_set, full_flag_overrides_and_reset_forgets) {
  input_damage d;
  input_damage_clear(&d);
  EXPECT_TRUE(input_damage_is_empty(&d));
  input_damage_mark_full(&d);
  EXPECT_FALSE(input_damage_is_empty(&d));
  input_damage_reset(&d);
  EXPECT_TRUE(input_damage_is_empty(&d));
  input_damage_add(&d, 1, 1, 2, 2);
  EXPECT_FALSE(input_damage_is_empty(&d));
  input_damage_reset(&d);
  EXPECT_EQ(d.count, 0u);
  EXPECT_EQ(d.full, 0);
}

// Seeded random adds in short runs: after every add each earlier input lies inside one stored
// rectangle, at most four remain, and no two of them overlap or touch.
TEST(damage_set, random_adds_keep_coverage_and_disjointness) {
  std::mt19937_64 rng(20261221);
  std::uniform_real_distribution<double> pos(0, 1000), size(0, 120);
  std::uniform_int_distribution<int> run_length(1, 24), snap(0, 3);
  int adds = 0;
  while (adds < 10000) {
    input_damage d;
    input_damage_clear(&d);
    std::vector<box> inputs;
    const int n = run_length(rng);
    for (int k = 0; k < n && adds < 10000; ++k, ++adds) {
      box b{pos(rng), pos(rng), 0, 0};
      // Integral corners now and then, so that exact edge and corner contacts occur.
      if (snap(rng) == 0) {
        b.x0 = std::floor(b.x0 / 50) * 50;
        b.y0 = std::floor(b.y0 / 50) * 50;
        b.x1 = b.x0 + 50;
        b.y1 = b.y0 + 50;
      } else {
        b.x1 = b.x0 + size(rng);
        b.y1 = b.y0 + size(rng);
      }
      input_damage_add(&d, b.x0, b.y0, b.x1, b.y1);
      if (b.x0 < b.x1 && b.y0 < b.y1) inputs.push_back(b);
      ASSERT_LE(d.count, DAMAGE_RECTS);
      for (const box& in : inputs) {
        bool covered = false;
        for (uint64_t i = 0; i < d.count; ++i) covered = covered || contains(stored(d, i), in);
        ASSERT_TRUE(covered) << "add " << adds;
      }
      for (uint64_t i = 0; i < d.count; ++i) {
        for (uint64_t j = i + 1; j < d.count; ++j) {
          ASSERT_FALSE(touch(stored(d, i), stored(d, j))) << "add " << adds;
        }
      }
    }
  }
  EXPECT_EQ(adds, 10000);
}

TEST(frame_clock, rate_sets_the_period_only_in_range) {
  struct row {
    int64_t rate;
    bool ok;
    int64_t period;
  } rows[] = {{29, false, 16667}, {30, true, 33333}, {60, true, 16666}, {144, true, 6944},
              {240, true, 4166},  {241, false, 16667}, {0, false, 16667}, {-60, false, 16667}};
  for (const row& r : rows) {
    input_clock c;
    input_clock_init(&c, 0);
    EXPECT_EQ(c.period, 16667);
    EXPECT_EQ(input_clock_set_rate(&c, r.rate), r.ok) << r.rate;
    EXPECT_EQ(c.period, r.period) << r.rate;
  }
  input_clock c;
  input_clock_init(&c, 50);
  EXPECT_EQ(c.period, 20000);
  EXPECT_EQ(c.deadline, 0);
  EXPECT_EQ(c.started, 0u);
}

TEST(frame_clock, frames_in_time_keep_the_phase) {
  // 50 Hz: a frame at 1000 ms sets the deadline to 1,020,000 us; the window that keeps the phase
  // is [1,015,000, 1,040,000).
  struct row {
    int64_t now;
    int64_t deadline;
  } rows[] = {{1015, 1040000}, {1014, 1034000}, {1039, 1040000}, {1040, 1060000},
              {1020, 1040000}, {5000, 5020000}, {0, 20000}};
  for (const row& r : rows) {
    input_clock c;
    input_clock_init(&c, 50);
    input_clock_advance(&c, 1000);
    ASSERT_EQ(c.deadline, 1020000);
    ASSERT_EQ(c.started, 1u);
    input_clock_advance(&c, r.now);
    EXPECT_EQ(c.deadline, r.deadline) << r.now;
  }
  // A clock that has not started restarts even inside the window.
  input_clock c;
  input_clock_init(&c, 50);
  c.deadline = 1020000;
  input_clock_advance(&c, 1019);
  EXPECT_EQ(c.deadline, 1039000);
}

}  // namespace
}  // namespace tarn
