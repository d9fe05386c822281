// Flex layout: line resolution, distribution helpers, line breaking and placement.
#include "tarn/scene/flex.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {

// Checks the flex layout functions against exact integer results, from sharing out the space of
// one line up to placing every item in a box. The helper tests loop over tables of cases and
// stream the case's name or inputs into the failure message. The layout tests initialise a
// container, override a few of its settings and compare the resulting rectangles. Two wrappers,
// resolve() and layout(), own the output and scratch arrays that the layout code fills, and preset
// the outputs to negative marker values so that a slot left unwritten is visible.
bool operator==(const flex_rect& a, const flex_rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
// Both helpers sit in tarn rather than in the unnamed namespace below, because GoogleTest finds
// them by argument-dependent lookup in the namespace of flex_rect. Without this one, a failed
// comparison would print raw bytes.
void PrintTo(const flex_rect& r, std::ostream* os) { *os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")"; }

namespace {

struct item_case {
  // Main-axis inputs of one item. A max of 0 means no upper limit, while a min of 0 adds nothing
  // to the floor at zero.
  int64_t basis, grow, shrink, min, max;
};

struct resolve_case {
  const char* name;
  std::vector<item_case> items;
  // The available space still includes the gaps: two items in 50 with a gap of 10 share only 40,
  // which gives 20 each.
  int64_t available, gap;
  std::vector<int64_t> want;
};

// Runs one case as a single row line, from item 0 to the last, and returns the resolved main
// sizes. Cross sizes play no part here, so each item gets the same arbitrary 10.
std::vector<int64_t> resolve(const resolve_case& c) {
  flex_container box;
  flex_container_init(&box, FLEX_ROW);
  flex_container_set_gaps(&box, c.gap, 0);
  std::vector<flex_item> items(c.items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const item_case& s = c.items[i];
    flex_item_init(&items[i], s.basis, 10);
    flex_item_set_flex(&items[i], s.grow, s.shrink, s.basis);
    flex_item_set_limits(&items[i], s.min, s.max);
  }
  // No expected size is negative, so a slot that flex_resolve leaves unwritten keeps -7 and fails
  // the comparison.
  std::vector<int64_t> sizes(items.size(), -7);
  std::vector<uint8_t> frozen(items.size());
  flex_resolve(&box, items.data(), 0, items.size(), c.available, sizes.data(), frozen.data());
  return sizes;
}

// Integer division leaves a remainder, and these cases pin down who receives it: 301 minus bases
// of 100 and 50 leaves 151, split 75 and 76, giving 175 and 126. When a limit stops an item, the
// rest is shared again: with a maximum of 120 the other item gets 181. Shrinking is weighted by
// shrink times basis, so an overflow of 60 takes 40 from a basis of 200 and 20 from a basis of
// 100.
TEST(FlexResolve, SharesFreezesAndRemainders) {
  const resolve_case cases[] = {
      {"grow shares equally, remainder to the last", {{100, 1, 1000, 0, 0}, {50, 1, 1000, 0, 0}}, 301, 0, {175, 126}},
      {"a maximum freezes, the rest takes what is left",
       {{100, 1, 1000, 0, 120}, {50, 1, 1000, 0, 0}}, 301, 0, {120, 181}},
      {"shrink is weighted by the basis", {{200, 0, 1000, 0, 0}, {100, 0, 1000, 0, 0}}, 240, 0, {160, 80}},
      {"a minimum freezes a shrinking item", {{200, 0, 1000, 190, 0}, {100, 0, 1000, 0, 0}}, 240, 0, {190, 50}},
      {"shrink factors scale the weights", {{100, 0, 3000, 0, 0}, {100, 0, 1000, 0, 0}}, 160, 0, {70, 90}},
      {"grow weights are ratios", {{0, 2, 1000, 0, 0}, {0, 1, 1000, 0, 0}}, 90, 0, {60, 30}},
      {"three equal shares leave 1 for the last", {{0, 1, 1000, 0, 0}, {0, 1, 1000, 0, 0}, {0, 1, 1000, 0, 0}}, 100, 0,
       {33, 33, 34}},
      {"the remainder goes to the last growing item, not to one without grow",
       {{0, 1, 1000, 0, 0}, {0, 1, 1000, 0, 0}, {0, 0, 1000, 0, 0}}, 11, 0, {5, 6, 0}},
      {"the overflow's remainder goes to the last item with a shrink weight",
       {{10, 0, 1000, 0, 0}, {10, 0, 1000, 0, 0}, {0, 0, 1000, 0, 0}}, 15, 0, {8, 7, 0}},
      {"no grow anywhere leaves the bases", {{40, 0, 1000, 0, 0}, {30, 0, 1000, 0, 0}}, 200, 0, {40, 30}},
      {"gaps are taken before sharing", {{10, 1, 1000, 0, 0}, {10, 1, 1000, 0, 0}}, 50, 10, {20, 20}},
      {"a basis below its minimum grows from the basis", {{10, 1, 1000, 30, 0}, {10, 1, 1000, 0, 0}}, 100, 0, {50, 50}},
      {"a minimum above the share holds and the others give way",
       {{0, 1, 1000, 200, 0}, {0, 1, 1000, 30, 0}}, 300, 0, {200, 100}},
      {"a basis above its maximum shrinks from the basis", {{100, 0, 1000, 0, 80}}, 60, 0, {60}},
      {"a basis above its maximum stays at the maximum while growing",
       {{100, 1, 1000, 0, 80}, {50, 1, 1000, 0, 0}}, 300, 0, {80, 220}},
      {"a basis below its minimum stays at the minimum while shrinking",
       {{10, 0, 1000, 50, 0}, {200, 0, 1000, 0, 0}}, 150, 0, {50, 100}},
      {"no shrink weight leaves the overflow", {{100, 0, 0, 0, 0}, {100, 0, 0, 0, 0}}, 150, 0, {100, 100}},
      {"exact fit changes nothing", {{70, 1, 1000, 0, 0}, {30, 1, 1000, 0, 0}}, 100, 0, {70, 30}},
      {"shrinking to a negative size stops at 0", {{10, 0, 1000, 0, 0}}, -20, 0, {0}},
  };
  for (const resolve_case& c : cases) EXPECT_EQ(resolve(c), c.want) << c.name;
}

TEST(FlexItem, FromSizeRoundsUpAndNeverShrinks) {
  struct fcase { bool row; double w, h; int64_t basis, cross; } cases[] = {
      {true, 10.2, 5, 11, 5}, {false, 10.2, 5, 5, 11}, {true, -3, 0.0001, 0, 1}, {true, 7, 7, 7, 7},
  };
  for (const fcase& c : cases) {
    flex_item item;
    flex_item_from_size(&item, c.row, c.w, c.h);
    EXPECT_EQ(item.basis, c.basis) << c.w << "x" << c.h;
    EXPECT_EQ(item.cross, c.cross) << c.w << "x" << c.h;
    // The item keeps a shrink weight of 1000, so it is this minimum, equal to the basis, that
    // stops it shrinking. Clamping a size 5 below the basis therefore gives the basis back.
    EXPECT_EQ(item.min_main, c.basis);
    EXPECT_EQ(item.shrink, 1000);
    EXPECT_EQ(flex_clamp(&item, c.basis - 5), c.basis);
  }
}

// The maximum is applied after the minimum and wins when they conflict: limits of 70 and 60 turn
// 100 into 60. With no limits set, a negative size still rises to 0.
TEST(FlexItem, Clamp) {
  struct ccase { int64_t min, max, size, want; } cases[] = {
      {0, 0, 50, 50}, {60, 0, 50, 60}, {0, 40, 50, 40}, {0, 60, 50, 50}, {0, 0, -5, 0}, {70, 60, 100, 60},
  };
  for (const ccase& c : cases) {
    flex_item item;
    flex_item_init(&item, 0, 0);
    flex_item_set_limits(&item, c.min, c.max);
    EXPECT_EQ(flex_clamp(&item, c.size), c.want) << c.min << " " << c.max << " " << c.size;
  }
}

// Divisions round down, so centring 91 gives 45. Around puts half a spacing at each end (90 over 3
// items is 30 between, 15 before), and evenly divides by one more than the item count. Negative
// free space counts as none. Counts of 0 and 1 are included because the divisors n and n - 1 would
// reach zero there.
TEST(FlexDistribution, JustifyOffsetsAndSpacing) {
  struct jcase { uint32_t justify; int64_t free; uint64_t n; int64_t offset, between; } cases[] = {
      {JUSTIFY_START, 90, 3, 0, 0},   {JUSTIFY_END, 90, 3, 90, 0},     {JUSTIFY_CENTRE, 91, 3, 45, 0},
      {JUSTIFY_BETWEEN, 90, 3, 0, 45}, {JUSTIFY_BETWEEN, 90, 1, 0, 0},  {JUSTIFY_AROUND, 90, 3, 15, 30},
      {JUSTIFY_EVENLY, 90, 2, 30, 30}, {JUSTIFY_END, -5, 3, 0, 0},      {JUSTIFY_AROUND, 90, 0, 0, 0},
      {JUSTIFY_EVENLY, 90, 0, 90, 0},  {JUSTIFY_CENTRE, 0, 2, 0, 0},
  };
  for (const jcase& c : cases) {
    EXPECT_EQ(flex_justify_offset(c.justify, c.free, c.n), c.offset) << c.justify << " " << c.free << " " << c.n;
    EXPECT_EQ(flex_justify_between(c.justify, c.free, c.n), c.between) << c.justify << " " << c.free << " " << c.n;
  }
}

// Stretch is the one mode here that changes the line sizes. It adds 10 to three lines as 3, 3 and
// 4, the remainder going to the last, and negative free space leaves them alone.
TEST(FlexDistribution, AlignContent) {
  struct acase { uint32_t value; int64_t free; int64_t lead, between; std::vector<int64_t> crosses; } cases[] = {
      {CONTENT_START, 10, 0, 0, {5, 5, 5}},   {CONTENT_END, 10, 10, 0, {5, 5, 5}},
      {CONTENT_CENTRE, 11, 5, 0, {5, 5, 5}},  {CONTENT_STRETCH, 10, 0, 0, {8, 8, 9}},
      {CONTENT_BETWEEN, 10, 0, 5, {5, 5, 5}}, {CONTENT_AROUND, 12, 2, 4, {5, 5, 5}},
      {CONTENT_EVENLY, 12, 3, 3, {5, 5, 5}},  {CONTENT_STRETCH, -4, 0, 0, {5, 5, 5}},
  };
  for (const acase& c : cases) {
    // The sizes are modified in place, so each case needs a fresh array.
    int64_t crosses[3] = {5, 5, 5};
    int64_t lead = -1, between = -1;
    flex_align_content(c.value, 3, c.free, crosses, &lead, &between);
    EXPECT_EQ(lead, c.lead) << c.value;
    EXPECT_EQ(between, c.between) << c.value;
    EXPECT_EQ(std::vector<int64_t>(crosses, crosses + 3), c.crosses) << c.value;
  }
}

// Runs a whole layout with one output rectangle, one size and one frozen flag per item. An item
// that is never placed keeps the -9 rectangle, which the test for too many items relies on.
std::vector<flex_rect> layout(const flex_container& c, flex_rect box, const std::vector<flex_item>& items) {
  std::vector<flex_rect> out(items.size(), flex_rect{-9, -9, -9, -9});
  std::vector<int64_t> sizes(items.size());
  std::vector<uint8_t> frozen(items.size());
  flex_layout(&c, &box, items.data(), items.size(), out.data(), sizes.data(), frozen.data());
  return out;
}

// Each pair is main size then cross size, not width then height, so for a column {10, 20} is an
// item 10 high and 20 wide.
std::vector<flex_item> fixed_items(std::vector<std::pair<int64_t, int64_t>> sizes) {
  std::vector<flex_item> items(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) flex_item_init(&items[i], sizes[i].first, sizes[i].second);
  return items;
}


// Two items and their gap need 60 + 10 + 60 = 130, exactly the width, so an exact fit stays on one
// line and the third item wraps. The second line starts at 34, below the tallest item of the first
// (30) and the cross gap of 4.
TEST(FlexLayout, WrapBreaksGreedily) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW);
  c.wrap = WRAP;
  c.align_content = CONTENT_START;
  flex_container_set_align_items(&c, ALIGN_START);
  flex_container_set_gaps(&c, 10, 4);
  const auto items = fixed_items({{60, 20}, {60, 30}, {60, 25}});
  const auto r = layout(c, flex_rect{0, 0, 130, 200}, items);
  EXPECT_EQ(r[0], (flex_rect{0, 0, 60, 20}));
  EXPECT_EQ(r[1], (flex_rect{70, 0, 60, 30}));
  EXPECT_EQ(r[2], (flex_rect{0, 34, 60, 25}));
  EXPECT_EQ(flex_wrapped_cross_size(&c, items.data(), items.size(), 130), 30 + 4 + 25);
  // Without wrapping there is one line whatever the width, so only the tallest item counts.
  c.wrap = WRAP_NONE;
  EXPECT_EQ(flex_wrapped_cross_size(&c, items.data(), items.size(), 130), 30);
}

// Together the items need 120 of 100, so each gets its own line. The line order is reversed but
// packing still starts at the top: the second line takes 0 to 30 and the first follows at 30.
TEST(FlexLayout, WrapReversePlacesTheLastLineFirst) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW);
  c.wrap = WRAP_REVERSE;
  c.align_content = CONTENT_START;
  flex_container_set_align_items(&c, ALIGN_START);
  const auto r = layout(c, flex_rect{0, 0, 100, 100}, fixed_items({{60, 20}, {60, 30}}));
  EXPECT_EQ(r[1], (flex_rect{0, 0, 60, 30}));
  EXPECT_EQ(r[0], (flex_rect{0, 30, 60, 20}));
}

// Items stretch to their line by default, so their heights reveal the line sizes. The 10 left over
// from 40 is added as 3, 3 and 4, and the offsets follow the grown sizes.
TEST(FlexLayout, AlignContentStretchGrowsLines) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW);
  c.wrap = WRAP;
  const auto r = layout(c, flex_rect{0, 0, 50, 40}, fixed_items({{50, 10}, {50, 10}, {50, 10}}));
  EXPECT_EQ(r[0], (flex_rect{0, 0, 50, 13}));
  EXPECT_EQ(r[1], (flex_rect{0, 13, 50, 13}));
  EXPECT_EQ(r[2], (flex_rect{0, 26, 50, 14}));
}

// Padding is given as left, top, right, bottom, so the inner box runs from y 5 to 45. An item 10
// high ends at 35 or centres at 20. The values 0 and 99 check that an unrecognised alignment
// behaves like start.
TEST(FlexLayout, CrossAlignment) {
  struct acase { uint32_t align; int64_t y, h; } cases[] = {
      {ALIGN_START, 5, 10}, {ALIGN_END, 35, 10}, {ALIGN_CENTRE, 20, 10}, {ALIGN_STRETCH, 5, 40}, {0, 5, 10}, {99, 5, 10},
  };
  for (const acase& a : cases) {
    flex_container c;
    flex_container_init(&c, FLEX_ROW);
    flex_container_set_padding(&c, 3, 5, 7, 5);
    flex_container_set_align_items(&c, a.align);
    const auto r = layout(c, flex_rect{0, 0, 100, 50}, fixed_items({{20, 10}}));
    EXPECT_EQ(r[0], (flex_rect{3, a.y, 20, a.h})) << a.align;
  }
}

// Baselines line up on the largest one, 15, so the item whose baseline is 5 moves down by 10. The
// third item's own alignment overrides the container's and puts it at 50 - 10 = 40.
TEST(FlexLayout, BaselineAndAlignSelf) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW);
  flex_container_set_align_items(&c, ALIGN_BASELINE);
  auto items = fixed_items({{10, 20}, {10, 30}, {10, 10}});
  items[0].baseline = 15;
  items[1].baseline = 5;
  flex_item_set_align(&items[2], ALIGN_END);
  const auto r = layout(c, flex_rect{0, 0, 100, 50}, items);
  EXPECT_EQ(r[0].y, 0);
  EXPECT_EQ(r[1].y, 10);
  EXPECT_EQ(r[2].y, 40);
}

// Positions are mirrored inside the padding, not the outer box. The inner box spans x 110 to 210,
// so the first item starts at 210 - 30 = 180 and the second at 180 - 5 - 20 = 155.
TEST(FlexLayout, ReversedDirectionsMirrorWithinTheInnerBox) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW_REVERSE);
  flex_container_set_padding(&c, 10, 0, 20, 0);
  flex_container_set_gaps(&c, 5, 0);
  auto r = layout(c, flex_rect{100, 0, 130, 10}, fixed_items({{30, 10}, {20, 10}}));
  EXPECT_EQ(r[0], (flex_rect{180, 0, 30, 10}));
  EXPECT_EQ(r[1], (flex_rect{155, 0, 20, 10}));

  // Initialising again also clears the padding and gap set above, which the expected rectangles
  // depend on.
  flex_container_init(&c, FLEX_COLUMN_REVERSE);
  flex_container_set_justify(&c, JUSTIFY_END);
  r = layout(c, flex_rect{0, 0, 40, 100}, fixed_items({{30, 10}, {20, 10}}));
  // Packed toward the top, the first item still nearest the bottom.
  EXPECT_EQ(r[0], (flex_rect{0, 20, 40, 30}));
  EXPECT_EQ(r[1], (flex_rect{0, 0, 40, 20}));
}

TEST(FlexLayout, ColumnWithPaddingAndJustify) {
  flex_container c;
  flex_container_init(&c, FLEX_COLUMN);
  flex_container_set_padding(&c, 4, 6, 4, 6);
  flex_container_set_justify(&c, JUSTIFY_AROUND);
  flex_container_set_align_items(&c, ALIGN_CENTRE);
  const auto r = layout(c, flex_rect{0, 0, 48, 102}, fixed_items({{10, 20}, {20, 11}, {30, 40}}));
  // Free 30 over three items: offset 5, spacing 10.
  EXPECT_EQ(r[0], (flex_rect{14, 11, 20, 10}));
  // Centring rounds down: 40 - 11 leaves 29, half of that is 14, and the left padding of 4 makes
  // 18.
  EXPECT_EQ(r[1], (flex_rect{18, 31, 11, 20}));
  EXPECT_EQ(r[2], (flex_rect{4, 61, 40, 30}));
}

// Centring the overflow of 20 would start the first item at -10. Negative free space is treated as
// none, so the items run past the far edge instead.
TEST(FlexLayout, OverflowIsNotJustified) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW);
  flex_container_set_justify(&c, JUSTIFY_CENTRE);
  auto items = fixed_items({{60, 10}, {60, 10}});
  // A minimum equal to the basis holds both items at 60 whatever their shrink weight, so the line
  // really does overflow.
  for (flex_item& i : items) i.min_main = 60;
  const auto r = layout(c, flex_rect{0, 0, 100, 10}, items);
  EXPECT_EQ(r[0].x, 0);
  EXPECT_EQ(r[1].x, 60);
}

// Only the first 64 items are placed. Each one fills a line of its own, and the box is tall enough
// for all 70, so lack of room is not what stops the rest. Their output rectangles must stay
// untouched.
TEST(FlexLayout, MoreItemsThanTheTablesHoldAreCut) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW);
  c.wrap = WRAP;
  c.align_content = CONTENT_START;
  std::vector<std::pair<int64_t, int64_t>> sizes(70, {10, 10});
  const auto r = layout(c, flex_rect{0, 0, 10, 1000}, fixed_items(sizes));
  EXPECT_EQ(r[63], (flex_rect{0, 630, 10, 10}));
  for (size_t i = 64; i < 70; ++i) EXPECT_EQ(r[i], (flex_rect{-9, -9, -9, -9})) << i;
}

// With a count of 0 the pointers are not needed, so null is accepted for the items, the output and
// the scratch arrays.
TEST(FlexLayout, NothingForNoItems) {
  flex_container c;
  flex_container_init(&c, FLEX_ROW);
  flex_rect box{0, 0, 10, 10};
  flex_layout(&c, &box, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(flex_main_size(&c, nullptr, 0), 0);
  EXPECT_EQ(flex_cross_size(&c, nullptr, 0), 0);
}

TEST(FlexSizes, NaturalSizesAndAvailableSpace) {
  flex_container c;
  flex_container_init(&c, FLEX_COLUMN);
  flex_container_set_padding(&c, 1, 2, 3, 4);
  flex_container_set_gaps(&c, 5, 0);
  auto items = fixed_items({{10, 7}, {20, 9}, {30, 3}});
  // Natural size uses the clamped basis, so this item counts as 25 rather than 30.
  items[2].max_main = 25;
  // The last 6 is the top and bottom padding, since the main axis of a column is vertical. The
  // cross size below adds the left and right padding, 4, to the widest item.
  EXPECT_EQ(flex_main_size(&c, items.data(), 3), 10 + 20 + 25 + 2 * 5 + 6);
  EXPECT_EQ(flex_cross_size(&c, items.data(), 3), 9 + 4);
  flex_rect box{0, 0, 50, 60};
  EXPECT_EQ(flex_main_avail(&c, &box), 54);
  flex_container_init(&c, FLEX_ROW_REVERSE);
  flex_container_set_padding(&c, 30, 0, 30, 0);
  // Available space may go negative when padding exceeds the box, here 50 - 60, whereas the inset
  // rectangle below stops at zero width and height but still moves its origin.
  EXPECT_EQ(flex_main_avail(&c, &box), -10);
  EXPECT_TRUE(flex_is_row(&c));
  EXPECT_TRUE(flex_is_reverse(&c));

  flex_rect in;
  flex_rect_inset(&in, &box, 30, 40, 30, 40);
  EXPECT_EQ(in, (flex_rect{30, 40, 0, 0}));
}

TEST(FlexContainer, InitDefaults) {
  flex_container c;
  // Dirties the field first, so the final check proves that initialising writes the gap rather
  // than finding a zero already there.
  c.main_gap = 9;
  flex_container_init(&c, FLEX_COLUMN);
  EXPECT_EQ(c.justify, JUSTIFY_START);
  EXPECT_EQ(c.align_items, ALIGN_STRETCH);
  EXPECT_EQ(c.align_content, CONTENT_STRETCH);
  EXPECT_EQ(c.wrap, WRAP_NONE);
  EXPECT_EQ(c.main_gap, 0);
}

}  // namespace
}  // namespace tarn
