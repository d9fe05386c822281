// The classic editor widget's painter drawn into a band the test owns with the demo root's mono
// face: rows, numbers, tint, selection band, token colours, caret and bars, read back from the
// pixels of the roles that painted them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/surface.h"
#include "gadra/editor_keys.h"
#include "gadra/editor_model.h"
#include "gadra/editor_paint.h"
#include "gadra/editor_syntax.h"
#include "gadra/editor_view.h"
#include "gadra/paint_ops.h"
#include "painter_fixture.h"

namespace {

using namespace gadra;
using namespace painter_test;

constexpr uint32_t WARNING = 0x00C0C0;
constexpr uint64_t EX = 10, EY = 10, EW = 300, EH = 150;

class EditorPaint : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    restart(1);
  }
  void TearDown() override {
    editor_forget_for_tests();
    PainterTest::TearDown();
  }

  // The fixture's start with the mono face added and one editor widget showing editor 0.
  void restart(uint64_t scale) {
    editor_forget_for_tests();
    start(scale);
    write_file("/lib/mono.ttf", file_bytes(std::string(SM_BINARY_DIR) + "/demo-root/lib/mono.ttf"),
               false);
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
    ASSERT_TRUE(tarn::font_init());
    theme::role_set_override(theme::ROLE_WARNING, WARNING);
    theme::role_table_rebuild();
    const uint64_t s = base::surface_ui_scale();
    id = make(KIND_EDITOR, nullptr, EX * s, EY * s, EW * s, EH * s, WF_FOCUSABLE);
    widget_set(id, WD_VALUE, 0);
    editor_widget_set(0, id);
    editor_use_widget_view();
    lh = editor_line_height();
    cw = editor_char_width();
  }

  static void load(const std::string& text, uint64_t syntax = SYNTAX_LANGUAGE) {
    editor_load(0, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    editor_state_set(0, ED_SYNTAX, syntax);
  }
  static void select(uint64_t al, uint64_t ac, uint64_t cl, uint64_t cc) {
    editor_state_set(0, ED_ANCHOR_LINE, al);
    editor_state_set(0, ED_ANCHOR_COLUMN, ac);
    editor_state_set(0, ED_CURSOR_LINE, cl);
    editor_state_set(0, ED_CURSOR_COLUMN, cc);
  }

  uint64_t x() const { return widget_get(id, WD_X); }
  uint64_t y() const { return widget_get(id, WD_Y); }
  uint64_t gw() const { return editor_gutter_width(0); }
  uint64_t tx() const { return x() + gw() + 2; }
  uint64_t top(uint64_t r) const { return y() + 2 + r * lh; }
  uint64_t sb() const { return wpaint_scrollbar_width(); }
  // Ink of the colour in character cells [c0, c1) of row r.
  uint64_t cells(uint32_t colour, uint64_t r, uint64_t c0, uint64_t c1) const {
    return ink(colour, tx() + c0 * cw, top(r), tx() + c1 * cw, top(r) + lh);
  }
  // Pixels within a few steps of the colour in those cells: the blends of a glyph's edges with
  // the field lie between two colours and come near a third only by chance, never this near.
  uint64_t exact_cells(uint32_t colour, uint64_t r, uint64_t c0, uint64_t c1) const {
    uint64_t n = 0;
    for (uint64_t py = top(r); py < top(r) + lh; py++)
      for (uint64_t px = tx() + c0 * cw; px < tx() + c1 * cw; px++) {
        const uint32_t p = picture.rgb(px, py);
        bool near = true;
        for (int shift : {0, 8, 16})
          near = near && std::abs(int(p >> shift & 0xFF) - int(colour >> shift & 0xFF)) <= 6;
        n += near;
      }
    return n;
  }
  uint64_t tint() const { return editor_mix(INPUT_BG, SELECT_BG, 1); }

  uint64_t id = 0;
  uint64_t lh = 0, cw = 0;
};

TEST_F(EditorPaint, FiveLinesInTenRowsAreNumberedWithoutAVerticalBar) {
  widget_set(id, WD_H, 10 * lh + 4);
  load("a\nb\nc\nd\ne");
  select(2, 0, 2, 0);
  paint({id});
  for (uint64_t r = 0; r < 10; r++) {
    const uint64_t muted = ink(MUTED, x() + 1, top(r), x() + gw(), top(r) + lh);
    const uint64_t text = ink(WINDOW_TEXT, x() + 1, top(r), x() + gw(), top(r) + lh);
    EXPECT_EQ(r < 5 && r != 2, muted > 0) << "row " << r;
    EXPECT_EQ(r == 2, text > 0) << "row " << r;
  }
  const uint64_t bar_x = x() + EW - sb() - 1;
  EXPECT_EQ(count(TRACK, bar_x, y(), bar_x + sb(), y() + 10 * lh), 0u);
  EXPECT_EQ(count(THUMB, bar_x, y(), bar_x + sb(), y() + 10 * lh), 0u);
  // The gutter and its separator, the cursor line's tint over the text area's width.
  EXPECT_GT(count(HEADER_BG, x() + 1, y() + 1, x() + gw(), y() + 4), 0u);
  EXPECT_EQ(picture.rgb(x() + gw(), y() + 5), BORDER);
  EXPECT_EQ(picture.rgb(x() + gw() + 1, top(2) + 1), tint());
  EXPECT_EQ(picture.rgb(x() + EW - sb() - 2, top(2) + 1), tint());
  EXPECT_NE(picture.rgb(x() + EW - sb() - 1, top(2) + 1), tint());
}

TEST_F(EditorPaint, SelectionBandCoversTheLineBreakButNoTint) {
  // The selection starts inside the first word: the word is drawn in the text colour, its first
  // byte lying before the selection.
  load("abcdef gh\nxyz\nlast");
  select(0, 2, 1, 0);
  paint({id});
  // Line 0: from column 2 to its end and one cell for the break; line 1 none.
  EXPECT_EQ(picture.rgb(tx() + 2 * cw, top(0) + 1), SELECT_BG);
  EXPECT_EQ(picture.rgb(tx() + 10 * cw - 1, top(0) + 1), SELECT_BG);
  EXPECT_NE(picture.rgb(tx() + 2 * cw - 1, top(0) + 1), SELECT_BG);
  EXPECT_NE(picture.rgb(tx() + 10 * cw, top(0) + 1), SELECT_BG);
  EXPECT_EQ(count(SELECT_BG, tx(), top(1), x() + EW, top(1) + lh), 0u);
  EXPECT_EQ(count(uint32_t(tint()), x(), y(), x() + EW, y() + EH), 0u);
  // The selected characters in the selection's text colour, the others not.
  const uint32_t selected = uint32_t(theme::role_select_text_colour());
  EXPECT_GT(cells(selected, 0, 7, 9), 0u);
  EXPECT_EQ(cells(WINDOW_TEXT, 0, 7, 9), 0u);
  EXPECT_GT(cells(WINDOW_TEXT, 0, 2, 6), 0u);
}

TEST_F(EditorPaint, EachTokenClassInItsColour) {
  const uint32_t keyword = uint32_t(editor_token_colour(TOKEN_KEYWORD));
  const uint32_t string = uint32_t(editor_token_colour(TOKEN_STRING));
  const uint32_t comment = uint32_t(editor_token_colour(TOKEN_COMMENT));
  const uint32_t number = uint32_t(editor_token_colour(TOKEN_NUMBER));
  // let x = "ab" 42 // c
  // 0   4 6 8   13 16
  load("let x = \"ab\" 42 // c\nnext");
  select(1, 0, 1, 0);
  paint({id});
  const struct {
    uint64_t c0, c1;
    uint32_t colour;
  } spans[] = {{0, 3, keyword}, {4, 5, WINDOW_TEXT}, {8, 12, string}, {13, 15, number},
               {16, 20, comment}};
  const uint32_t all[] = {keyword, WINDOW_TEXT, string, number, comment};
  for (const auto& sp : spans) {
    EXPECT_GT(exact_cells(sp.colour, 0, sp.c0, sp.c1), 0u) << "cells " << sp.c0;
    for (uint32_t other : all)
      if (other != sp.colour) {
        EXPECT_EQ(exact_cells(other, 0, sp.c0, sp.c1), 0u) << "cells " << sp.c0;
      }
  }
}

TEST_F(EditorPaint, AScrolledLineIsTokenizedFromTheViewsEdge) {
  const uint32_t string = uint32_t(editor_token_colour(TOKEN_STRING));
  // From column 7 the view shows: llo" there "x "and a long tail of words
  load("say \"hello\" there \"x \"and a long tail of words\"\nnext");
  select(1, 0, 1, 0);
  editor_state_set(0, ED_FIRST_COLUMN, 7);
  paint({id});
  EXPECT_GT(cells(WINDOW_TEXT, 0, 0, 3), 0u);   // llo, plain
  EXPECT_EQ(cells(string, 0, 0, 3), 0u);
  EXPECT_GT(cells(string, 0, 4, 11), 0u);       // " there ", a new string
  EXPECT_EQ(cells(WINDOW_TEXT, 0, 4, 11), 0u);
  EXPECT_GT(cells(WINDOW_TEXT, 0, 12, 13), 0u);  // x
  // The line reaches past the view's right end and the view starts inside it: a thumb off the
  // track's left end.
  const uint64_t bar_y = y() + EH - sb() - 1;
  EXPECT_GT(count(THUMB, x() + gw() + 1, bar_y, x() + EW - sb(), bar_y + sb()), 0u);
}

TEST_F(EditorPaint, NoGutterForSyntaxTwoFiftyFive) {
  load("word", SYNTAX_NO_GUTTER);
  select(0, 4, 0, 4);
  paint({id});
  EXPECT_EQ(gw(), 0u);
  EXPECT_EQ(count(HEADER_BG, x(), y(), x() + EW, y() + EH), 0u);
  EXPECT_EQ(ink(MUTED, x(), y(), x() + EW, y() + EH), 0u);
  // The first character's ink starts within its cell at x + 2.
  EXPECT_GT(ink(WINDOW_TEXT, x() + 2, top(0), x() + 2 + cw, top(0) + lh), 0u);
  EXPECT_EQ(ink(WINDOW_TEXT, x(), top(0), x() + 2, top(0) + lh), 0u);
}

TEST_F(EditorPaint, CaretOnlyWhenFocusedAndInView) {
  load("abc\ndef");
  const struct {
    bool focused;
    uint64_t first_column;
  } cases[] = {{true, 0}, {false, 0}, {true, 2}, {true, 3}};
  for (const auto& c : cases) {
    select(1, 2, 1, 2);
    editor_state_set(0, ED_FIRST_COLUMN, c.first_column);
    widget_set_focus(c.focused ? id : WIDGET_NONE);
    paint({id});
    const bool drawn = c.focused && c.first_column <= 2;
    const uint64_t cx = tx() + (2 - std::min<uint64_t>(2, c.first_column)) * cw;
    EXPECT_EQ(picture.rgb(cx, top(1) + 2) == ACCENT, drawn)
        << c.focused << " first column " << c.first_column;
    EXPECT_EQ(count(ACCENT, x() + gw() + 1, y() + 1, x() + EW - sb(), y() + EH - sb()) > 0, drawn);
  }
}

TEST_F(EditorPaint, ManyLinesGiveAVerticalBar) {
  std::string text;
  for (int i = 0; i < 40; i++) text += "line\n";
  load(text);
  editor_state_set(0, ED_FIRST_LINE, 30);
  select(30, 0, 30, 0);
  paint({id});
  const uint64_t bar_x = x() + EW - sb() - 1;
  EXPECT_GT(count(TRACK, bar_x, y() + 1, bar_x + sb(), y() + EH - sb() - 1), 0u);
  EXPECT_GT(count(THUMB, bar_x, y() + EH / 2, bar_x + sb(), y() + EH - sb() - 1), 0u);
  // Numbers from 31 on: the top row's number has two digits only.
  EXPECT_EQ(ink(MUTED, x() + 1, top(1), x() + gw() - 6 - 2 * cw, top(1) + lh), 0u);
  EXPECT_GT(ink(MUTED, x() + gw() - 6 - 2 * cw, top(1), x() + gw() - 6, top(1) + lh), 0u);
}

TEST_F(EditorPaint, HorizontalThumbStaysOnItsTrackPastTheLastPage) {
  load(std::string(200, 'w'));
  const uint64_t track_x = x() + gw() + 1, track_w = EW - gw() - 2 - sb();
  const uint64_t bar_y = y() + EH - sb() - 1;
  for (uint64_t first : {0u, 100u, 1000u}) {
    editor_state_set(0, ED_FIRST_COLUMN, first);
    paint({id});
    EXPECT_GT(count(THUMB, track_x, bar_y, track_x + track_w, bar_y + sb()), 0u) << first;
    EXPECT_EQ(count(THUMB, track_x + track_w, bar_y, x() + EW, bar_y + sb()), 0u) << first;
    EXPECT_EQ(count(TRACK, track_x + track_w + 1, bar_y, x() + EW, bar_y + sb()), 0u) << first;
  }
}

TEST_F(EditorPaint, PartlyClippedWidgetDrawsItsVisiblePartAndRestoresTheClip) {
  load("one\ntwo\nthree");
  picture.fill(bridge_test::WHITE);
  picture.lay_whole();
  const uint32_t blank = picture.rgb(0, 0);
  const int64_t cx0 = 0, cy0 = 0, cx1 = int64_t(x() + 100), cy1 = int64_t(y() + 40);
  base::surface_set_clip(cx0, cy0, cx1, cy1);
  wpaint_widget(id);
  EXPECT_EQ(base::surface_clip_x0(), cx0);
  EXPECT_EQ(base::surface_clip_y1(), cy1);
  EXPECT_EQ(base::surface_clip_x1(), cx1);
  EXPECT_GT(count(HEADER_BG, x(), y(), uint64_t(cx1), uint64_t(cy1)), 0u);
  EXPECT_EQ(count(blank, x(), y(), uint64_t(cx1), uint64_t(cy1)), 0u);
  EXPECT_EQ(count(blank, 0, uint64_t(cy1), WINDOW_W, WINDOW_H, true), 0u);
  EXPECT_EQ(count(blank, uint64_t(cx1), 0, WINDOW_W, WINDOW_H, true), 0u);
}

TEST_F(EditorPaint, BandBelowTheTextStillDrawsTheBars) {
  std::string text;
  for (int i = 0; i < 40; i++) text += std::string(60, 'w') + "\n";
  load(text);
  paint({id});
  const uint64_t whole_track = count(TRACK, 0, 0, WINDOW_W, WINDOW_H);
  const uint64_t whole_thumb = count(THUMB, 0, 0, WINDOW_W, WINDOW_H);
  // One band ends where the text area ends; the next holds only the bars' bottom rows.
  const uint64_t split = y() + EH - 1 - sb();
  picture.fill(bridge_test::WHITE);
  for (const auto& band : {std::pair<uint64_t, uint64_t>{0, split}, {split, WINDOW_H - split}}) {
    picture.lay_band(band.first, band.second);
    wpaint_window_bg(window, 0, 0, WINDOW_W, WINDOW_H);
    wpaint_widget(id);
  }
  EXPECT_EQ(count(TRACK, 0, 0, WINDOW_W, WINDOW_H), whole_track);
  EXPECT_EQ(count(THUMB, 0, 0, WINDOW_W, WINDOW_H), whole_thumb);
}

TEST_F(EditorPaint, NeverLoadedEditorDrawsOnlyItsFrame) {
  widget_set_focus(id);
  paint({id});
  EXPECT_GT(count(INPUT_BG, x(), y(), x() + EW, y() + EH), 0u);
  EXPECT_EQ(count(ACCENT, x() + 1, y() + 1, x() + EW - 1, y() + EH - 1), 0u);
  EXPECT_EQ(ink(MUTED, x(), y(), x() + EW, y() + EH), 0u);
  EXPECT_EQ(count(TRACK, x(), y(), x() + EW, y() + EH), 0u);
}

TEST_F(EditorPaint, EditorAboveOneIsNotPainted) {
  load("abc");
  widget_set(id, WD_VALUE, 2);
  paint({id});
  EXPECT_EQ(count(WINDOW_BG, x(), y(), x() + EW, y() + EH, true), 0u);
}

TEST(EditorDecimal, DigitsOfLineNumbers) {
  const struct {
    uint64_t n;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {9999, "9999"}, {999999999999, "999999999999"}};
  for (const auto& c : cases) {
    char buffer[EDITOR_DECIMAL_DIGITS];
    const uint64_t n = editor_format_decimal(c.n, buffer);
    EXPECT_EQ(std::string(buffer, n), c.text);
  }
}

// The page of the gallery's editor at scales 1 and 2, band by band: a selection over two lines,
// both bars, tinted and numbered rows. Written for a look.
TEST_F(EditorPaint, PictureAtScalesOneAndTwo) {
  for (uint64_t scale : {1u, 2u}) {
    restart(scale);
    std::string text = "// a sample\nfn main() {\n    let n = 42;\n    say(\"hi\\n\", n)\n";
    for (int i = 0; i < 30; i++) text += "    x = x + 0x1f // step and a longer comment\n";
    load(text);
    select(1, 3, 2, 8);
    widget_set_focus(id);
    const uint64_t box[][2] = {{WD_X, 5}, {WD_Y, 5}, {WD_W, WINDOW_W - 10}, {WD_H, WINDOW_H - 10}};
    for (const auto& b : box) widget_set(id, b[0], b[1]);
    paint_band({id}, 37);
    bridge_test::write_gallery(picture, "editor_paint_" + std::to_string(scale) + ".png");
    for (uint32_t colour : {SELECT_BG, THUMB, ACCENT, HEADER_BG, TRACK})
      EXPECT_GT(count(colour, 0, 0, WINDOW_W, WINDOW_H), 0u) << std::hex << colour;
  }
}

}  // namespace
