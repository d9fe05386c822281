// The drawing helpers of paint callbacks on the app canvas: icon words of each kind (records
// only inside their registered bytes), colour tiles and their letter, text runs cut at their
// width with the font put back, text width and the theme's colours in the app's order.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gadra/icons.h"
#include "life_fixture.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_draw.h"
#include "tarn/painter.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/font_set.h"
#include "tarn/text_run.h"
#include "theme/scenetheme.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

constexpr uint64_t W = 320, H = 240;
constexpr uint64_t ICON_POWER = 0xE0AC;  // a glyph of the demo root's icon font
constexpr uint64_t GLYPH = uint64_t{1} << 63, OWN_COLOUR = uint64_t{1} << 56;
constexpr uint64_t BOX = 40;
constexpr uint32_t GREEN = 0x00FF00;
// What the canvas is cleared to: no colour a test draws.
constexpr uint32_t CLEAR = 0x123456;

// A symbol record of one colour (bytes R, G, B, A) in bytes of its own.
struct record {
  std::vector<uint8_t> bytes;
  record(uint32_t w, uint32_t h, uint32_t rgb, uint64_t pixels_kept) {
    bytes.assign(12 + 4 * pixels_kept, 0);
    std::memcpy(bytes.data(), "KSYM", 4);
    std::memcpy(bytes.data() + 4, &w, 4);
    std::memcpy(bytes.data() + 8, &h, 4);
    for (uint64_t i = 0; i < pixels_kept; i++) {
      uint8_t* p = bytes.data() + 12 + 4 * i;
      p[0] = static_cast<uint8_t>(rgb >> 16);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb);
      p[3] = 0xFF;
    }
  }
  record(uint32_t w, uint32_t h, uint32_t rgb) : record(w, h, rgb, uint64_t{w} * h) {}
  uint64_t word() const { return reinterpret_cast<uint64_t>(bytes.data()); }
  void enrol() const { ASSERT_TRUE(gadra::icon_register_range(bytes.data(), bytes.size())); }
};

// Where pixels of one colour lie.
struct ink_box {
  uint64_t x0 = ~uint64_t{0}, y0 = ~uint64_t{0}, x1 = 0, y1 = 0, count = 0;
};

class DrawHelpers : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    gadra::icon_forget_ranges_for_tests();
    open_app(W, H);
    step_frame();
    clear();
  }
  void TearDown() override {
    gadra::icon_forget_ranges_for_tests();
    LifeHost::TearDown();
  }

  static uint32_t at(uint64_t x, uint64_t y) { return back()[y * W + x] & FRAME_COLOUR_MASK; }
  static void clear() { std::fill(back(), back() + W * H, 0xFF000000 | CLEAR); }
  static std::vector<uint32_t> pixels() { return std::vector<uint32_t>(back(), back() + W * H); }
  static ink_box find(uint32_t rgb) {
    ink_box b;
    for (uint64_t y = 0; y < H; y++)
      for (uint64_t x = 0; x < W; x++) {
        if (at(x, y) != rgb) continue;
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
        b.count++;
      }
    return b;
  }
  static uint64_t inked() {
    return static_cast<uint64_t>(std::count_if(back(), back() + W * H, [](uint32_t p) {
      return (p & FRAME_COLOUR_MASK) != CLEAR;
    }));
  }
};

// The palette word as an app sees it.
uint32_t app_order(uint64_t word) {
  const uint32_t c = frame_theme()->palette[word];
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

struct record_case {
  const char* what;
  uint32_t w, h;
  uint64_t x, y, dw, dh;  // drawn at, for a box at (100, 50)
};

TEST_F(DrawHelpers, RecordsScaleByWholeFactorsOrStretchToTheBox) {
  const record_case cases[] = {
      {"16 x 16 doubled and centred", 16, 16, 104, 54, 32, 32},
      {"48 x 20 at factor 1, centred down only", 48, 20, 100, 60, 48, 20},
      {"48 x 48 stretched to the box", 48, 48, 100, 50, 40, 40},
  };
  for (const record_case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    const record r(c.w, c.h, GREEN);
    r.enrol();
    form_draw_icon(r.word(), 100, 50, BOX, nullptr);
    const ink_box b = find(GREEN);
    EXPECT_EQ(b.x0, c.x);
    EXPECT_EQ(b.y0, c.y);
    EXPECT_EQ(b.x1 - b.x0, c.dw);
    EXPECT_EQ(b.y1 - b.y0, c.dh);
    EXPECT_EQ(b.count, c.dw * c.dh);
    EXPECT_EQ(inked(), b.count);
  }
}

TEST_F(DrawHelpers, RecordPixelsKeepRedFirst) {
  const record r(16, 16, 0xFF0000);
  r.enrol();
  form_draw_icon(r.word(), 0, 0, 16, nullptr);
  EXPECT_EQ(at(8, 8), 0xFF0000u);
}

TEST_F(DrawHelpers, WordsThatDrawNothing) {
  const record claims_more(64, 64, GREEN, 16 * 16);  // a 16 x 16 slot claiming 64 x 64
  claims_more.enrol();
  const record too_wide(65, 1, GREEN);
  too_wide.enrol();
  const record empty(0, 16, GREEN, 16);
  empty.enrol();
  const struct {
    const char* what;
    uint64_t icon, side;
  } cases[] = {
      {"no icon", 0, BOX},
      {"no side", 0x3366CC, 0},
      {"a claim past its registered bytes", claims_more.word(), BOX},
      {"a side above 64", too_wide.word(), BOX},
      {"a zero side in the record", empty.word(), BOX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    form_draw_icon(c.icon, 10, 10, c.side, "A");
    EXPECT_EQ(inked(), 0u);
  }
}

TEST_F(DrawHelpers, UnregisteredRecordIsAColourTile) {
  const record r(16, 16, GREEN);  // never registered: its address is all the word says
  form_draw_icon(r.word(), 10, 10, BOX, nullptr);
  EXPECT_EQ(find(GREEN).count, 0u);
  EXPECT_EQ(at(30, 30), static_cast<uint32_t>(r.word() & 0xFFFFFF));
}

TEST_F(DrawHelpers, GlyphsInTheTextColourOrTheirOwn) {
  form_draw_icon(GLYPH | ICON_POWER, 10, 10, BOX, nullptr);
  EXPECT_GT(find(app_order(theme::SCENE_TEXT)).count, 0u);
  clear();
  // Its own colour is 0xRRGGBB from bit 32, as the list painter reads it too.
  form_draw_icon(GLYPH | OWN_COLOUR | uint64_t{0xFF0000} << 32 | ICON_POWER, 10, 10, BOX, nullptr);
  const ink_box red = find(0xFF0000);
  EXPECT_GT(red.count, 0u);
  EXPECT_GE(red.x0, 10u);
  EXPECT_LE(red.x1, 10 + BOX);
}

TEST_F(DrawHelpers, ColourTileShowsItsLabelsFirstCharacter) {
  constexpr uint32_t TILE = 0x3366CC;
  const uint32_t letter = app_order(theme::SCENE_TEXT_ON_ACCENT);
  // A rounded theme, so that the corner shows the radius is the button's.
  frame_theme()->metrics.word[theme::SCENE_METRIC_RADIUS_BUTTON] = 8;
  const auto tile_with = [&](const char* label) {
    clear();
    form_draw_icon(TILE, 10, 10, BOX, label);
    return pixels();
  };
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    tile_with(none);
    EXPECT_EQ(find(letter).count, 0u);
    EXPECT_EQ(at(30, 30), TILE);
  }
  // Rounded corners: the corner pixel stays clear, the edge's middle is the tile's.
  EXPECT_EQ(at(10, 10), CLEAR);
  EXPECT_EQ(at(10, 30), TILE);

  const std::vector<uint32_t> word = tile_with("Word");
  EXPECT_GT(find(letter).count, 0u);
  EXPECT_EQ(word, tile_with("W"));
  // A two-byte letter is drawn whole, not as its lead byte.
  const std::vector<uint32_t> umlaut = tile_with("\xC3\x84gypten");
  EXPECT_GT(find(letter).count, 0u);
  EXPECT_EQ(umlaut, tile_with("\xC3\x84"));
  EXPECT_NE(umlaut, word);
}

// Each character is drawn alone, cut to what is left of the width: one that does not fit is
// left out whole rather than drawn past the width.
TEST_F(DrawHelpers, RunDrawsTheCharactersThatFitItsWidth) {
  constexpr uint64_t SIZE = 16;
  const uint32_t colour = 0xFFFFFFFF;
  const int64_t a = glyph_caret_x(FAMILY_SANS, SIZE, "AB", 2, 1);  // where B starts
  const int64_t ab = glyph_text_width(FAMILY_SANS, SIZE, "AB", 2);
  ASSERT_GT(a, 2);
  const auto run = [&](const char* text, int64_t w) {
    clear();
    EXPECT_EQ(form_draw_run(20, 40, w, text, SIZE, false, colour), text[0] == 0);
    return pixels();
  };
  const struct {
    const char* what;
    int64_t w;
    const char* same_as;
  } cases[] = {
      {"narrower than A", 2, ""},
      {"one past where B starts", a + 1, "A"},
      {"one past both", ab + 1, "AB"},
      {"no width", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> got = run("AB", c.w);
    EXPECT_EQ(got, run(c.same_as, 1000));
  }
  EXPECT_NE(run("A", 1000), run("", 1000));
  clear();
  EXPECT_TRUE(form_draw_run(20, 40, 100, "", SIZE, false, colour));
  EXPECT_TRUE(form_draw_run(20, 40, 100, nullptr, SIZE, false, colour));
  EXPECT_EQ(inked(), 0u);
}

TEST_F(DrawHelpers, RunPlacesEachCharacterAtItsPenPosition) {
  // A two-byte letter is one character, and the next starts at its whole-pixel pen position.
  const char* text = "\xC3\x84x";
  clear();
  form_draw_run(20, 40, 1000, text, 16, false, 0xFFFFFFFF);
  const std::vector<uint32_t> run = pixels();
  clear();
  painter& p = *frame_painter()->paint;
  const int64_t m = glyph_caret_x(FAMILY_SANS, 16, text, 3, 2);
  text_draw_at(p, 0xFFFFFFFF, text, 2, TEXT_ALIGN_LEFT, 20, 40, 1000, 16);
  const uint64_t letter = inked();
  text_draw_at(p, 0xFFFFFFFF, text + 2, 1, TEXT_ALIGN_LEFT, static_cast<double>(20 + m), 40,
               static_cast<double>(1000 - m), 16);
  EXPECT_GT(letter, 0u);
  EXPECT_GT(inked(), letter);
  EXPECT_EQ(run, pixels());
}

// Arabic letters join and run right to left only when drawn together: such a run is drawn whole,
// as one text, and not letter by letter.
TEST_F(DrawHelpers, RunDrawsRightToLeftTextWhole) {
  const char* text = "\xD9\x85\xD9\x84\xD8\xA7\xD8\xAD\xD8\xB8\xD8\xA7\xD8\xAA";  // "notes"
  const uint64_t n = std::strlen(text);
  painter& p = *frame_painter()->paint;
  clear();
  form_draw_run(20, 40, 1000, text, 16, false, 0xFFFFFFFF);
  const std::vector<uint32_t> run = pixels();
  clear();
  text_draw_at(p, 0xFFFFFFFF, text, n, TEXT_ALIGN_LEFT, 20, 40, 1000, 16);
  EXPECT_GT(inked(), 0u);
  EXPECT_EQ(run, pixels());
  clear();
  for (uint64_t i = 0; i < n; i += 2) {
    const int64_t m = glyph_caret_x(FAMILY_SANS, 16, text, n, i);
    text_draw_at(p, 0xFFFFFFFF, text + i, 2, TEXT_ALIGN_LEFT, static_cast<double>(20 + m), 40,
                 static_cast<double>(1000 - m), 16);
  }
  EXPECT_NE(run, pixels()) << "not its letters apart";
}

// The run measures its characters in one walk of the text; the plain run measures each from the
// start. Random texts mix ASCII, whole multi-byte characters and broken sequences (lone lead and
// continuation bytes), so that characters off the decoder's carets are placed alike too.
TEST_F(DrawHelpers, RunWalkMatchesOneMeasurePerCharacter) {
  static const char* const PIECES[] = {"A", "V", "a", "T", "o", ".", " ", "W", "y",
                                       "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                       "\xD8\xB3", "\xC3", "\xE2\x82", "\x80", "\xFF", "\xF0"};
  std::mt19937_64 rng(42);
  for (uint64_t round = 0; round < 120; round++) {
    std::string text;
    const uint64_t pieces = rng() % 24;
    for (uint64_t k = 0; k < pieces; k++) text += PIECES[rng() % std::size(PIECES)];
    const uint64_t size = 8 + rng() % 33;
    const bool bold = rng() % 2 == 0;
    const int64_t w = static_cast<int64_t>(rng() % 320);
    const int64_t x = static_cast<int64_t>(rng() % 120), base = 20 + static_cast<int64_t>(rng() % 200);
    SCOPED_TRACE(testing::Message() << "round " << round << " size " << size << " bold " << bold
                                    << " width " << w);
    ASSERT_EQ(form_run_pens_for_tests(text.c_str(), size, bold, false),
              form_run_pens_for_tests(text.c_str(), size, bold, true));
    clear();
    form_draw_run(x, base, w, text.c_str(), size, bold, 0xFFFFFFFF);
    const std::vector<uint32_t> quick = pixels();
    clear();
    form_draw_run_plain(x, base, w, text.c_str(), size, bold, 0xFFFFFFFF);
    ASSERT_EQ(quick, pixels());
  }
}

TEST_F(DrawHelpers, BoldRunPutsThePaintersFontBack) {
  painter& p = *frame_painter()->paint;
  ttf_face* before = painter_font(p);
  form_draw_run(20, 40, 200, "Bold", 16, true, 0xFFFFFFFF);
  EXPECT_EQ(painter_font(p), before);
  EXPECT_GT(inked(), 0u);
}

TEST_F(DrawHelpers, TextTakesTheColourOfItsCode) {
  form_draw_text(20, 40, 200, "Accent", 16, false, 2);
  EXPECT_GT(find(app_order(theme::SCENE_ACCENT)).count, 0u);
  clear();
  form_draw_text(20, 40, 200, "Field", 16, false, 7);  // any other code: the input background
  EXPECT_GT(find(app_order(theme::SCENE_FIELD)).count, 0u);
}

TEST_F(DrawHelpers, TextWidthIsTheSansWidth) {
  EXPECT_EQ(form_text_width("Start menu", 15),
            static_cast<uint64_t>(glyph_text_width(FAMILY_SANS, 15, "Start menu", 10)));
  EXPECT_GT(form_text_width("AB", 15), form_text_width("A", 15));
  EXPECT_EQ(form_text_width("", 15), 0u);
  EXPECT_EQ(form_text_width(nullptr, 15), 0u);
}

TEST_F(DrawHelpers, ThemeColoursInTheAppsOrder) {
  const struct {
    uint64_t role, word;
  } cases[] = {
      {1, theme::SCENE_TEXT},      {2, theme::SCENE_TEXT_SECONDARY},
      {3, theme::SCENE_SELECTION}, {4, theme::SCENE_SELECTION_TEXT},
      {5, theme::SCENE_FACE},      {0, theme::SCENE_FIELD},
      {6, theme::SCENE_FIELD},     {9, theme::SCENE_FIELD},
  };
  for (const auto& c : cases) EXPECT_EQ(form_theme_colour(c.role), app_order(c.word)) << c.role;
  // The stored word really is the other way round, so the exchange is seen.
  const uint32_t stored = frame_theme()->palette[theme::SCENE_SELECTION];
  ASSERT_NE(stored & 0xFF, stored >> 16 & 0xFF);
  EXPECT_NE(form_theme_colour(3), stored);
}

// The flat button hook on a node of its own: no face until hovered, the text centred in the
// accent's text colour; checked and disabled nodes keep the toolkit's look.
struct flat_case {
  const char* what;
  uint32_t flags;
  bool face;           // something but the text painted at the node's edge
  uint64_t edge_word;  // its colour, when it is a palette word
};

TEST_F(DrawHelpers, FlatButtonHasAFaceOnlyWhenHovered) {
  frame_theme()->metrics.word[theme::SCENE_METRIC_RADIUS_BUTTON] = 0;
  const flat_case cases[] = {
      {"plain", 0, false, 0},
      {"hovered", NODE_HOVER, true, theme::SCENE_FACE_HOVER},
      {"checked", NODE_CHECKED, true, theme::SCENE_ACCENT},
  };
  for (const flat_case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    scene_node node;
    node_init(&node, NODE_BUTTON);
    node_set_rect(&node, 40, 40, 120, 32);
    node_set_text(&node, "Flat", 4);
    node_set_flags(&node, c.flags);
    form_flat_button_hook.fn(0, frame_painter(), &node, &form_flat_button_hook);
    EXPECT_EQ(at(44, 44) != CLEAR, c.face);
    if (c.face) {
      EXPECT_EQ(at(44, 44), app_order(c.edge_word));
    }
    if (c.flags == 0) {
      // The text alone, centred, in the accent's text colour.
      const ink_box text = find(app_order(theme::SCENE_TEXT_ON_ACCENT));
      EXPECT_GT(text.count, 0u);
      EXPECT_NEAR(static_cast<double>(text.x0 + text.x1) / 2, 100, 3);  // the node's middle
      EXPECT_EQ(node.style.base.background, COLOUR_NONE);
      EXPECT_EQ(node.style.state[VISUAL_HOVER - 1].background,
                style_colour_palette(theme::SCENE_FACE_HOVER));
    }
  }
}

}  // namespace
