// The text area through the emulated host: its keys (line breaks, moves between lines by byte
// column, Home and End, the line editor across line breaks, the full text) with the scrolling that
// keeps the caret in sight, presses mapped to lines and character starts, the preset's cut, the
// node link that each build makes again, and the step handing it keys and presses.
#include <string>
#include <vector>

#include "gadra/keys.h"
#include "step_fixture.h"
#include "tarn/form/form_line_edit.h"
#include "tarn/form/form_textarea.h"
#include "tarn/scene/scenepaint_field.h"

namespace {

using form_test::StepHost;
using namespace tarn;

constexpr uint64_t AREA_ID = 20;
constexpr uint64_t AREA_W = 300, AREA_H = 100;
// One character in two bytes, so a caret or a cut that lands between them shows up as a wrong
// offset.
const std::string E_ACUTE = "\xC3\xA9";

// The build callback reads with_area each time it runs, so a test flips the flag and calls
// form_rebuild() to take the area out of the form or put it back. The callback has to be in place
// before start().
class TextArea : public StepHost {
 protected:
  void SetUp() override {
    StepHost::SetUp();
    form_select_all_clear();
    build.fn = [this] {
      if (with_area) form_add_textarea(form_content_root(), AREA_ID, AREA_W, AREA_H);
      form_add_field(form_content_root(), form_test::FIELD_ID, 200, nullptr);
    };
    start();
  }

  // The text with the caret and the first visible line where a case starts.
  static void preset(const std::string& text, uint64_t caret, uint64_t first_line = 0) {
    // The text goes in first, because setting it puts the caret and the first visible line back to
    // 0. Both are then written straight into the context, so a case must pass a caret that lies
    // within its text.
    form_textarea_set_text(text.c_str());
    form_ctx().textarea.caret = caret;
    form_ctx().textarea.first_line = first_line;
  }
  static std::string text() { return form_textarea_text(); }
  static uint64_t caret() { return form_ctx().textarea.caret; }
  static uint64_t first_line() { return form_ctx().textarea.first_line; }
  static uint64_t area_node() { return form_ctx().textarea.node; }

  bool with_area = true;
};

struct key_case {
  const char* what;
  std::string text;
  uint64_t caret, first_line;
  std::vector<uint64_t> keys;
  uint64_t height;  // pixels the keys scroll for
  std::string expect_text;
  uint64_t expect_caret, expect_first_line;
};

TEST_F(TextArea, KeysEditMoveAndKeepTheCaretInSight) {
  using namespace gadra;
  const std::string full(FORM_TEXTAREA_CAP, 'a'), one_short(FORM_TEXTAREA_CAP - 1, 'a');
  const std::string eight = "0\n1\n2\n3\n4\n5\n6\n7";
  const key_case cases[] = {
      {"empty stays one line", "", 0, 0, {KEY_END}, AREA_H, "", 0, 0},
      {"Enter breaks the line", "", 0, 0, {KEY_ENTER}, AREA_H, "\n", 1, 0},
      {"Enter in the middle", "abcd", 2, 0, {KEY_ENTER}, AREA_H, "ab\ncd", 3, 0},
      {"Down from column 7 onto 3 bytes: its end", "abcdefghij\nxyz", 7, 0, {KEY_DOWN}, AREA_H,
       "abcdefghij\nxyz", 14, 0},
      {"then Up keeps column 3", "abcdefghij\nxyz", 7, 0, {KEY_DOWN, KEY_UP}, AREA_H,
       "abcdefghij\nxyz", 3, 0},
      {"Down onto byte 5 inside e-acute: its first byte", "0123456789\nabcd" + E_ACUTE + "x", 5,
       0, {KEY_DOWN}, AREA_H, "0123456789\nabcd" + E_ACUTE + "x", 15, 0},
      {"Up on the first line and Down on the last stay", "ab\ncd", 1, 0, {KEY_UP}, AREA_H,
       "ab\ncd", 1, 0},
      {"Down on the last line stays", "ab\ncd", 4, 0, {KEY_DOWN}, AREA_H, "ab\ncd", 4, 0},
      {"Home and End of a middle line", "ab\ncdef\ngh", 5, 0, {KEY_HOME}, AREA_H, "ab\ncdef\ngh",
       3, 0},
      {"End", "ab\ncdef\ngh", 4, 0, {KEY_END}, AREA_H, "ab\ncdef\ngh", 7, 0},
      {"h 100 and the caret to line 6: first visible line 3", eight, 10, 0, {KEY_DOWN}, 100,
       eight, 12, 3},
      {"Up above the first visible line scrolls to it", eight, 6, 3, {KEY_UP}, 100, eight, 4, 2},
      {"a low node shows one line", eight, 0, 0, {KEY_DOWN}, 30, eight, 2, 1},
      {"Backspace at a line start joins the lines", "ab\ncd", 3, 0, {KEY_BACKSPACE}, AREA_H,
       "abcd", 2, 0},
      {"Right steps over the line break", "ab\ncd", 2, 0, {KEY_RIGHT}, AREA_H, "ab\ncd", 3, 0},
      {"typed bytes go in at the caret", "ab\ncd", 3, 0, {'x', 'y'}, AREA_H, "ab\nxycd", 5, 0},
      {"4,095 bytes and Enter: ignored", full, 10, 0, {KEY_ENTER}, AREA_H, full, 10, 0},
      {"4,094 bytes take one more line", one_short, 10, 0, {KEY_ENTER}, AREA_H,
       one_short.substr(0, 10) + "\n" + one_short.substr(10), 11, 0},
      {"a full text takes no character", full, 0, 0, {'x'}, AREA_H, full, 0, 0},
      {"select all then a character replaces every line", "ab\ncd", 1, 0, {KEY_CTRL_A, 'x'},
       AREA_H, "x", 1, 0},
      {"select all then Home ends it: the text stays", "ab\ncd", 1, 0, {KEY_CTRL_A, KEY_HOME, 'x'},
       AREA_H, "ab\nxcd", 4, 0},
      {"select all then Enter ends it", "ab", 0, 0, {KEY_CTRL_A, KEY_ENTER, 'x'}, AREA_H,
       "ab\nx", 4, 0},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.what);
    preset(c.text, c.caret, c.first_line);
    // The keys go straight to the text area without a step, so the height is the case's own. That
    // is how a 30 pixel view is tried while the node in the form stays 100 high.
    for (const uint64_t k : c.keys) form_textarea_key(k, c.height);
    EXPECT_EQ(text(), c.expect_text);
    EXPECT_EQ(caret(), c.expect_caret);
    EXPECT_EQ(first_line(), c.expect_first_line);
  }
}

TEST_F(TextArea, LineQueries) {
  // Seven bytes in three lines, the middle one empty: the lines start at bytes 0, 3 and 4, and
  // caret 5 is on the last.
  preset("ab\n\ncde", 5);
  EXPECT_EQ(form_textarea_line_count(), 3u);
  EXPECT_EQ(form_textarea_line_start(1), 3u);
  EXPECT_EQ(form_textarea_line_start(2), 4u);
  // Past the last line: the end of the text.
  EXPECT_EQ(form_textarea_line_start(7), 7u);
  // The argument is the byte a line starts at, not the line's number: byte 4 starts "cde", and
  // byte 3 is the empty line.
  EXPECT_EQ(form_textarea_line_length(4), 3u);
  EXPECT_EQ(form_textarea_line_length(3), 0u);
  EXPECT_EQ(form_textarea_caret_line(), 2u);
  EXPECT_EQ(form_textarea_visible_lines(100), 4u);
  EXPECT_EQ(form_textarea_visible_lines(33), 1u);
  EXPECT_EQ(form_textarea_visible_lines(34), 1u);
  EXPECT_EQ(form_textarea_visible_lines(56), 2u);
}

struct press_case {
  const char* what;
  uint64_t first_line;
  int64_t dx, dy;  // from the node's corner; a negative dy from its bottom
  uint64_t expect_caret;
};

TEST_F(TextArea, PressPlacesTheCaretOnTheLineAndCharacterUnderIt) {
  // Two lines in a node of room for four.
  const std::string two = "first\nsecond";
  const uint64_t node = area_node();
  ASSERT_FALSE(form_is_none(node));
  const uint64_t x = form_node_x(node), y = form_node_y(node), h = form_node_h(node);
  const uint64_t w = form_node_w(node);
  // A dy of 6 + 22 + 5 is the top inset, one whole line and 5 pixels into the second. "second"
  // starts at byte 6 and ends at 12, so the last case, with the second line scrolled to the top,
  // must add the first visible line to the row pressed.
  const press_case cases[] = {
      {"left of the text: the line start", 0, 1, 6 + 22 + 5, 6},
      {"right of the text: the line end", 0, AREA_W - 2, 6 + 5, 5},
      {"in the top inset: the first visible line", 0, AREA_W - 2, 2, 5},
      {"below the last line: the last line", 0, 1, -2, 6},
      {"row 0 with the second line first", 1, AREA_W - 2, 6 + 5, 12},
  };
  for (const press_case& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects caret 3, so a press that did nothing would fail.
    preset(two, 3, c.first_line);
    // The coordinates are unsigned, so a negative dy is negated before the cast and subtracted
    // from the bottom edge: -2 becomes y + h - 2.
    const uint64_t py =
        c.dy < 0 ? y + h - static_cast<uint64_t>(-c.dy) : y + static_cast<uint64_t>(c.dy);
    form_textarea_click(x + static_cast<uint64_t>(c.dx), py);
    EXPECT_EQ(caret(), c.expect_caret);
  }
  // Outside the box, on either side of its edges, nothing moves.
  for (const auto& [px, py] : {std::pair{x - 1, y + 10}, std::pair{x + 10, y + h},
                               std::pair{x + w, y + 10}, std::pair{x + 10, y - 1}}) {
    // The points lie just outside each edge. The left and top edges belong to the box, while x + w
    // and y + h are already past it.
    preset(two, 3);
    form_textarea_click(px, py);
    EXPECT_EQ(caret(), 3u) << px << ", " << py;
  }
}

TEST_F(TextArea, PressEndsSelectAll) {
  preset("ab\ncd", 0);
  form_textarea_key(gadra::KEY_CTRL_A, AREA_H);
  const uint64_t node = area_node();
  // The press lands at the start of the second line, byte 3. Were the selection still active, the
  // x typed next would replace the whole text instead of going in there.
  form_textarea_click(form_node_x(node) + 1, form_node_y(node) + 6 + 22 + 5);
  form_textarea_key('x', AREA_H);
  EXPECT_EQ(text(), "ab\nxcd");
  EXPECT_FALSE(form_select_all_active());
}

TEST_F(TextArea, PressFindsTheNearestCharacterStart) {
  const std::string line = "a" + E_ACUTE + "bc";
  preset(line, 0);
  const uint64_t node = area_node();
  const scene_node* n = scene_node_of(form_tree(), node);
  scenepaint_ctx* ctx = frame_painter();
  scene_node ln;
  // A stand-alone node with the area's left edge and width, measured with the field painter's own
  // functions, so the expected positions follow the font in use and no glyph width is written down
  // here. Only horizontal positions are taken from it.
  node_init(&ln, NODE_TEXT_FIELD);
  node_set_rect(&ln, node_x(n), node_y(n), node_w(n), 22);
  field_measure_ctx m;
  scenepaint_field_measure_ctx(&m, ctx, &ln);
  // Width in pixels of the first k bytes. The e-acute fills bytes 1 and 2, so it reaches from
  // width(1) to width(3), and k = 2 would cut it in half.
  const auto width = [&](uint64_t k) {
    return scenepaint_field_measure(&m, reinterpret_cast<const uint8_t*>(line.data()), k,
                                    &scenepaint_field_measure_cell);
  };
  const double tx = scenepaint_text_x(ctx, &ln);
  const uint64_t y = form_node_y(node) + 10;
  // Just right of the e-acute's middle: after it, never between its two bytes.
  const double past_middle = tx + (width(1) + width(3)) / 2 + 1.5;
  // The cast drops the fraction, less than one pixel, so the 1.5 added above still leaves the
  // press at least half a pixel right of the middle.
  form_textarea_click(static_cast<uint64_t>(past_middle), y);
  EXPECT_EQ(caret(), 3u);
  // Just left of it: before it.
  const double before_middle = tx + (width(1) + width(3)) / 2 - 2;
  form_textarea_click(static_cast<uint64_t>(before_middle), y);
  EXPECT_EQ(caret(), 1u);
}

TEST_F(TextArea, PresetIsCutToAWholeCharacterAndStartsAtTheTop) {
  // With the e-acute the text is one byte over the cap. Cutting at the cap would keep the first
  // byte of the character alone, so the whole character goes and the cap is missed by one.
  const std::string cut(FORM_TEXTAREA_CAP - 1, 'a');
  preset("x", 1, 0);
  form_textarea_set_text((cut + E_ACUTE).c_str());
  EXPECT_EQ(text(), cut);
  EXPECT_EQ(caret(), 0u);
  EXPECT_EQ(first_line(), 0u);
}

TEST_F(TextArea, EachBuildLinksTheNodeAgainAndTheTextStays) {
  preset("kept\ntext", 2);
  with_area = false;
  // The text and the caret live in the form's context and not in the node, so a build without the
  // area clears the link and nothing else.
  form_rebuild();
  EXPECT_TRUE(form_is_none(area_node()));
  // Without a node a press does nothing.
  form_textarea_click(20, 20);
  EXPECT_EQ(caret(), 2u);
  with_area = true;
  form_rebuild();
  EXPECT_FALSE(form_is_none(area_node()));
  EXPECT_EQ(form_find_node(AREA_ID), area_node());
  EXPECT_EQ(text(), "kept\ntext");
  EXPECT_EQ(caret(), 2u);
}

TEST_F(TextArea, StepHandsItKeysAndPressesButNotTab) {
  preset("", 0);
  const uint64_t node = area_node();
  const uint64_t x = form_node_x(node), y = form_node_y(node);
  press(x + 5, y + 10);
  release(x + 5, y + 10);
  EXPECT_EQ(form_step(), 0u);
  ASSERT_EQ(form_focused_id(), AREA_ID);
  keys("ab");
  key(gadra::KEY_ENTER);
  keys("c");
  // Enter makes a line and activates nothing.
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(text(), "ab\nc");
  EXPECT_EQ(caret(), 4u);
  EXPECT_EQ(form_ctx().fields.caret_visible, 1);
  // The caret is at the end of "ab\nc", column 1 of the second line, so Up takes it to byte 1.
  key(gadra::KEY_UP);
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(caret(), 1u);
  // Tab moves the focus on instead of being typed.
  key(gadra::KEY_TAB);
  form_step();
  EXPECT_NE(form_focused_id(), AREA_ID);
  EXPECT_EQ(text(), "ab\nc");
  // A press on the second line's start from outside the focus.
  press(x + 1, y + 6 + 22 + 5);
  release(x + 1, y + 6 + 22 + 5);
  // A single step both moves the focus back and places the caret, from byte 1 to byte 3 where the
  // second line starts.
  form_step();
  EXPECT_EQ(caret(), 3u);
}

}  // namespace
