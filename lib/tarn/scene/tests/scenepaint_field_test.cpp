// The text field painter: positions measured as texts of their own, secret text as bullets, the
// scroll cut, band and caret clipping, the highlight colours, the composition underline, and a
// gallery of fields in each state written to <build>/gallery/text_fields_<theme>_<scale>.png.
#include "tarn/scene/scenepaint_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/lineedit.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/tests/scene_paint_fixture.h"
#include "tarn/tests/canvas_png.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

using testing::canvas_word;

constexpr uint64_t BUFFER = 512;
const char BULLET[] = "\xE2\x80\xA2";

struct field_paint : testing::scene_paint {
  scene_node node{};
  base::lineedit_state edit{};
  uint8_t buffer[BUFFER] = {};

  void SetUp() override {
    scene_paint::SetUp();
    make(240, 72, 0xFFFFFF);
    node_init(&node, NODE_TEXT_FIELD);
    node_set_rect(&node, 20, 16, 200, 40);
  }
  // A fresh edit state over text, not secret, cursor and anchor at the end.
  void text(const std::string& s) {
    base::lineedit_clear(&edit);
    base::lineedit_init(&edit, buffer, BUFFER - 1);
    base::lineedit_insert(&edit, reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  void select(uint64_t cursor, uint64_t anchor) { base::lineedit_set_selection(&edit, cursor, anchor); }
  double tx() const { return scenepaint_text_x(&ctx, &node); }
  double right() const { return node.x + node.w - (tx() - node.x); }
  double w_of(uint64_t i) { return scenepaint_field_prefix_width(&ctx, &node, &edit, i); }
  text_style style() {
    text_style s;
    return scenepaint_text_style(s, &ctx, &node, scenepaint_text_size(&ctx, &node));
  }
  double baseline(double& top, double& height) {
    return scenepaint_text_baseline(&ctx, &node, top, height);
  }
  uint32_t text_rgb() const { return theme.palette[10]; }
  uint32_t field_bg() const { return palette(node_is_focused(&node) ? 7 : 6); }
  std::vector<uint32_t> pixels() const { return {c.pixels, c.pixels + c.width * c.height}; }
  // The first and last column of row y holding exactly colour inside the node; -1 for none.
  void span(int64_t y, uint32_t colour, int64_t& first, int64_t& last) const {
    first = last = -1;
    for (int64_t x = int64_t(node.x); x < int64_t(node.x + node.w); ++x) {
      if (at(uint64_t(x), uint64_t(y)) != colour) continue;
      if (first < 0) first = x;
      last = x;
    }
  }
  // True when every row of the line box holds the text colour in column x: a caret is there.
  bool caret_at(int64_t x) {
    double top, height;
    baseline(top, height);
    for (int64_t y = int64_t(top); y < int64_t(top + height); ++y)
      if (at(uint64_t(x), uint64_t(y)) != canvas_word(text_rgb())) return false;
    return true;
  }
  // The field's box and the given bytes drawn where the field painter must put them.
  void paint_reference(const char* bytes, uint64_t len, double x) {
    fill(0xFFFFFF);
    scenepaint_box(&ctx, &node);
    double top, height;
    const double b = baseline(top, height);
    text_draw(p, style(), text_rgb(), bytes, len, TEXT_ALIGN_LEFT, x, b, right() - x);
  }
};

TEST_F(field_paint, secret_text_measures_and_draws_three_bullets) {
  node_set_secret(&node, 1);
  text("abc");
  select(3, 1);
  const text_style s = style();
  const std::string bullets = std::string(BULLET) + BULLET + BULLET;
  for (uint64_t i = 0; i <= 3; ++i)
    EXPECT_DOUBLE_EQ(w_of(i), text_width(p, s, bullets.data(), 3 * i)) << "prefix " << i;
  EXPECT_DOUBLE_EQ(scenepaint_field_caret_x(&ctx, &node, &edit, 0), tx() + w_of(3));

  scenepaint_field(&ctx, &node, &edit, 1, 0, 0, 0.0);
  // The band covers the two selected bullets, from W(1) to W(3).
  double top, height;
  baseline(top, height);
  int64_t first, last;
  span(int64_t(top), palette(15), first, last);
  EXPECT_LT(std::fabs(double(first) - (tx() + w_of(1))), 1.0);
  EXPECT_LT(std::fabs(double(last + 1) - (tx() + w_of(3))), 1.0);

  // Unfocused, so no caret: the same picture as the box, the band and three bullets. The bands
  // are not part of the reference, so paint without a selection for the comparison.
  select(3, 3);
  fill(0xFFFFFF);
  scenepaint_field(&ctx, &node, &edit, 1, 0, 0, 0.0);
  const std::vector<uint32_t> field = pixels();
  paint_reference(bullets.data(), bullets.size(), tx());
  EXPECT_TRUE(field == pixels()) << "three bullets at the text origin";
}

TEST_F(field_paint, secret_flags_meet_between_node_and_edit_state) {
  // A secret node makes the edit state secret; copying out is then refused.
  node_set_secret(&node, 1);
  text("hunter2");
  base::lineedit_select_all(&edit);
  ASSERT_FALSE(base::lineedit_is_secret(&edit));
  scenepaint_field(&ctx, &node, &edit, 0, 0, 0, 0.0);
  EXPECT_TRUE(base::lineedit_is_secret(&edit));
  uint8_t out[16];
  EXPECT_EQ(base::lineedit_copy(&edit, out, sizeof out), 0u);

  // A secret edit state paints bullets on a plain node without changing the caller's node.
  node_set_secret(&node, 0);
  text("abc");
  base::lineedit_set_secret(&edit, 1);
  fill(0xFFFFFF);
  scenepaint_field(&ctx, &node, &edit, 0, 0, 0, 0.0);
  EXPECT_FALSE(node_is_secret(&node));
  const std::vector<uint32_t> field = pixels();
  const std::string bullets = std::string(BULLET) + BULLET + BULLET;
  paint_reference(bullets.data(), bullets.size(), tx());
  EXPECT_TRUE(field == pixels());
  scenepaint_field_sync_secret(&node, &edit);
  EXPECT_TRUE(node_is_secret(&node));

  // The bullet buffer holds 341 bullets; a longer secret measures as that many, no more.
  text(std::string(400, 'a'));
  EXPECT_DOUBLE_EQ(w_of(400), w_of(SCENEPAINT_FIELD_BULLETS));
  EXPECT_GT(w_of(SCENEPAINT_FIELD_BULLETS), w_of(SCENEPAINT_FIELD_BULLETS - 1));
}

TEST_F(field_paint, scroll_inside_the_first_character_drops_it_whole) {
  text("Mxyz");
  select(0, 0);
  const double s = w_of(1) / 2;
  scenepaint_field(&ctx, &node, &edit, 0, 0, 0, s);
  const std::vector<uint32_t> field = pixels();
  const double x = tx() + w_of(1) - s;
  EXPECT_GE(x, tx());
  paint_reference("xyz", 3, x);
  EXPECT_TRUE(field == pixels()) << "the text starts with the second character";

  // At a scroll of exactly W(1) the second character sits on the text origin.
  fill(0xFFFFFF);
  scenepaint_field(&ctx, &node, &edit, 0, 0, 0, w_of(1));
  const std::vector<uint32_t> at_edge = pixels();
  paint_reference("xyz", 3, tx());
  EXPECT_TRUE(at_edge == pixels());
}

TEST_F(field_paint, caret_is_drawn_one_pixel_outside_the_text_area_not_two) {
  struct edge_case {
    const char* name;
    bool right_side;
    double outside;
    bool focused, visible, drawn;
  };
  const edge_case cases[] = {
      {"right limit + 1", true, 1, true, true, true},
      {"right limit + 2", true, 2, true, true, false},
      {"text x - 1", false, 1, true, true, true},
      {"text x - 2", false, 2, true, true, false},
      {"inside, unfocused", false, -30, false, true, false},
      {"inside, caret hidden", false, -30, true, false, false},
      {"inside", false, -30, true, true, true},
  };
  for (const edge_case& k : cases) {
    SCOPED_TRACE(k.name);
    node_set_focused(&node, k.focused ? 1 : 0);
    text("abc");
    const double want = k.right_side ? right() + k.outside : tx() - k.outside;
    const double s = tx() + w_of(3) - want;
    ASSERT_EQ(scenepaint_field_caret_x(&ctx, &node, &edit, s), want);
    fill(0xFFFFFF);
    scenepaint_field(&ctx, &node, &edit, k.visible ? 1 : 0, 0, 0, s);
    EXPECT_EQ(caret_at(int64_t(std::floor(want + 0.5))), k.drawn);
  }
}

TEST_F(field_paint, caret_x_is_the_prefix_measured_as_a_text_of_its_own) {
  text("AVAVA");
  const text_style s = style();
  ASSERT_NE(text_kerning(p, s, 'V', 'A'), 0.0) << "the font kerns V A";
  // Inside the prefix "AV" the pair A V kerns; V is its last character and gets no kerning with
  // the A that follows it in the field.
  const double own = text_width(p, s, "AV", 2);
  const double in_text = text_advance(p, s, 'A', 'V') + text_advance(p, s, 'V', 'A');
  ASSERT_NE(own, in_text);
  select(2, 2);
  node_set_focused(&node, 1);
  EXPECT_DOUBLE_EQ(scenepaint_field_caret_x(&ctx, &node, &edit, 0), tx() + own);
  scenepaint_field(&ctx, &node, &edit, 1, 0, 0, 0.0);
  EXPECT_TRUE(caret_at(int64_t(std::floor(tx() + own + 0.5))));
}

TEST_F(field_paint, selection_past_the_right_edge_is_clipped_there) {
  text("abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijklmnopqrstuvwxyz");
  ASSERT_GT(tx() + w_of(edit.length), right());
  base::lineedit_select_all(&edit);
  scenepaint_field(&ctx, &node, &edit, 0, 0, 0, 0.0);
  double top, height;
  baseline(top, height);
  int64_t first, last;
  span(int64_t(top), palette(15), first, last);
  EXPECT_EQ(first, int64_t(tx()));
  EXPECT_EQ(last, int64_t(right()) - 1);
  // Between the right limit and the border nothing is painted on the field's background.
  for (int64_t y = int64_t(top); y < int64_t(top + height); ++y)
    for (int64_t x = int64_t(right()) + 1; x < int64_t(node.x + node.w) - 2; ++x)
      ASSERT_EQ(at(uint64_t(x), uint64_t(y)), field_bg()) << x << "," << y;
}

TEST_F(field_paint, marked_range_takes_the_highlight_and_both_bands_are_filled) {
  // The light theme's text and selection text are the same colour; a red selection text tells
  // the highlighted run apart.
  theme.palette[16] = 0xE00000;
  style_block st = node.style;
  st.base.set_flags |= STYLE_TEXT_SIZE;
  st.base.text_size = 28;
  node_set_style(&node, &st);
  text("IIIIIIII");
  select(6, 4);
  scenepaint_field(&ctx, &node, &edit, 0, 1, 3, 0.0);
  double top, height;
  const double b = baseline(top, height);
  auto count = [&](uint64_t a, uint64_t z, bool red) {
    int n = 0;
    for (int64_t y = int64_t(top); y < int64_t(b); ++y)
      for (int64_t x = int64_t(std::ceil(tx() + w_of(a))); x < int64_t(tx() + w_of(z)); ++x) {
        const uint32_t px = at(uint64_t(x), uint64_t(y));
        const int r = int(px & 255), g = int((px >> 8) & 255), bl = int((px >> 16) & 255);
        const bool is_red = r > g + 80 && r > bl + 80;
        const bool is_dark = r < 120 && g < 120 && bl < 120;
        n += red ? is_red : is_dark;
      }
    return n;
  };
  EXPECT_GT(count(1, 3, true), 0) << "marked characters in the selection text colour";
  EXPECT_EQ(count(1, 3, false), 0);
  EXPECT_EQ(count(4, 6, true), 0) << "the selection is not highlighted while a range is marked";
  EXPECT_GT(count(4, 6, false), 0);
  EXPECT_EQ(count(0, 1, true), 0);
  // Both bands in the selection background, on the top row of the line box.
  for (const uint64_t i : {1u, 2u, 4u, 5u}) {
    const double mid = tx() + (w_of(i) + w_of(i + 1)) / 2;
    EXPECT_EQ(at(uint64_t(mid), uint64_t(top)), palette(15)) << "band over byte " << i;
  }
  EXPECT_EQ(at(uint64_t(tx() + (w_of(3) + w_of(4)) / 2), uint64_t(top)), field_bg());

  // A marked range reaching past the text stops at its end.
  fill(0xFFFFFF);
  scenepaint_field(&ctx, &node, &edit, 0, 1, 8, 0.0);
  const std::vector<uint32_t> to_end = pixels();
  fill(0xFFFFFF);
  scenepaint_field(&ctx, &node, &edit, 0, 1, 5000, 0.0);
  EXPECT_TRUE(to_end == pixels());
}

TEST_F(field_paint, composition_underline_sits_below_the_baseline) {
  struct underline_case {
    uint64_t scale;
    uint64_t start, end;
    int64_t drop, thickness;  // 0 thickness: no underline
  };
  const underline_case cases[] = {
      {1000, 1, 3, 2, 1}, {2000, 1, 3, 4, 2}, {1000, 2, 2, 2, 0}, {1000, 0, 4, 2, 1}};
  for (const underline_case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.scale << " [" << k.start << ", " << k.end << ")");
    use_theme(false, k.scale);
    make(k.scale == 1000 ? 240 : 480, k.scale == 1000 ? 72 : 144, 0xFFFFFF);
    const double f = double(k.scale) / 1000;
    node_set_rect(&node, 20 * f, 16 * f, 200 * f, 40 * f);
    text("aaaa");
    edit.comp_start = k.start;
    edit.comp_end = k.end;
    scenepaint_field(&ctx, &node, &edit, 0, 0, 0, 0.0);
    double top, height;
    const int64_t b = int64_t(baseline(top, height));
    double lx, ly, lw, thick;
    const bool has = scenepaint_field_comp_line(&ctx, &node, &edit, lx, ly, lw, 0, thick);
    ASSERT_EQ(has, k.thickness != 0);
    const double x0 = tx() + w_of(k.start), x1 = tx() + w_of(k.end);
    const int64_t c0 = int64_t(std::ceil(x0)) + 1, c1 = int64_t(std::floor(x1)) - 1;
    const uint32_t t = canvas_word(text_rgb());
    for (int64_t x = c0; x < c1; ++x) {
      for (int64_t r = 0; r < k.thickness; ++r)
        EXPECT_EQ(at(uint64_t(x), uint64_t(b + k.drop + r)), t) << "column " << x;
      EXPECT_EQ(at(uint64_t(x), uint64_t(b + k.drop - 1)), field_bg()) << "column " << x;
      EXPECT_EQ(at(uint64_t(x), uint64_t(b + k.drop + k.thickness)), field_bg()) << "column " << x;
    }
    if (has) {
      EXPECT_DOUBLE_EQ(ly, double(b + k.drop));
      EXPECT_DOUBLE_EQ(thick, double(k.thickness));
    }
  }
}

// Fields in each state, in a column, for a person to look at.
struct field_gallery : field_paint {
  void run(bool dark, uint64_t scale) {
    use_theme(dark, scale);
    struct state {
      const char* text;
      uint32_t flags;
      uint64_t cursor, anchor, comp0, comp1, mark0, mark1;
      double scroll;
    };
    const state states[] = {
        {"", 0, 0, 0, 0, 0, 0, 0, 0},
        {"Plain text", 0, 10, 10, 0, 0, 0, 0, 0},
        {"Hovered field", NODE_HOVER, 13, 13, 0, 0, 0, 0, 0},
        {"Focused, caret", NODE_FOCUSED, 8, 8, 0, 0, 0, 0, 0},
        {"Focused selection", NODE_FOCUSED, 16, 8, 0, 0, 0, 0, 0},
        {"Marked range", NODE_FOCUSED, 6, 6, 0, 0, 0, 6, 0},
        {"Composing text", NODE_FOCUSED, 14, 14, 10, 14, 0, 0, 0},
        {"secret", NODE_FOCUSED | NODE_SECRET, 4, 2, 0, 0, 0, 0, 0},
        {"Scrolled a little way along", NODE_FOCUSED, 27, 27, 0, 0, 0, 0, 9},
        {"A long line that runs past the right edge", 0, 41, 0, 0, 0, 0, 0, 0},
        {"Disabled field", NODE_DISABLED, 0, 0, 0, 0, 0, 0, 0},
    };
    const double f = double(scale) / 1000;
    const uint64_t n = sizeof states / sizeof states[0];
    make(uint64_t(240 * f), uint64_t((n * 44 + 8) * f), theme.palette[0]);
    for (uint64_t i = 0; i < n; ++i) {
      const state& k = states[i];
      node_init(&node, NODE_TEXT_FIELD);
      node_set_flags(&node, k.flags);
      node_set_rect(&node, 20 * f, (8 + 44 * double(i)) * f, 200 * f, 36 * f);
      text(k.text);
      select(k.cursor, k.anchor);
      edit.comp_start = k.comp0;
      edit.comp_end = k.comp1;
      const double s = k.scroll == 0 ? 0 : w_of(uint64_t(k.scroll));
      scenepaint_field(&ctx, &node, &edit, 1, k.mark0, k.mark1, s);
      EXPECT_EQ(at(uint64_t(node.x + 3 * f), uint64_t(node.y + node.h / 2)),
                canvas_word(scenepaint_background_of(&ctx, &node)))
          << k.text;
    }
#ifdef SM_HAVE_PNG
    const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/text_fields_" + (dark ? "dark_" : "light_") +
                             std::to_string(scale) + ".png";
    ASSERT_TRUE(tarn::testing::write_png(c, path)) << path;
#endif
  }
};

TEST_F(field_gallery, light_at_scale_1000) { run(false, 1000); }
TEST_F(field_gallery, dark_at_scale_1000) { run(true, 1000); }
TEST_F(field_gallery, light_at_scale_2000) { run(false, 2000); }

}  // namespace
}  // namespace tarn
