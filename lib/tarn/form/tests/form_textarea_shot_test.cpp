// The text area through the real host at UI scale 1 and 2, checked at chosen pixels of the
// screenshot: the input background inside, the accent outline while focused and the border
// without the focus, the visible lines only, and the caret bar at the line's text start plus the
// measured width of the bytes before it, also on a line longer than the part that is drawn.
#include <cmath>
#include <string>

#include "shot_fixture.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_textarea.h"
#include "tarn/scene/scenepaint_field.h"

namespace {

using form_test::on_screen;
using form_test::ShotHost;
using namespace tarn;

constexpr uint64_t AREA_ID = 30, FIELD_ID = 31;
constexpr uint64_t W = 300, H = 200;
constexpr uint64_t AREA_W = 240, AREA_H = 100;  // room for four lines
// The caret at the end of the second line, after a space away from the glyphs' ink; five lines,
// so the fifth is out of sight.
constexpr char TEXT[] = "first line\nsecond \nthird\nfourth\nfifth";
constexpr uint64_t CARET = 18;

class TextAreaShot : public ShotHost {
 protected:
  // The one-off node a line k of the area is measured in.
  static scene_node line_node(uint64_t area, uint64_t k, uint64_t s) {
    scene_node n;
    node_init(&n, NODE_TEXT_FIELD);
    node_set_rect(&n, static_cast<double>(form_node_x(area)),
                  static_cast<double>(form_node_y(area) + 6 * s + k * 22 * s),
                  static_cast<double>(form_node_w(area)), static_cast<double>(22 * s));
    return n;
  }
};

TEST_F(TextAreaShot, BoxLinesAndCaretAtBothScales) {
  for (const uint64_t s : {1u, 2u}) {
    SCOPED_TRACE(s);
    TearDown();
    SetUp();
    form_fields_forget_for_tests();
    host::display_set_scale(s);
    build.fn = [] {
      form_add_textarea(form_content_root(), AREA_ID, AREA_W, AREA_H);
      form_add_field(form_content_root(), FIELD_ID, 200, nullptr);
    };
    open_app(W * s, H * s);
    step_frame();
    form_textarea_set_text(TEXT);
    form_ctx().textarea.caret = CARET;
    form_focus_id(AREA_ID);
    form_paint_frame();
    img = host_test::read_png(shot("focused_scale" + std::to_string(s) + ".png"));
    expect_window_shows_back(img, "scale " + std::to_string(s));

    const uint64_t area = form_find_node(AREA_ID);
    const uint64_t x = form_node_x(area), y = form_node_y(area);
    const uint64_t w = form_node_w(area), h = form_node_h(area);
    ASSERT_EQ(h, AREA_H * s);
    const uint32_t field = on_screen(theme::SCENE_FIELD), text = on_screen(theme::SCENE_TEXT);
    // Inside, right of every line: the input background; the outline's middles in the accent.
    EXPECT_EQ(px(x + w - 20 * s, y + h / 2), field);
    EXPECT_EQ(px(x + w / 2, y), on_screen(theme::SCENE_ACCENT));
    EXPECT_EQ(px(x, y + h / 2), on_screen(theme::SCENE_ACCENT));
    EXPECT_EQ(px(x + w / 2, y + h - 1), on_screen(theme::SCENE_ACCENT));
    // Text on the first four lines, none in the bottom inset where a fifth would start.
    for (uint64_t k = 0; k < 4; k++)
      EXPECT_GT(count(x + 4 * s, y + 6 * s + k * 22 * s, 80 * s, 22 * s, text), 0u) << k;
    EXPECT_EQ(count(x + 2 * s, y + 6 * s + 88 * s, w - 4 * s, 6 * s - 1, text), 0u);

    // The caret: one column in the text colour over the second line's box.
    const scene_node second = line_node(area, 1, s);
    const form_test::caret_place caret = form_test::caret_after(&second, "second ");
    EXPECT_EQ(px(caret.column, caret.mid), text) << "caret column " << caret.column;
    EXPECT_EQ(px(caret.column, caret.top), text);
    EXPECT_EQ(px(caret.column - 1, caret.mid), field);
    EXPECT_EQ(px(caret.column + 1, caret.mid), field);

    // Without the focus: the border and no caret.
    form_focus_id(FIELD_ID);
    form_paint_frame();
    img = host_test::read_png(shot("unfocused_scale" + std::to_string(s) + ".png"));
    EXPECT_EQ(px(x + w / 2, y), on_screen(theme::SCENE_BORDER));
    EXPECT_EQ(px(caret.column, caret.mid), field);
  }
}

struct long_line_case {
  const char* what;
  std::string line;
  uint64_t caret;
  uint64_t drawn;  // bytes the caret stands after
};

// A line longer than the part that is drawn: the caret past that part stands at its end, and the
// part ends on a whole character.
TEST_F(TextAreaShot, CaretPastTheDrawnPartOfALongLineStandsAtItsEnd) {
  const std::string e_acute = "\xC3\xA9";
  const long_line_case cases[] = {
      {"byte 400 of a 500-byte line", std::string(500, '.'), 400, FORM_TEXTAREA_LINE_MAX},
      {"the cut through an e-acute", std::string(317, '.') + e_acute + std::string(181, '.'), 400,
       317},
  };
  // Wide enough for the whole drawn part of a line of dots.
  const uint64_t wide = 2500;
  host::display_set_scale(1);
  screen(wide + 40, 200);
  font("sans.ttf");
  frame_set_double_buffer(true);
  build.fn = [] { form_add_textarea(form_content_root(), AREA_ID, wide - 20, AREA_H); };
  ASSERT_TRUE(form_open_window(10, 10, wide, 160, "Long", form_test::LAUNCHER, &build));
  step_frame();
  form_focus_id(AREA_ID);
  for (const long_line_case& c : cases) {
    SCOPED_TRACE(c.what);
    form_textarea_set_text(c.line.c_str());
    form_ctx().textarea.caret = c.caret;
    form_paint_frame();
    img = host_test::read_png(shot("long.png"));
    const uint64_t area = form_find_node(AREA_ID);
    const scene_node first = line_node(area, 0, 1);
    const std::string drawn = c.line.substr(0, c.drawn), before = c.line.substr(0, c.caret);
    const form_test::caret_place at = form_test::caret_after(&first, drawn.c_str());
    const form_test::caret_place past = form_test::caret_after(&first, before.c_str());
    ASSERT_LT(past.column, wide - 30);
    // Above the dots, the bar is all there is in the line box.
    EXPECT_EQ(px(at.column, at.top), on_screen(theme::SCENE_TEXT)) << "column " << at.column;
    EXPECT_EQ(px(past.column, past.top), on_screen(theme::SCENE_FIELD));
  }
}

}  // namespace
