// Control painters at sample points: the colours of marks, fills, borders, tracks, thumbs and
// decorations in the states and values that change them.
#include <gtest/gtest.h>

#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/ctl_parts.h"
#include "tarn/scene/tests/ctl_fixture.h"

namespace tarn {
namespace {

using testing::make_node;

// Fixture shared by the painter tests. `paint` covers painters that need only kind, box, value,
// flags and text; a test that must change the node's style or measured size first builds its own
// node after `clear()` and calls the painter with the same `ctx`.
struct control_paint : testing::control_canvas {
  void SetUp() override {
    control_canvas::SetUp();
    make(240, 100);
  }
  // Paints a fresh node of `kind` over (x, y, w, h) with value and flags.
  scene_node paint(void (*fn)(scenepaint_ctx*, scene_node*), int32_t kind, double x, double y,
                   double w, double h, int64_t value, uint32_t flags, const char* text = nullptr) {
    // Wipes what an earlier call drew, so a sample can't pass on old pixels. Samples that want
    // word 0 depend on it, since word 0 is the colour of the bare canvas.
    clear();
    scene_node n = make_node(kind, x, y, w, h);
    node_set_value(&n, value);
    node_set_flags(&n, flags);
    if (text) node_set_text(&n, text, std::strlen(text));
    fn(&ctx, &n);
    // The painter worked on `n` through a pointer, so the returned copy carries any style fields
    // it filled in; the glass panel test reads the radius from it.
    return n;
  }
  // `word` is a palette index, not a colour. The comparison is exact, so a sample point must lie
  // where a shape covers the whole pixel, away from blended edges.
  void expect(uint64_t x, uint64_t y, uint64_t word, const char* what) {
    EXPECT_EQ(rgb(x, y), palette(word)) << what << " at " << x << "," << y;
  }
};

// An x of 0 marks an unused slot, so column 0 of the canvas can't be sampled through a case table.
struct sample {
  uint64_t x, y, word;
};

// Rows may list fewer than four points: aggregate initialisation zero-fills the rest, and
// `check_cases` skips them. A new row needs no padding.
struct state_case {
  const char* name;
  int64_t value;
  uint32_t flags;
  sample points[4];
};

// Runs each row on a freshly painted node, so no state carries over from one row to the next and
// rows can be reordered freely. The row's name goes into the failure message.
void check_cases(control_paint& t, void (*fn)(scenepaint_ctx*, scene_node*), int32_t kind,
                 double x, double y, double w, double h, const state_case* cases, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) {
    const state_case& c = cases[i];
    t.paint(fn, kind, x, y, w, h, c.value, c.flags);
    for (const sample& s : c.points)
      if (s.x != 0) t.expect(s.x, s.y, s.word, c.name);
  }
}

// Node (10, 10, 150, 30): a 20-pixel mark at (10, 15); (20, 18) is fill, (10, 25) the border
// column, (18, 29) the elbow of the check mark, (17, 24) and (20, 24) the dash, (8, 25) the
// focus ring.
TEST_F(control_paint, check_box) {
  // Value 2 alone gives the dash: the elbow (18, 29) then falls back to the fill, 14. Value 7 must
  // give the tick instead, which (17, 24) shows by staying 14 where a dash would make it 13.
  // Disabled wins over focused, so the ring's pixel keeps the canvas colour.
  const state_case cases[] = {
      {"checked", 1, 0, {{20, 18, 14}, {18, 29, 13}, {10, 25, 14}, {8, 25, 0}}},
      {"any non-zero value checks", 7, 0, {{20, 18, 14}, {18, 29, 13}, {17, 24, 14}}},
      {"unchecked", 0, 0, {{20, 18, 6}, {10, 25, 8}, {18, 29, 6}}},
      {"mixed draws a dash", 2, 0, {{20, 24, 13}, {17, 24, 13}, {18, 29, 14}, {20, 18, 14}}},
      {"disabled checked", 1, NODE_DISABLED, {{20, 18, 6}, {10, 25, 8}, {18, 29, 12}}},
      {"focused", 1, NODE_FOCUSED, {{8, 25, 14}, {20, 18, 14}}},
      {"focused but disabled", 1, NODE_FOCUSED | NODE_DISABLED, {{8, 25, 0}}},
      {"hovered", 0, NODE_HOVER, {{20, 18, 6}, {10, 25, 8}}},
  };
  check_cases(*this, ctl_paint_check_box, NODE_CHECK, 10, 10, 150, 30, cases, std::size(cases));
}

TEST_F(control_paint, check_box_label_follows_the_mark) {
  paint(ctl_paint_check_box, NODE_CHECK, 10, 10, 150, 30, 1, 0, "Label");
  // The label begins at 10 + 20 + 8 = 38: node x, mark width, then the gap. Columns 36 and 37 must
  // hold no text colour, and the ink must appear from 38 on.
  EXPECT_EQ(count_near(10 + 20 + 8 - 2, 10, 2, 30, palette(10), 60), 0u);
  EXPECT_GT(count_near(38, 10, 60, 30, palette(10), 60), 10u);
}

// A 20-pixel round mark centred at (20, 25); its corner (11, 16) stays clear.
TEST_F(control_paint, radio_button) {
  // (20, 18) is 7 pixels above the centre, inside the radius of 10 but outside the inner dot, so
  // it tells ring fill from dot. (11, 16) is 9 left and 9 up, about 12.7 away, and so outside the
  // circle.
  const state_case cases[] = {
      {"on", 1, 0, {{20, 25, 13}, {20, 18, 14}, {11, 16, 0}}},
      {"off", 0, 0, {{20, 25, 6}, {11, 16, 0}}},
      {"disabled on", 1, NODE_DISABLED, {{20, 25, 12}, {20, 18, 6}}},
  };
  check_cases(*this, ctl_paint_radio, NODE_RADIO, 10, 10, 150, 30, cases, std::size(cases));
}

// Track (10, 15, 40, 20); the knob centre sits at (20, 25) off and (40, 25) on.
TEST_F(control_paint, switch_) {
  // Sampling both knob positions shows that the knob moved and that the place it left has the
  // track's colour. (30, 15) lies on the track's top row, which has the border colour 8 when off
  // and the fill colour when on.
  const state_case cases[] = {
      {"on", 1, 0, {{40, 25, 13}, {20, 25, 14}, {30, 15, 14}}},
      {"off", 0, 0, {{20, 25, 11}, {40, 25, 6}, {30, 15, 8}}},
      {"disabled on", 1, NODE_DISABLED, {{40, 25, 12}, {20, 25, 6}, {30, 15, 6}}},
      {"disabled off", 0, NODE_DISABLED, {{20, 25, 12}, {30, 15, 8}}},
      // Hover grows the knob from 12 to 14 pixels: (14, 25) is knob inside, (13, 25) is outside.
      {"hovered off", 0, NODE_HOVER, {{14, 25, 11}}},
      {"off, not hovered", 0, 0, {{13, 25, 6}}},
  };
  check_cases(*this, ctl_paint_switch, NODE_SWITCH, 10, 10, 150, 30, cases, std::size(cases));
}

// Node (10, 10, 200, 20): track (10, 18, 200, 4), at 500 the thumb is (100, 10, 20, 20).
TEST_F(control_paint, slider) {
  // Values count in thousandths of the travel, which is the track less the thumb: 200 - 20 = 180.
  // At 500 the thumb starts at 10 + 90 = 100. 5000 is held at the end, so the thumb starts at 190
  // and its dot is centred at x 200.
  const state_case cases[] = {
      {"half", 500, 0, {{50, 19, 14}, {170, 19, 6}, {110, 20, 14}, {102, 20, 2}}},
      {"disabled", 500, NODE_DISABLED, {{50, 19, 9}, {110, 20, 12}, {170, 19, 6}}},
      {"pressed shrinks the dot", 500, NODE_PRESSED, {{104, 20, 2}, {110, 20, 14}}},
      {"normal dot", 500, 0, {{105, 20, 14}}},
      {"at the start there is no fill", 0, 0, {{30, 19, 6}, {20, 20, 14}}},
      {"beyond the end", 5000, 0, {{150, 19, 14}, {200, 20, 14}}},
  };
  check_cases(*this, ctl_paint_slider, NODE_SLIDER, 10, 10, 200, 20, cases, std::size(cases));
  // Kind and flags are unchanged; the 20 by 80 box alone makes the slider vertical. The thumb
  // spans y 40 to 60, so y 15 lies before it and y 85 after it.
  paint(ctl_paint_slider, NODE_SLIDER, 10, 10, 20, 80, 500, 0);  // vertical: fill from the top
  expect(20, 15, 14, "vertical fill");
  expect(20, 85, 6, "vertical track");
}

// Vertical bar (10, 10, 10, 200) showing half: thumb (14, 12, 2, 98), 6 wide when hovered.
TEST_F(control_paint, scroll_bar) {
  // The bar reaches down to y 210, past the 100 rows of the fixture's default canvas.
  make(40, 240);
  // Builds its own node because the visible share, 500 thousandths, has to be set before painting
  // and `paint` has no parameter for it. With 2 pixels kept free at each end the thumb has 196 to
  // move in, and half of that is its length, 98.
  auto bar = [&](uint32_t flags, int64_t value) {
    clear();
    scene_node n = make_node(NODE_SCROLL_BAR, 10, 10, 10, 200);
    node_set_measured(&n, 0, 500);
    node_set_value(&n, value);
    node_set_flags(&n, flags);
    ctl_paint_scroll_bar(&ctx, &n);
  };
  bar(0, 0);
  expect(14, 50, 11, "thumb");
  expect(12, 50, 0, "no track at rest");
  expect(14, 150, 0, "below the thumb");
  // Hover changes two things: the thumb widens to cover column 12, which was bare canvas at rest,
  // and a track appears, seen at column 11 beside the thumb.
  bar(NODE_HOVER, 0);
  expect(12, 50, 11, "wide thumb");
  expect(11, 150, 1, "track while hovered");
  // At 1000 the thumb starts at 12 + 196 - 98 = 110 and ends at 208. So (14, 150), empty in the
  // first call, is now thumb, and (14, 50) is track.
  bar(NODE_PRESSED, 1000);
  expect(14, 150, 10, "pressed thumb at the end");
  expect(14, 50, 1, "track above it");
}

// Bar (10, 18, 200, 4).
TEST_F(control_paint, progress_bar) {
  // The fill is 200 * value / 1000 wide, but not narrower than the bar's height once the value is
  // positive. Value 1 would give 0.2 pixels and gets 4, so x 11 is filled and x 15 is not. Zero
  // and negative values draw no fill at all.
  const state_case cases[] = {
      {"half", 500, 0, {{50, 19, 14}, {150, 19, 9}, {100, 12, 0}}},
      {"empty", 0, 0, {{20, 19, 9}}},
      {"negative", -5, 0, {{20, 19, 9}}},
      {"value 1 fills one bar height", 1, 0, {{11, 19, 14}, {15, 19, 9}}},
      {"full", 1000, 0, {{205, 19, 14}}},
      {"disabled", 500, NODE_DISABLED, {{50, 19, 12}}},
  };
  check_cases(*this, ctl_paint_progress, NODE_PROGRESS, 10, 10, 200, 20, cases, std::size(cases));
}

// Node (10, 10, 200, 30): the chevron's top row starts at (182, 22).
TEST_F(control_paint, drop_down) {
  // (100, 10) is on the top border row and (100, 14) inside the box. Focus recolours the border
  // and leaves the chevron as it was; disabling dims the chevron.
  const state_case cases[] = {
      {"normal", 0, 0, {{188, 22, 10}, {100, 10, 8}, {100, 14, 3}}},
      {"disabled", 0, NODE_DISABLED, {{188, 22, 12}}},
      {"focused", 0, NODE_FOCUSED, {{100, 10, 14}, {188, 22, 10}}},
  };
  check_cases(*this, ctl_paint_drop_down, NODE_DROP_DOWN, 10, 10, 200, 30, cases, std::size(cases));
  clear();
  scene_node n = make_node(NODE_DROP_DOWN, 10, 10, 200, 30);
  style_base* base = node_style_base(&n);
  // `base` is passed as both style arguments, so the node's own style is changed in place; the
  // other tests that set a style do the same. This must come before the paint call.
  style_with_border(base, base, style_colour_rgb(0x00FF00), 2);
  ctl_paint_drop_down(&ctx, &n);
  // Row 11 is the second row of a 2-pixel border that starts at y 10, so this checks the width as
  // well as the colour.
  EXPECT_EQ(rgb(100, 11), 0x00FF00u) << "its own border stays";
}

// Tab (10, 10, 100, 30): the indicator (18, 38, 84, 2).
TEST_F(control_paint, tab) {
  // A tab's checked state comes from `NODE_CHECKED`, not from the value, which stays 0 here. The
  // indicator is inset 8 pixels on each side, so (14, 38) is on its row but left of it and shows
  // the tab's background.
  const state_case cases[] = {
      {"unchecked is transparent", 0, 0, {{60, 12, 0}, {60, 38, 0}}},
      {"unchecked hovered", 0, NODE_HOVER, {{60, 12, 4}}},
      {"unchecked pressed", 0, NODE_PRESSED, {{60, 12, 0}}},
      {"checked", 0, NODE_CHECKED, {{60, 12, 2}, {60, 38, 14}, {14, 38, 2}}},
      {"checked hovered", 0, NODE_CHECKED | NODE_HOVER, {{60, 12, 2}, {60, 38, 14}}},
      {"checked disabled", 0, NODE_CHECKED | NODE_DISABLED, {{60, 38, 9}}},
  };
  check_cases(*this, ctl_paint_tab, NODE_TAB, 10, 10, 100, 30, cases, std::size(cases));
  // By default these three states give (60, 12) the words 0, 4 and 2, so each exercises a
  // different background choice that the node's own colour has to override.
  for (uint32_t flags : {0u, uint32_t(NODE_HOVER), uint32_t(NODE_CHECKED)}) {
    clear();
    scene_node n = make_node(NODE_TAB, 10, 10, 100, 30);
    node_set_flags(&n, flags);
    style_base* base = node_style_base(&n);
    style_with_background(base, base, style_colour_rgb(0x336699));
    ctl_paint_tab(&ctx, &n);
    EXPECT_EQ(rgb(60, 12), 0x336699u) << "own background, flags " << flags;
  }
}

TEST_F(control_paint, tab_text_is_secondary_until_checked) {
  paint(ctl_paint_tab, NODE_TAB, 10, 10, 200, 30, 0, 0, "Tab");
  EXPECT_GT(count_near(10, 10, 200, 30, palette(11), 24), 0u);
  // The primary text colour must be absent, not merely outnumbered, or a label drawn in both
  // colours would pass.
  EXPECT_EQ(count_near(10, 10, 200, 30, palette(10), 24), 0u);
  paint(ctl_paint_tab, NODE_TAB, 10, 10, 200, 30, 0, NODE_CHECKED, "Tab");
  EXPECT_GT(count_near(10, 10, 200, 30, palette(10), 24), 0u);
}

TEST_F(control_paint, header_card_and_separator) {
  paint(ctl_paint_header_strip, NODE_HEADER, 10, 10, 100, 30, 0, 0);
  expect(60, 20, 1, "header");
  expect(60, 39, 9, "header line");
  paint(ctl_paint_card, NODE_CARD, 10, 10, 100, 60, 0, 0);
  expect(60, 40, 2, "card");
  expect(60, 10, 8, "card border");
  // The card covers rows 10 to 69, so y 73 is beyond its bottom edge. The shadow is judged only by
  // being darker than the canvas in the lowest colour byte, which leaves its exact strength free
  // to change.
  EXPECT_LT(rgb(60, 73) & 0xFF, palette(0) & 0xFF) << "card shadow below";
  paint(ctl_paint_separator, NODE_SEPARATOR, 10, 10, 100, 2, 0, 0);
  expect(60, 10, 9, "separator");
  expect(60, 12, 0, "below the separator");
}

// Frame (10, 20, 200, 60); the caption starts at x 26 and the gap at 22.
TEST_F(control_paint, group_box) {
  paint(ctl_paint_group_box, NODE_GROUP_BOX, 10, 20, 200, 60, 0, 0);
  expect(10, 50, 8, "frame");
  expect(23, 20, 8, "frame top without a caption");
  expect(100, 50, 0, "transparent inside");
  // (23, 20) is frame in the first paint and canvas in this one, so the gap exists only when there
  // is a caption. (15, 20) shows that the frame runs on up to the gap.
  paint(ctl_paint_group_box, NODE_GROUP_BOX, 10, 20, 200, 60, 0, 0, "Group");
  expect(15, 20, 8, "frame before the gap");
  expect(23, 20, 0, "the gap");
  EXPECT_GT(count_near(26, 12, 60, 16, palette(11), 24), 0u) << "caption in secondary text";
  // The frame row under the caption: a glyph's edge may match the frame colour here and there,
  // the line itself (40 pixels of it) is gone.
  EXPECT_LT(count_near(22, 20, 40, 1, palette(8), 0), 5u) << "frame line under the caption";
}

TEST_F(control_paint, group_box_caption_takes_the_style_text_size) {
  // At 8 pixels "Group" is about six rows of ink; drawn at the default 14 it would reach ten.
  for (uint16_t size : {8, 20}) {
    clear();
    scene_node n = make_node(NODE_GROUP_BOX, 10, 30, 200, 60);
    node_set_text(&n, "Group", 5);
    style_base* base = node_style_base(&n);
    style_with_font(base, base, 0, size);
    ctl_paint_group_box(&ctx, &n);
    // Counts the pixel rows that hold any caption ink, which measures the height of the drawn
    // text. The limits 7 and 13 lie on either side of the ten rows of the default size, so a
    // painter that ignored the style's size would fail both.
    uint64_t rows = 0;
    for (uint64_t y = 10; y < 50; ++y)
      if (count_near(26, y, 60, 1, palette(11), 40) > 0) ++rows;
    if (size == 8) {
      EXPECT_LE(rows, 7u);
    } else {
      EXPECT_GE(rows, 13u);
    }
  }
}

TEST_F(control_paint, group_box_gap_takes_its_own_background) {
  clear();
  scene_node n = make_node(NODE_GROUP_BOX, 10, 20, 200, 60);
  node_set_text(&n, "Group", 5);
  style_base* base = node_style_base(&n);
  style_with_background(base, base, style_colour_rgb(0x205080));
  ctl_paint_group_box(&ctx, &n);
  // The point is inside the caption's gap, so the gap is filled with the node's background and not
  // left showing the canvas.
  EXPECT_EQ(rgb(23, 20), 0x205080u);
}

TEST_F(control_paint, glass_panel_at_level_zero_is_a_plain_box) {
  const scene_node n = paint(ctl_paint_glass_panel, NODE_GLASS, 10, 10, 100, 60, 0, 0, "Glass");
  expect(60, 12, 2, "panel");
  expect(60, 10, 8, "border");
  EXPECT_LT(rgb(60, 73) & 0xFF, palette(0) & 0xFF) << "elevation shadow";
  // The painter writes the default corner radius into the node's style, and the copy returned by
  // `paint` still has it.
  EXPECT_EQ(n.style.base.radius, 4);
  EXPECT_GT(count_near(18, 10, 84, 60, palette(10), 24), 0u) << "text";
}

TEST_F(control_paint, glass_panel_with_glass_on_draws_glass_and_an_outline) {
  for (int64_t level : {1, 2, 7}) {
    // This theme metric selects the glass level. It is set before painting and put back to 0 after
    // the loop.
    theme.metrics.word[20] = level;
    clear();
    // Stripes 4 pixels wide, one every 8, give the glass something to show. x 61 falls between two
    // stripes (60 to 63) and x 65 on one (64 to 67). Over a plain canvas those two pixels could
    // match even with working glass.
    for (uint64_t x = 0; x < 240; x += 8) painter_fill_rect(p, 0xFF8000, double(x), 0, 4, 100);
    scene_node n = make_node(NODE_GLASS, 10, 10, 100, 60);
    ctl_paint_glass_panel(&ctx, &n);
    expect(60, 10, 8, "outline");
    EXPECT_NE(rgb(60, 40), palette(2)) << "glass, not the plain box, level " << level;
    EXPECT_NE(rgb(61, 40), rgb(65, 40)) << "the stripes show through, level " << level;
  }
  theme.metrics.word[20] = 0;
}

TEST_F(control_paint, list_boxes) {
  for (int32_t kind : {NODE_LIST, NODE_FRAME_A, NODE_FRAME_B}) {
    paint(ctl_paint_list_box, kind, 10, 10, 100, 60, 0, 0);
    expect(60, 40, 6, "list");
    expect(60, 10, 8, "list border");
  }
  clear();
  scene_node n = make_node(NODE_LIST, 10, 10, 100, 60);
  style_base* base = node_style_base(&n);
  style_with_background(base, base, style_colour_rgb(0x102030));
  style_with_border(base, base, style_colour_rgb(0xA0B0C0), 1);
  // Goes through the general entry point, which has to pick the list painter from the node's kind.
  // Colours the node already has are kept, while the missing radius is filled in and its flag set.
  ctl_paint_any(&ctx, &n);
  EXPECT_EQ(rgb(60, 40), 0x102030u);
  EXPECT_EQ(rgb(60, 10), 0xA0B0C0u);
  EXPECT_EQ(n.style.base.radius, 4);
  EXPECT_TRUE(n.style.base.set_flags & STYLE_RADIUS);
}

TEST_F(control_paint, chips) {
  paint(ctl_paint_chip, NODE_CHIP, 10, 10, 120, 40, 0, 0, "Chip");
  expect(10, 30, 8, "border");
  EXPECT_GT(count_near(26, 18, 60, 24, palette(10), 24), 0u);
  paint(ctl_paint_chip, NODE_CHIP, 10, 10, 120, 40, 0, NODE_DISABLED, "Chip");
  EXPECT_GT(count_near(26, 18, 60, 24, palette(12), 24), 0u);
  EXPECT_EQ(count_near(26, 18, 60, 24, palette(10), 24), 0u);
  // Without text nothing covers the middle of the chip, so (70, 30) can be compared exactly with
  // the background.
  paint(ctl_paint_chip, NODE_CHIP, 10, 10, 120, 40, 0, 0);
  expect(70, 30, 2, "a chip without text");
  EXPECT_EQ(count_near(10, 10, 120, 40, palette(10), 60), 0u) << "only the box";
}

// Values 1 to 4 each have a background of their own. 0 and the unknown 9 share background 3 but
// differ in text: 10 for 0, 13 for 9. Disabling changes only the text, to 12. The background is
// sampled at y 11, above the label.
TEST_F(control_paint, status_badges) {
  struct row {
    int64_t value;
    uint32_t flags;
    uint64_t background, text;
  } rows[] = {{0, 0, 3, 10}, {1, 0, 14, 13}, {2, 0, 17, 13}, {3, 0, 18, 13},
              {4, 0, 19, 13}, {9, 0, 3, 13},  {2, NODE_DISABLED, 17, 12}};
  for (const row& r : rows) {
    paint(ctl_paint_status_badge, NODE_BADGE, 10, 10, 80, 24, r.value, r.flags, "Badge");
    EXPECT_EQ(rgb(50, 11), palette(r.background)) << r.value;
    EXPECT_GT(count_near(10, 10, 80, 24, palette(r.text), 40), 0u) << r.value;
  }
}

TEST_F(control_paint, a_label_without_text_draws_nothing) {
  clear();
  // The pointer is valid and the length is 0, so it is the length that decides that there is no
  // text. All 240 * 100 pixels must then still be canvas.
  ctl_draw_label(&ctx, "x", 0, ctl_tagged(10), 0, false, 0, 0, 100, 40, 0);
  EXPECT_EQ(count_near(0, 0, 240, 100, palette(0), 0), 240u * 100);
  ctl_draw_label(&ctx, "Label", 5, style_colour_rgb(0xFF0000), 2, true, 0, 0, 100, 40, 20);
  EXPECT_GT(count_near(60, 0, 40, 40, 0xFF0000, 40), 0u) << "right aligned";
  EXPECT_EQ(count_near(0, 0, 30, 40, 0xFF0000, 40), 0u);
}

}  // namespace
}  // namespace tarn
