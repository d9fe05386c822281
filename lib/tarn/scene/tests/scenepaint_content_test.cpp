// Node content, text and measuring: the placement table of the content alignments (with right to
// left), content sizes, secret masking on every path, the measure table, the text style taken
// from the style, where text and pictures land, and the order of the paint sequences.
#include "tarn/scene/scenepaint_content.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tarn/image.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/tests/scene_paint_fixture.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_wrap.h"

namespace tarn {
namespace {

using testing::canvas_word;

// Inked columns and rows of a canvas against its background.
struct ink {
  int64_t x0 = -1, x1 = -1, y0 = -1, y1 = -1;  // inclusive; -1: none
  // x0 alone decides, because the first inked pixel sets the four bounds together.
  bool any() const { return x0 >= 0; }
};

// One node is shared by the cases of a test and rebuilt for each. The picture is a view over the
// red bytes, which is why both are members and live equally long.
struct content_fixture : testing::scene_paint {
  scene_node node;
  uint8_t red[4 * 4 * 4];
  image_view picture;

  void SetUp() override {
    scene_paint::SetUp();
    // Sixteen opaque red pixels of four bytes each. A flat colour lets a test read any spot of the
    // drawn picture, at any size, and expect the same word.
    for (uint64_t i = 0; i < 16; ++i) {
      red[i * 4] = 255, red[i * 4 + 1] = 0, red[i * 4 + 2] = 0, red[i * 4 + 3] = 255;
    }
    image_view_init(picture, red, 4, 4, 0);
  }
  // Starts the shared node over, so flags, styles and content from the previous case are gone.
  // Null leaves the node without text. The text must stay alive while the node is in use.
  scene_node* fresh(int32_t kind, const char* text) {
    node_init(&node, kind);
    if (text) node_set_text(&node, text, std::strlen(text));
    return &node;
  }
  ink inked(uint32_t bg_rgb) const {
    ink k;
    const uint32_t bg = canvas_word(bg_rgb);
    for (uint64_t y = 0; y < c.height; ++y)
      for (uint64_t x = 0; x < c.width; ++x) {
        if (at(x, y) == bg) continue;
        // Rows are scanned from the top, so the first hit gives y0 and the latest gives y1.
        // Columns need a real minimum and maximum, since a lower row may reach further out.
        if (k.x0 < 0 || int64_t(x) < k.x0) k.x0 = int64_t(x);
        if (int64_t(x) > k.x1) k.x1 = int64_t(x);
        if (k.y0 < 0) k.y0 = int64_t(y);
        k.y1 = int64_t(y);
      }
    return k;
  }
  // A copy, so it can be compared after the canvas has been cleared and drawn again.
  std::vector<uint32_t> pixels() const { return std::vector<uint32_t>(c.pixels, c.pixels + c.width * c.height); }
  // The default text style at one size, used to work out expected widths and line heights apart
  // from the node code.
  text_style style_at(double size) const {
    text_style s;
    return text_style_init(s, size);
  }
};

// At the start, content takes 100 to 120, the gap ends at 128, and 200 - 28 = 172 is left for
// text. At the end it begins at 300 - 20 = 280. Centred, it begins at 100 + (200 - 20) / 2 = 190.
// On top, the text keeps the full width.
TEST_F(content_fixture, placement_by_alignment_and_direction) {
  struct row {
    const char* name;
    uint32_t align;
    bool rtl, text;
    int64_t gap;
    uint64_t scale;
    double cx, cy, cw, tx, tw;
  } rows[] = {
      // Box (100, 10, 200, 40), content 20 x 20 logical, gap 8 by default.
      {"0 start", 0, false, true, 0, 1000, 100, 20, 20, 128, 172},
      {"0 right to left goes to the end", 0, true, true, 0, 1000, 280, 20, 20, 100, 172},
      {"1 end", 1, false, true, 0, 1000, 280, 20, 20, 100, 172},
      {"1 right to left goes to the start", 1, true, true, 0, 1000, 100, 20, 20, 128, 172},
      {"2 centred, no text", 2, false, true, 0, 1000, 190, 20, 20, 100, 0},
      {"2 right to left", 2, true, true, 0, 1000, 190, 20, 20, 100, 0},
      {"3 on top", 3, false, true, 0, 1000, 190, 10, 20, 100, 200},
      {"4 on top, right to left", 4, true, true, 0, 1000, 190, 10, 20, 100, 200},
      {"no text, no gap", 0, false, false, 0, 1000, 100, 20, 20, 120, 180},
      {"own gap", 0, false, true, 5, 1000, 100, 20, 20, 125, 175},
      {"negative gap keeps its sign when scaled", 0, false, true, -4, 2000, 100, 10, 40, 132, 168},
  };
  for (const row& r : rows) {
    use_theme(false, r.scale);
    fresh(NODE_BUTTON, r.text ? "Hi" : nullptr);
    node_set_image(&node, &picture);
    node_set_content_size(&node, 20, 20);
    node_set_content_align(&node, r.align);
    // A gap of 0 stands for the default 8, and without text no gap is used. At scale 2000 the gap
    // -4 becomes -8, so the text starts at 100 + 40 - 8 = 132 with width 168.
    node_set_content_gap(&node, r.gap);
    if (r.rtl) {
      node.style.base.set_flags |= STYLE_DIRECTION;
      node.style.base.direction = 2;
    }
    double cx, cy, cw, ch, tx, tw;
    // The box is passed in canvas pixels and is not scaled: at scale 2000 the content doubles to
    // 40 while the box stays 200 wide.
    scenepaint_content_place(&ctx, &node, cx, cy, cw, ch, 100, 10, 200, 40, tx, tw);
    EXPECT_EQ(cx, r.cx) << r.name;
    EXPECT_EQ(cy, r.cy) << r.name;
    EXPECT_EQ(cw, r.cw) << r.name;
    // The content is square in these rows, so the width column serves for the height too.
    EXPECT_EQ(ch, r.cw) << r.name;
    EXPECT_EQ(tx, r.tx) << r.name;
    EXPECT_EQ(tw, r.tw) << r.name;
  }
}

// Sizes are logical and get scaled: 10 x 30 at 1500 gives 15 x 45. A side of 0 takes the other
// side's value, and with both at 0 the content is 14 x 14, or 28 x 28 at scale 2000.
TEST_F(content_fixture, content_size_fills_in_a_missing_side) {
  struct row {
    int64_t w, h;
    uint64_t scale;
    double want_w, want_h;
  } rows[] = {{20, 0, 1000, 20, 20}, {0, 7, 1000, 7, 7},    {0, 0, 1000, 14, 14},
              {0, 0, 2000, 28, 28},  {10, 30, 1000, 10, 30}, {10, 30, 1500, 15, 45}};
  for (const row& r : rows) {
    use_theme(false, r.scale);
    fresh(NODE_LABEL, nullptr);
    node_set_content_size(&node, r.w, r.h);
    double w = 0, h = 0;
    scenepaint_content_size(&ctx, &node, w, h);
    EXPECT_EQ(w, r.want_w) << r.w << "x" << r.h << " at " << r.scale;
    EXPECT_EQ(h, r.want_h) << r.w << "x" << r.h << " at " << r.scale;
  }
}

// A bullet takes three bytes and at most 32 are written, so 40 characters give 96 bytes. Capacity
// 8 holds two whole bullets, 6 bytes, and a bullet is not split. The literal is cut before "b"
// because b is a hex digit and would otherwise join the escape.
TEST_F(content_fixture, mask_secret_writes_one_bullet_per_character) {
  struct row {
    const char* name;
    std::string text;
    uint64_t capacity, want;
  } rows[] = {
      {"40 characters give 32 bullets", std::string(40, 'x'), 96, 96},
      {"a two-byte character counts once", "a\xC3\xA9" "b", 96, 9},
      {"a cut before the third bullet", "abcd", 8, 6},
      {"no room", "abc", 2, 0},
      {"empty", "", 96, 0},
  };
  for (const row& r : rows) {
    char out[128];
    // Zeroed so that the check of out[r.want] can tell whether a byte was written past the last
    // bullet. The buffer is larger than the biggest capacity, which keeps that index inside it.
    std::memset(out, 0, sizeof(out));
    EXPECT_EQ(scenepaint_mask_secret(r.text.data(), r.text.size(), out, r.capacity), r.want) << r.name;
    for (uint64_t i = 0; i < r.want; i += 3) EXPECT_EQ(std::string(out + i, 3), "\xE2\x80\xA2") << r.name;
    EXPECT_EQ(out[r.want], 0) << r.name << ": nothing after the bullets";
  }
}

// Secret text is drawn, measured and measured at a width as at most 32 bullets.
TEST_F(content_fixture, secret_text_is_bullets_everywhere) {
  make(400, 60, 0xFFFFFF);
  const std::string secret(40, 's');
  std::string bullets;
  for (int i = 0; i < 32; ++i) bullets += "\xE2\x80\xA2";
  scene_node plain;
  node_init(&plain, NODE_TEXT_FIELD);
  node_set_rect(&plain, 0, 0, 400, 60);
  node_set_text(&plain, bullets.data(), bullets.size());
  fresh(NODE_TEXT_FIELD, nullptr);
  node_set_rect(&node, 0, 0, 400, 60);
  node_set_text(&node, secret.data(), secret.size());
  node_set_secret(&node, 1);

  scenepaint_text(&ctx, &plain);
  const std::vector<uint32_t> want = pixels();
  // Makes sure the reference shows ink; two blank canvases would otherwise compare equal.
  ASSERT_TRUE(inked(0xFFFFFF).any());
  fill(0xFFFFFF);
  scenepaint_text(&ctx, &node);
  EXPECT_TRUE(pixels() == want) << "drawn as 32 bullets";

  double w1, h1, w2, h2;
  scenepaint_measure(&ctx, &node, w1, h1);
  scenepaint_measure(&ctx, &plain, w2, h2);
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
  const uint64_t lines1 = scenepaint_measure_height(&ctx, &node, 8, h1, 120);
  const uint64_t lines2 = scenepaint_measure_height(&ctx, &plain, 8, h2, 120);
  EXPECT_EQ(lines1, lines2) << "measured at a width as bullets too";
  EXPECT_EQ(h1, h2);
  // w2 still holds the width of the 32 bullets, so this shows that the earlier match came from
  // masking and not from texts that happen to be equally wide.
  node_set_secret(&node, 0);
  scenepaint_measure(&ctx, &node, w1, h1);
  EXPECT_NE(w1, w2) << "the clear text measures differently";
}

// No content size is set, so content counts as 14. A button adds 16 on either side and 8 above and
// below, and is at least 32 high. Content beside the text adds widths, 14 + 8 + text; content
// above it adds heights and takes the larger width.
TEST_F(content_fixture, measure_table) {
  const double s = 14;  // metric 16 at scale 1000
  const double lh = text_line_height(p, style_at(s));
  const double hello = text_width(p, style_at(s), "Hello", 5);
  struct row {
    const char* name;
    int32_t kind;
    const char* text;
    int align;  // -1: no content
    uint64_t lines;
    double w, h;
  } rows[] = {
      {"a label without text is 0 x 0", NODE_LABEL, nullptr, -1, 1, 0, 0},
      {"a button without text is 32 high", NODE_BUTTON, nullptr, -1, 1, 32, 32},
      {"label text", NODE_LABEL, "Hello", -1, 1, hello, lh},
      {"button text with paddings", NODE_BUTTON, "Hello", -1, 1, hello + 32, std::max(lh + 16, 32.0)},
      {"centred content hides the text", NODE_BOX, "Hello", 2, 1, 14 + 32, 32},
      {"content beside the text", NODE_LABEL, "Hello", 0, 1, 14 + 8 + hello, std::max(14.0, lh)},
      {"content above the text", NODE_LABEL, "Hello", 3, 1, std::max(14.0, hello), 14 + 8 + lh},
      {"content above three lines", NODE_LABEL, "Hello", 4, 3, std::max(14.0, hello), 14 + 8 + 3 * lh},
      {"content alone", NODE_LABEL, nullptr, 0, 1, 14, 14},
  };
  for (const row& r : rows) {
    fresh(r.kind, r.text);
    if (r.align >= 0) {
      node_set_image(&node, &picture);
      node_set_content_align(&node, uint32_t(r.align));
    }
    // Measuring takes the line count from the node and does not wrap: "Hello" marked as three
    // lines is three lines high.
    node_set_line_count(&node, r.lines);
    // Starting at -1 shows that the 0 x 0 row is really written and not left over.
    double w = -1, h = -1;
    scenepaint_measure(&ctx, &node, w, h);
    EXPECT_DOUBLE_EQ(w, r.w) << r.name;
    EXPECT_DOUBLE_EQ(h, r.h) << r.name;
  }
  // A transparent text colour draws nothing but still counts.
  fresh(NODE_LABEL, "Hello");
  style_with_text_colour(&node.style.base, &node.style.base, COLOUR_NONE);
  double w = 0, h = 0;
  scenepaint_measure(&ctx, &node, w, h);
  EXPECT_DOUBLE_EQ(w, hello);
  node_set_rect(&node, 10, 10, 180, 40);
  scenepaint_text(&ctx, &node);
  EXPECT_FALSE(inked(0xFFFFFF).any());
}

// The button's paddings take 32 of the width, so 80 leaves 48 for the words. The line count is
// held between 1 and the limit, which is why a limit of 0 still gives one line.
TEST_F(content_fixture, measure_at_a_width) {
  const char* words = "one two three four five six seven eight";
  const double lh = text_line_height(p, style_at(14));
  fresh(NODE_BUTTON, words);
  struct row {
    uint64_t limit;
    double width;
  } rows[] = {{8, 80}, {2, 80}, {8, 2000}, {0, 80}};
  for (const row& r : rows) {
    double h = 0;
    const uint64_t lines = scenepaint_measure_height(&ctx, &node, r.limit, h, r.width);
    // The expected count comes straight from the wrapping code, then gets the same bounds that the
    // node code has to apply.
    uint64_t want = text_count_lines(p, style_at(14), words, std::strlen(words), r.limit, r.width - 32);
    if (want > r.limit) want = r.limit;
    if (want == 0) want = 1;
    EXPECT_EQ(lines, want) << r.limit << " " << r.width;
    EXPECT_DOUBLE_EQ(h, double(lines) * lh + 16) << r.limit << " " << r.width;
  }
  double h = 0;
  // Proves that the narrow rows above really wrap; with a short text they would pass on a single
  // line.
  EXPECT_GT(scenepaint_measure_height(&ctx, &node, 8, h, 80), 2u) << "the words wrap at 80";
  fresh(NODE_LABEL, nullptr);
  EXPECT_EQ(scenepaint_measure_height(&ctx, &node, 8, h, 80), 1u) << "no text is one line";
}

// At scale 2000 the style's lengths double, while the size argument is already in pixels and stays
// 20.
TEST_F(content_fixture, text_style_from_the_style) {
  use_theme(false, 2000);
  fresh(NODE_LABEL, "x");
  style_base& b = node.style.base;
  text_style t;
  scenepaint_text_style(t, &ctx, &node, 20);
  EXPECT_EQ(t.size, 20);
  EXPECT_EQ(t.weight, 400u);
  EXPECT_EQ(t.italic, 0u);
  EXPECT_EQ(t.outline, 0u);
  EXPECT_EQ(t.shadow, 0u);
  EXPECT_EQ(t.direction, 0u);

  b.set_flags |= STYLE_WEIGHT | STYLE_ITALIC | STYLE_LETTER_SPACING | STYLE_WORD_SPACING |
                 STYLE_KERNING | STYLE_LINE_HEIGHT | STYLE_TEXT_SHADOW | STYLE_TEXT_GRADIENT |
                 STYLE_DIRECTION | STYLE_OUTLINE;
  b.weight = 700, b.italic = 1, b.letter_spacing = -3, b.word_spacing = 5, b.kerning = 0;
  // The factor counts in thousandths of the text size: 20 x 1500 / 1000 = 30. It is not scaled
  // again.
  b.line_height_factor = 1500;
  b.shadow_colour = style_colour_rgb(0x112233), b.shadow_dx = 2, b.shadow_dy = -1;
  b.gradient_colour = style_colour_palette(14);
  b.direction = 2;
  b.outline_width = 0;  // an outline needs a width
  scenepaint_text_style(t, &ctx, &node, 20);
  EXPECT_EQ(t.weight, 700u);
  EXPECT_EQ(t.italic, 1u);
  EXPECT_EQ(t.letter_spacing, -6) << "signed and scaled";
  EXPECT_EQ(t.word_spacing, 10);
  EXPECT_EQ(t.kerning, 0u);
  EXPECT_EQ(t.line_height, 30) << "from the factor";
  EXPECT_EQ(t.outline, 0u);
  EXPECT_EQ(t.shadow, 1u);
  // The top byte is masked off, since the check is about the colour and not its alpha.
  EXPECT_EQ(t.shadow_colour & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(t.shadow_dx, 4);
  EXPECT_EQ(t.shadow_dy, -2);
  EXPECT_EQ(t.gradient, 1u);
  EXPECT_EQ(t.gradient_colour & 0xFFFFFF, theme.palette[14]);
  EXPECT_EQ(t.direction, 2u);
  // The factor is still set, so 22 shows that an own line height of 11, doubled, wins over the
  // factor's 30.
  b.line_height = 11, b.outline_width = 1, b.outline_colour = style_colour_rgb(0xABCDEF);
  b.direction = 7;  // not a direction: automatic
  // The same record is filled again, so a field that the call failed to write would keep its old
  // value, such as direction 2.
  scenepaint_text_style(t, &ctx, &node, 20);
  EXPECT_EQ(t.line_height, 22) << "its own line height, scaled";
  EXPECT_EQ(t.outline, 1u);
  EXPECT_EQ(t.outline_width, 2);
  EXPECT_EQ(t.outline_colour & 0xFFFFFF, 0xABCDEFu);
  EXPECT_EQ(t.direction, 0u);
}

// Content alignment 4 centres the text even over an alignment given by the style, while 3 leaves
// it alone. A button stays centred in either direction; labels and fields move to the right for
// right to left.
TEST_F(content_fixture, text_alignment) {
  struct row {
    const char* name;
    int32_t kind;
    bool rtl;
    int style_align;  // -1: none
    int content_align;  // -1: no content
    uint32_t want;
  } rows[] = {
      {"label", NODE_LABEL, false, -1, -1, 0},   {"label right to left", NODE_LABEL, true, -1, -1, 2},
      {"field", NODE_TEXT_FIELD, false, -1, -1, 0}, {"field right to left", NODE_TEXT_FIELD, true, -1, -1, 2},
      {"button", NODE_BUTTON, true, -1, -1, 1},  {"style", NODE_LABEL, false, 2, -1, 2},
      {"content 4 centres", NODE_LABEL, false, 2, 4, 1}, {"content 3 does not", NODE_LABEL, false, -1, 3, 0},
  };
  for (const row& r : rows) {
    fresh(r.kind, "x");
    if (r.rtl) {
      node.style.base.set_flags |= STYLE_DIRECTION;
      node.style.base.direction = 2;
    }
    // Without a style alignment the call is skipped altogether, because setting 0 would count as a
    // choice.
    if (r.style_align >= 0) style_with_align(&node.style.base, &node.style.base, uint64_t(r.style_align));
    if (r.content_align >= 0) {
      node_set_image(&node, &picture);
      node_set_content_align(&node, uint32_t(r.content_align));
    }
    EXPECT_EQ(scenepaint_text_align(&node), r.want) << r.name;
  }
}

TEST_F(content_fixture, text_lands_inside_the_padded_box) {
  make(300, 80, 0xFFFFFF);
  fresh(NODE_LABEL, "Hello");
  node_set_rect(&node, 10, 10, 200, 40);
  scenepaint_text(&ctx, &node);
  ink k = inked(0xFFFFFF);
  ASSERT_TRUE(k.any());
  EXPECT_GE(k.x0, 10);
  // The glyph's own left margin and its soft edge move the first ink a little, so a few pixels are
  // allowed.
  EXPECT_LT(k.x0, 13) << "left aligned at the box";
  EXPECT_GT(k.y0, 10);
  EXPECT_LT(k.y1, 50);

  fill(0xFFFFFF);
  style_with_padding(&node.style.base, &node.style.base, 20, 0);
  scenepaint_text(&ctx, &node);
  k = inked(0xFFFFFF);
  EXPECT_GE(k.x0, 30) << "after the padding";
  EXPECT_LT(k.x0, 33);

  // Too long for the width: cut with "..." inside the padded box.
  fill(0xFFFFFF);
  fresh(NODE_BUTTON, "A label far too long to fit in this little button");
  node_set_rect(&node, 10, 10, 150, 40);
  scenepaint_text(&ctx, &node);
  k = inked(0xFFFFFF);
  // The button's padding of 16 leaves 10 + 16 = 26 to 160 - 16 = 144 for the text.
  EXPECT_GE(k.x0, 26);
  EXPECT_LE(k.x1, 144);

  // Two lines when the line count says so: the block is centred in the box.
  fill(0xFFFFFF);
  fresh(NODE_LABEL, "first line words second line words");
  node_set_rect(&node, 10, 0, 140, 80);
  // Painting takes the number of lines from the node, so it has to be set before the paint call.
  node_set_line_count(&node, 2);
  scenepaint_text(&ctx, &node);
  k = inked(0xFFFFFF);
  const double lh = text_line_height(p, style_at(14));
  EXPECT_GT(double(k.y1 - k.y0), lh) << "two lines";
  // The box runs from 0 to 80, so its middle is 40. The tolerance is there because ink above and
  // below the letters' middle is uneven.
  EXPECT_NEAR((k.y0 + k.y1) / 2.0, 40, 4) << "centred as a block";

  // Content at the start moves the text after it.
  fill(0xFFFFFF);
  fresh(NODE_LABEL, "Hello");
  node_set_rect(&node, 10, 10, 200, 40);
  node_set_image(&node, &picture);
  node_set_content_size(&node, 10, 10);
  scenepaint_text(&ctx, &node);
  k = inked(0xFFFFFF);
  // The box starts at 10, and 10 + 10 + 8 = 28.
  EXPECT_GE(k.x0, 28) << "after content 10 and gap 8";
  EXPECT_LT(k.x0, 31);
}

TEST_F(content_fixture, pictures_and_tints) {
  struct row {
    const char* name;
    tagged_colour tint;
    bool disabled;
    uint32_t want;  // canvas word
  } rows[] = {
      {"untinted", 0, false, canvas_word(0xFF0000)},
      {"palette tint", style_colour_palette(14), false, canvas_word(theme.palette[14])},
      {"disabled tint", style_colour_palette(14), true, canvas_word(theme.palette[12])},
      // Dark themes hold black in palette word 13 (text on accent).
      {"a palette word that is black stays a tint", style_colour_palette(13), false, canvas_word(0x000000)},
  };
  // Tint 0 means untinted, and this palette word turns into a black of 0 as well. The painter has
  // to decide on the tagged colour before looking it up, or a black tint would show the red
  // picture.
  theme.palette[13] = 0x000000;
  for (const row& r : rows) {
    fill(0xFFFFFF);
    fresh(NODE_LABEL, "Hello");
    node_set_rect(&node, 10, 10, 100, 30);
    node_set_image(&node, &picture);
    node_set_content_size(&node, 10, 10);
    node_set_icon_tint(&node, r.tint);
    node_set_disabled(&node, r.disabled);
    scenepaint_content(&ctx, &node);
    // The picture covers x 10 to 19 and y 10 + (30 - 10) / 2 = 20 to 29. The four pixels are its
    // middle, its top left corner, the spot just above and the spot just right of it.
    EXPECT_EQ(at(15, 25), r.want) << r.name;
    EXPECT_EQ(at(10, 20), r.want) << r.name << ": content at the start, centred";
    EXPECT_EQ(at(10, 19), canvas_word(0xFFFFFF)) << r.name;
    EXPECT_EQ(at(20, 25), canvas_word(0xFFFFFF)) << r.name;
  }
  // Alignment 2 shows the picture alone: the text is not drawn.
  fill(0xFFFFFF);
  fresh(NODE_LABEL, "Hello");
  node_set_rect(&node, 10, 10, 100, 30);
  node_set_image(&node, &picture);
  node_set_content_align(&node, CONTENT_CENTRED);
  scenepaint_plain(&ctx, &node);
  const ink k = inked(0xFFFFFF);
  // The default size 14 is centred: 10 + (100 - 14) / 2 = 53, and the last column is 66. Drawn
  // text would widen the ink beyond that.
  EXPECT_EQ(k.x0, 53);
  EXPECT_EQ(k.x1, 66);
  // Decoded pictures draw the same way; other content types draw nothing.
  fill(0xFFFFFF);
  const decoded_image decoded{red, 4, 4, 0, 1};
  node_set_decoded_image(&node, &decoded);
  scenepaint_content(&ctx, &node);
  EXPECT_EQ(at(60, 25), canvas_word(0xFF0000));
  fill(0xFFFFFF);
  // Written directly to get a type outside the known ones. The node still holds a picture, so
  // drawing nothing comes from the type.
  node.content_type = 7;
  scenepaint_content(&ctx, &node);
  EXPECT_FALSE(inked(0xFFFFFF).any());
}

// Reaches the hook through ctx.hook_object. The canvas pointer has to be set before painting, as
// the hook reads from it.
struct hook_log {
  uint64_t calls = 0;
  uint32_t centre = 0;  // the pixel under the node's centre when the hook ran
  const canvas* c = nullptr;
};

// Samples the canvas at the moment of the call, which is how the test learns what had been painted
// by then. After its return value 0 the box is still painted.
uint64_t logging_hook(void* object, scenepaint_ctx*, scene_node* node, uint64_t, void*) {
  hook_log* log = static_cast<hook_log*>(object);
  ++log->calls;
  const uint64_t x = uint64_t(node->x + node->w / 2), y = uint64_t(node->y + node->h / 2);
  log->centre = log->c->pixels[y * log->c->width + x];
  return 0;
}

// The node's centre is (40, 25). It is white when the hook runs and has the button's fill once
// scenepaint_node returns, which fixes the order. A label skips the hook there, but
// scenepaint_hooked calls it for a label too.
TEST_F(content_fixture, paint_sequences_and_the_hook) {
  hook_log log;
  log.c = &c;
  ctx.hook_object = &log;
  ctx.hook = logging_hook;
  fresh(NODE_BUTTON, nullptr);
  node_set_rect(&node, 10, 10, 60, 30);
  scenepaint_node(&ctx, &node);
  EXPECT_EQ(log.calls, 1u);
  EXPECT_EQ(log.centre, canvas_word(0xFFFFFF)) << "the hook runs before the box";
  EXPECT_EQ(at(40, 25), palette(3));
  fresh(NODE_LABEL, nullptr);
  node_set_rect(&node, 10, 10, 60, 30);
  scenepaint_node(&ctx, &node);
  EXPECT_EQ(log.calls, 1u) << "labels are painted without the hook";
  scenepaint_hooked(&ctx, &node);
  EXPECT_EQ(log.calls, 2u);

  // Focus comes last, over the text.
  fill(0xFFFFFF);
  fresh(NODE_BUTTON, "Hello");
  node_set_rect(&node, 10, 10, 60, 30);
  node_set_focused(&node, 1);
  scenepaint_plain(&ctx, &node);
  // This pixel lies on the button's left edge, where the border is painted as well, so the focus
  // colour there means focus came after the box.
  EXPECT_EQ(at(10, 25), palette(14));
}

// The width memo of a measure walk against plain measuring: seeded random nodes drawn from few
// texts and styles, so that most lookups hit, some differ only in one style field, the style
// font or secrecy, and a long run overfills the memo.
TEST_F(content_fixture, width_memo_measures_as_plain) {
  // A face with nothing loaded measures differently from the normal one, so a memo that ignored
  // the style font would return a wrong width.
  ttf_face unloaded;
  ttf_face_init(&unloaded);
  p.style_fonts[2] = &unloaded;
  // Several entries differ in one character or a trailing space, so a lookup that compared part of
  // the text or its length alone would mix them up.
  static const char* const texts[] = {"Hello", "Hello ", "Pin", "3", "Documents / Work / Shared", "AV To",
                                      "", "Hellp", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc"};
  std::mt19937_64 rng(77);
  auto pick = [&](uint64_t n) { return static_cast<uint64_t>(rng() % n); };
  for (uint64_t round = 0; round < 3; ++round) {
    // A new memo for each round, kept through its 600 nodes, so widths stored for early nodes are
    // looked up by later ones.
    auto memo = std::make_unique<scenepaint_width_memo>();
    scenepaint_width_memo_init(memo.get());
    std::vector<std::string> made;  // distinct texts to overfill the memo in the last round
    for (uint64_t k = 0; k < 600; ++k) {
      const char* text = texts[pick(std::size(texts))];
      if (round == 2) made.push_back(std::string("item ") + std::to_string(k));
      fresh(pick(2) != 0 ? NODE_LABEL : NODE_BUTTON, round == 2 ? made.back().c_str() : text);
      style_base& b = node.style.base;
      if (pick(2) != 0) {
        const uint64_t size = 10 + pick(3) * 2;  // one draw a statement, in a fixed order
        style_with_font(&b, &b, pick(4) == 0 ? 2 : 0, size);
      }
      // The value may be 0 with the flag set, a style that differs from the plain one in its flag
      // but not in its spacing.
      if (pick(3) == 0) b.set_flags |= STYLE_LETTER_SPACING, b.letter_spacing = int16_t(pick(3)) - 1;
      if (pick(3) == 0) b.set_flags |= STYLE_WORD_SPACING, b.word_spacing = int16_t(pick(3));
      if (pick(3) == 0) b.set_flags |= STYLE_KERNING, b.kerning = uint8_t(pick(2));
      if (pick(4) == 0) b.set_flags |= STYLE_WEIGHT, b.weight = 700;
      if (pick(4) == 0) b.set_flags |= STYLE_DIRECTION, b.direction = uint8_t(pick(3));
      if (pick(5) == 0) node_set_secret(&node, 1);
      if (pick(5) == 0) node_set_image(&node, &picture);
      // The two pairs start at different values, so an output that neither call wrote would fail
      // the comparison.
      double w1 = -1, h1 = -1, w2 = -2, h2 = -2;
      scenepaint_measure_memo(&ctx, &node, w1, h1, memo.get());
      scenepaint_measure(&ctx, &node, w2, h2);
      // Compares the bits, so even a rounding difference or a negative zero counts: the memo has
      // to give back exactly what plain measuring gives.
      ASSERT_EQ(std::bit_cast<uint64_t>(w1), std::bit_cast<uint64_t>(w2)) << round << " " << k << " " << text;
      ASSERT_EQ(std::bit_cast<uint64_t>(h1), std::bit_cast<uint64_t>(h2)) << round << " " << k;
      // Measuring may switch to the style's font, so the painter's own has to be back afterwards,
      // on a memo hit too.
      ASSERT_EQ(painter_font(p), &face);
    }
    // The memo stays at most half full, even in the round with 600 distinct texts, and measuring
    // stays right for those it does not hold.
    EXPECT_LE(memo->slots_used, WIDTH_MEMO_SLOTS / 2);
  }
}

// The empty face in slot 2 makes the switch visible, as text drawn with it leaves no ink. Slot 3
// has no font, so the painter's own is used and the text appears.
TEST_F(content_fixture, style_font_is_switched_and_restored) {
  ttf_face unloaded;
  ttf_face_init(&unloaded);
  p.style_fonts[2] = &unloaded;
  fresh(NODE_LABEL, "Hello");
  node_set_rect(&node, 10, 10, 200, 40);
  style_with_font(&node.style.base, &node.style.base, 2, 14);
  scenepaint_text(&ctx, &node);
  EXPECT_FALSE(inked(0xFFFFFF).any()) << "drawn with the style font, which has nothing loaded";
  EXPECT_EQ(painter_font(p), &face);
  style_with_font(&node.style.base, &node.style.base, 3, 14);  // no font in that slot
  // The canvas is still blank from the first paint, so the ink found next belongs to this call.
  scenepaint_text(&ctx, &node);
  EXPECT_TRUE(inked(0xFFFFFF).any());
  EXPECT_EQ(painter_font(p), &face);
  double w = 0, h = 0;
  style_with_font(&node.style.base, &node.style.base, 2, 14);
  scenepaint_measure(&ctx, &node, w, h);
  EXPECT_EQ(painter_font(p), &face);
}

}  // namespace
}  // namespace tarn
