// The form layer's editor copy: its sizes, keys and view in an app window, case by case, the
// painted pixels read back by palette word.
#include <string>

#include "base/surface.h"
#include "editor_fixture.h"
#include "gadra/editor_keys.h"
#include "gadra/editor_syntax.h"
#include "gadra/keys.h"
#include "host/display.h"
#include "tarn/text/glyph_cache.h"

namespace {

using namespace gadra;
using namespace tarn;
using form_test::EditorHost;

constexpr uint64_t BX = 20, BY = 30, BW = 300, BH = 200;

std::string numbered(uint64_t n) {
  std::string s;
  for (uint64_t i = 0; i < n; i++) s += "line " + std::to_string(i) + "\n";
  return s;
}

class EditorView : public EditorHost {
 protected:
  void paint(bool focused = true, bool caret_on = true, uint64_t e = 0) {
    editor2_layout(e, BW, BH);
    editor2_paint(e, BX, BY, BW, BH, focused, caret_on);
    lh = editor2_line_height();
    cw = editor2_char_width();
    gw = editor2_gutter_width(e);
    sb = editor2_scrollbar_width();
  }
  uint64_t tx() const { return BX + gw + 2; }
  uint64_t top(uint64_t r) const { return BY + 2 + r * lh; }
  // Glyph ink of the colour in character cells [c0, c1) of view row r.
  uint64_t cells(uint32_t colour, uint64_t r, uint64_t c0, uint64_t c1) const {
    return near(colour, tx() + c0 * cw, top(r), tx() + c1 * cw, top(r) + lh);
  }
  uint64_t lh = 0, cw = 0, gw = 0, sb = 0;
};

TEST_F(EditorView, SizesAtScaleOneFollowTheBox) {
  open();
  load("x");
  paint();
  const uint64_t cw = editor2_char_width();
  EXPECT_EQ(editor2_line_height(), 22u);
  EXPECT_EQ(editor2_gutter_width(0), 3 * cw + 10);
  EXPECT_EQ(editor2_scrollbar_width(), 12u);
  EXPECT_EQ(word(ED2_ROWS), 8u);  // (200 - 4) / 22
  EXPECT_EQ(word(ED2_COLUMNS), (300 - (3 * cw + 10) - 12 - 4) / cw);
  const struct {
    uint64_t w, h, rows, columns;
  } small[] = {{0, 0, 1, 1}, {3 * cw + 10 + 16, 4, 1, 1}, {3 * cw + 10 + 16 + cw - 1, 25, 1, 1},
               {3 * cw + 10 + 16 + 2 * cw, 48, 2, 2}};
  for (const auto& c : small) {
    editor2_layout(0, c.w, c.h);
    EXPECT_EQ(word(ED2_ROWS), c.rows) << c.w << " x " << c.h;
    EXPECT_EQ(word(ED2_COLUMNS), c.columns) << c.w << " x " << c.h;
  }
  // The words past the row and the editors past 1 are out of reach.
  EXPECT_EQ(editor2_state_get(0, 17), 0u);
  EXPECT_EQ(editor2_state_get(2, ED2_ROWS), 0u);
  editor2_layout(2, BW, BH);
  editor2_key(2, 'a');
  EXPECT_FALSE(editor2_scrollbar(2, BX, BY, BW, BH, BX + BW - 2, BY + 10));
}

TEST_F(EditorView, SizesAtScaleTwo) {
  host::display_set_scale(2);
  open(2 * W, 2 * H);
  load("x");
  EXPECT_EQ(editor2_scale(), 2u);
  EXPECT_EQ(editor2_line_height(), 44u);
  EXPECT_EQ(editor2_gutter_width(0), 3 * editor2_char_width() + 20);
  EXPECT_EQ(editor2_scrollbar_width(), 24u);
}

TEST_F(EditorView, PageDownBeforeTheFirstLayoutMovesOneLine) {
  open();
  load(numbered(30));
  editor2_key(0, KEY_PAGE_DOWN);
  EXPECT_EQ(word(ED_CURSOR_LINE), 1u);
  editor2_layout(0, BW, BH);
  editor2_key(0, KEY_PAGE_DOWN);
  EXPECT_EQ(word(ED_CURSOR_LINE), 9u);
  // Tab reaches the editor only from a caller that hands it over itself.
  editor2_key(0, KEY_TAB);
  EXPECT_GT(word(ED_CURSOR_COLUMN), 0u);
}

TEST_F(EditorView, ATokenAtTheRightEdgeIsShortenedToTheColumnsInView) {
  open();
  editor2_layout(0, BW, BH);
  const uint64_t c = word(ED2_COLUMNS);
  // A plain word of 10 characters starting 3 columns before L, then a keyword.
  load(std::string(c - 3 - 1, ' ') + " abcdefghij if", 0, SYNTAX_LANGUAGE);
  set(ED_CURSOR_LINE, 0);
  set(ED_CURSOR_COLUMN, 0);
  paint(false);
  const uint32_t text = palette(theme::SCENE_TEXT);
  EXPECT_GT(cells(text, 0, c - 3, c), 0u);
  // Nothing right of L: no glyph of the word's rest, nor of the keyword, reaches the bar.
  EXPECT_EQ(cells(text, 0, c, c + 1), 0u);
  EXPECT_EQ(near(palette(theme::SCENE_ACCENT), tx() + c * cw, BY, BX + BW, BY + BH), 0u);
}

TEST_F(EditorView, EachTokenClassInItsColour) {
  open();
  load("let x = \"ab\" 42 // c\nnext", 0, SYNTAX_LANGUAGE);
  set(ED_CURSOR_LINE, 1);
  set(ED_ANCHOR_LINE, 1);
  paint(false);
  const uint32_t* pal = frame_theme()->palette;
  const struct {
    uint64_t c0, c1, cls;
  } spans[] = {{0, 3, TOKEN_KEYWORD}, {4, 5, TOKEN_PLAIN}, {8, 12, TOKEN_STRING},
               {13, 15, TOKEN_NUMBER}, {16, 20, TOKEN_COMMENT}};
  // The dark palette's text and muted text lie close, so a blend of one can come near the
  // other: each span holds more of its own colour than of any other.
  for (const auto& sp : spans) {
    const uint64_t own = cells(screen(editor2_token_colour(sp.cls, pal)), 0, sp.c0, sp.c1);
    EXPECT_GT(own, 0u) << "class " << sp.cls;
    for (const auto& other : spans)
      if (other.cls != sp.cls) {
        EXPECT_LT(cells(screen(editor2_token_colour(other.cls, pal)), 0, sp.c0, sp.c1), own)
            << "class " << other.cls << " in the cells of " << sp.cls;
      }
  }
  // Strings and numbers mixed from the text colour toward their fixed hues.
  EXPECT_EQ(editor2_token_colour(TOKEN_STRING, pal) & 0xFFFFFF,
            editor2_mix(pal[theme::SCENE_TEXT] & 0xFFFFFF, 0x3070C0, 6));
  EXPECT_EQ(editor2_token_colour(TOKEN_NUMBER, pal) & 0xFFFFFF,
            editor2_mix(pal[theme::SCENE_TEXT] & 0xFFFFFF, 0x906020, 6));
  EXPECT_EQ(editor2_token_colour(99, pal), pal[theme::SCENE_TEXT] | 0xFF000000);
}

TEST_F(EditorView, GutterTintBandAndSelectedText) {
  open();
  load("abc de\nxyz\nlast", 0, SYNTAX_LANGUAGE);
  set(ED_CURSOR_LINE, 2);
  set(ED_ANCHOR_LINE, 2);
  paint();
  const uint32_t tint = screen(uint32_t(editor2_mix(
      frame_theme()->palette[theme::SCENE_FIELD], frame_theme()->palette[theme::SCENE_SELECTION], 1)));
  EXPECT_EQ(at(BX + 1, BY + BH / 2), palette(theme::SCENE_PANEL));
  EXPECT_EQ(at(BX + gw, BY + BH / 2), palette(theme::SCENE_TRACK));
  EXPECT_EQ(at(BX + gw + 1, top(2) + 1), tint);
  EXPECT_EQ(at(BX + gw + 1 + word(ED2_COLUMNS) * cw + 1, top(2) + 1), tint);
  EXPECT_GT(near(palette(theme::SCENE_TEXT), BX, top(2), BX + gw, top(2) + lh), 0u);
  EXPECT_GT(near(palette(theme::SCENE_TEXT_SECONDARY), BX, top(0), BX + gw, top(0) + lh), 0u);

  // From (0, 4) to (1, 0): the second word and one cell for the break on line 0, none on 1.
  set(ED_ANCHOR_LINE, 0);
  set(ED_ANCHOR_COLUMN, 4);
  set(ED_CURSOR_LINE, 1);
  set(ED_CURSOR_COLUMN, 0);
  // A selected-text colour of its own: the dark palette's equals its text colour.
  uint32_t& selection_text = frame_theme()->palette[theme::SCENE_SELECTION_TEXT];
  const uint32_t kept = selection_text;
  selection_text = 0x0000FF00;
  paint();
  selection_text = kept;
  const uint32_t band = palette(theme::SCENE_SELECTION);
  EXPECT_EQ(at(tx() + 4 * cw, top(0) + 1), band);
  EXPECT_EQ(at(tx() + 7 * cw - 1, top(0) + 1), band);
  EXPECT_NE(at(tx() + 7 * cw, top(0) + 1), band);
  EXPECT_NE(at(tx() + 4 * cw - 1, top(0) + 1), band);
  EXPECT_EQ(count(band, tx(), top(1), tx() + 10 * cw, top(1) + lh), 0u);
  EXPECT_EQ(count(tint, BX, BY, BX + BW, BY + BH), 0u);
  // The selected word in the selection's text colour, the first one not.
  const uint32_t selected = screen(0x0000FF00);
  EXPECT_GT(cells(selected, 0, 4, 6), 0u);
  EXPECT_EQ(cells(selected, 0, 0, 3), 0u);
}

TEST_F(EditorView, CaretAtTheLastColumnIsDrawnOnePastItIsNot) {
  open();
  editor2_layout(0, BW, BH);
  const uint64_t c = word(ED2_COLUMNS);
  load(std::string(c + 5, 'w') + "\nx");
  const uint32_t caret = palette(theme::SCENE_ACCENT);
  const struct {
    uint64_t column;
    bool focused, caret_on, drawn;
  } cases[] = {{c, true, true, true}, {c + 1, true, true, false}, {0, true, true, true},
               {0, false, true, false}, {0, true, false, false}};
  for (const auto& k : cases) {
    set(ED_FIRST_COLUMN, 0);
    set(ED_CURSOR_LINE, 0);
    set(ED_CURSOR_COLUMN, k.column);
    set(ED_ANCHOR_LINE, 0);
    set(ED_ANCHOR_COLUMN, k.column);
    step_frame();
    paint(k.focused, k.caret_on);
    EXPECT_EQ(at(tx() + k.column * cw, top(0) + 3) == caret, k.drawn) << k.column;
  }
}

TEST_F(EditorView, StripPressesScrollAndOtherPressesPlaceTheCursor) {
  open();
  load(numbered(100));
  paint();
  const uint64_t rows = word(ED2_ROWS), strip = BX + BW - sb - 1;
  const uint64_t count = word(ED_LINE_COUNT);
  struct {
    uint64_t px, py;
    bool taken;
    uint64_t first;
  } const presses[] = {
      {strip, BY, true, 0},                         // the top
      {BX + BW - 1, BY + BH - 1, true, count - rows},  // the bottom shows the last rows
      {strip, BY + 1 + (BH - 2 - sb) / 2, true, (count - rows) / 2},
      {strip - 1, BY + 50, false, (count - rows) / 2},  // just left of it
  };
  for (const auto& p : presses) {
    EXPECT_EQ(editor2_scrollbar(0, BX, BY, BW, BH, p.px, p.py), p.taken) << p.px << "," << p.py;
    EXPECT_EQ(word(ED_FIRST_LINE), p.first) << p.px << "," << p.py;
  }
  // A press left of the strip places the cursor; with Shift the anchor stays.
  set(ED_FIRST_LINE, 0);
  editor2_click(0, BX, BY, tx() + 2 * cw + 1, top(3) + 1, false);
  EXPECT_EQ(word(ED_CURSOR_LINE), 3u);
  EXPECT_EQ(word(ED_CURSOR_COLUMN), 2u);
  EXPECT_EQ(word(ED_ANCHOR_LINE), 3u);
  editor2_click(0, BX, BY, tx() + 4 * cw + 1, top(5) + 1, true);
  EXPECT_EQ(word(ED_CURSOR_LINE), 5u);
  EXPECT_EQ(word(ED_CURSOR_COLUMN), 4u);
  EXPECT_EQ(word(ED_ANCHOR_LINE), 3u);
  EXPECT_EQ(word(ED_ANCHOR_COLUMN), 2u);
  editor2_drag(0, BX, BY, tx(), top(1) + 1);
  EXPECT_EQ(word(ED_CURSOR_LINE), 1u);
  EXPECT_EQ(word(ED_ANCHOR_LINE), 3u);
  // Far below the text: the last line, at its end.
  editor2_click(0, BX, BY, BX + BW / 2, BY + 200 * lh, false);
  EXPECT_EQ(word(ED_CURSOR_LINE), count - 1);
  // A box no taller than the bar shows line 0 on a press in the strip.
  set(ED_FIRST_LINE, 40);
  EXPECT_TRUE(editor2_scrollbar(0, BX, BY, BW, sb + 2, strip, BY + 1));
  EXPECT_EQ(word(ED_FIRST_LINE), 0u);
}

TEST_F(EditorView, ThumbsStayOnTheirTracks) {
  open();
  std::string text;
  for (int i = 0; i < 60; i++) text += std::string(80, 'w') + "\n";
  load(text);
  const uint32_t thumb = palette(theme::SCENE_TEXT_SECONDARY);
  for (uint64_t first : {0u, 30u, 500u}) {
    set(ED_FIRST_LINE, std::min<uint64_t>(first, 55));
    set(ED_FIRST_COLUMN, first);
    set(ED_CURSOR_LINE, std::min<uint64_t>(first, 55));
    paint(false);
    // The vertical thumb within its track's rows, the horizontal one within its columns.
    EXPECT_GT(count(thumb, BX + BW - sb, BY + 1, BX + BW, BY + BH - sb - 1), 0u) << first;
    EXPECT_EQ(count(thumb, BX + BW - sb, BY + BH - sb - 1, BX + BW, BY + BH), 0u) << first;
    EXPECT_GT(count(thumb, BX + gw + 1, BY + BH - sb, BX + BW - sb - 1, BY + BH), 0u) << first;
    EXPECT_EQ(count(thumb, BX + BW - sb - 1, BY + BH - sb + 1, BX + BW, BY + BH - 2), 0u) << first;
    // Nothing of the editor right of or below its box.
    EXPECT_EQ(count(thumb, BX + BW, BY, W, H), 0u);
    EXPECT_EQ(count(thumb, BX, BY + BH, W, H), 0u);
  }
}

TEST_F(EditorView, ABoxNarrowerThanItsGutterAndBarDrawsNothingBesideIt) {
  open();
  load(numbered(30) + std::string(90, 'w'));
  const uint32_t window = at(W - 1, H - 1);
  const struct {
    uint64_t w, h;
  } boxes[] = {{30, 60}, {10, 10}, {60, 20}, {1, 200}};
  for (const auto& b : boxes) {
    form_paint_frame();
    editor2_layout(0, b.w, b.h);
    editor2_paint(0, BX, BY, b.w, b.h, true, true);
    uint64_t outside = 0;
    for (uint64_t py = 0; py < H; py++)
      for (uint64_t px = 0; px < W; px++) {
        const bool in = px >= BX && px < BX + b.w && py >= BY && py < BY + b.h;
        outside += !in && at(px, py) != window;
      }
    EXPECT_EQ(outside, 0u) << b.w << " x " << b.h;
  }
}

TEST_F(EditorView, NeverLoadedEditorShowsOnlyItsFrame) {
  open();
  paint(true, true);
  EXPECT_EQ(at(BX + BW / 2, BY + BH / 2), palette(theme::SCENE_FIELD));
  EXPECT_EQ(count(palette(theme::SCENE_ACCENT), BX, BY, BX + BW, BY + BH), 0u);
  EXPECT_EQ(near(palette(theme::SCENE_TEXT_SECONDARY), BX, BY, BX + BW, BY + BH), 0u);
  editor2_key(0, 'a');
  editor2_click(0, BX, BY, BX + 100, BY + 50, false);
  EXPECT_EQ(word(ED_LINE_COUNT), 0u);
  EXPECT_EQ(word(ED_CURSOR_LINE), 0u);
}

}  // namespace
