// Fields through the real host at UI scale 1 and 2, checked at chosen pixels of the screenshot:
// an empty field showing its placeholder in the muted text colour, and a focused field whose
// caret bar stands at the text's start plus the measured width of the text before the caret.
#include <cmath>
#include <string>

#include "shot_fixture.h"
#include "tarn/form/form_field_paint.h"
#include "tarn/form/form_fields.h"
#include "tarn/scene/scenepaint_field.h"

namespace {

using form_test::on_screen;
using form_test::ShotHost;
using namespace tarn;

constexpr uint64_t W = 300, H = 140;
constexpr uint64_t EMPTY_ID = 60, TYPED_ID = 61;
// The caret after the space, away from the glyphs' ink.
constexpr char TYPED[] = "ab ";

class FieldShot : public ShotHost {};

TEST_F(FieldShot, PlaceholderAndCaretAtBothScales) {
  for (const uint64_t s : {1u, 2u}) {
    SCOPED_TRACE(s);
    TearDown();
    SetUp();
    form_fields_forget_for_tests();
    host::display_set_scale(s);
    build.fn = [] {
      form_add_field(form_content_root(), EMPTY_ID, 240, nullptr);
      form_field_set_placeholder(EMPTY_ID, "Search");
      form_add_field(form_content_root(), TYPED_ID, 240, TYPED);
    };
    open_app(W * s, H * s);
    step_frame();
    form_focus_id(TYPED_ID);
    form_paint_frame();
    img = host_test::read_png(shot("scale" + std::to_string(s) + ".png"));
    expect_window_shows_back(img, "scale " + std::to_string(s));

    // The placeholder, in its inset line, in the muted colour.
    const uint64_t empty = form_find_node(EMPTY_ID);
    const uint64_t ex = form_node_x(empty), ey = form_node_y(empty), eh = form_node_h(empty);
    EXPECT_EQ(eh, 36 * s);
    const uint32_t muted = on_screen(theme::SCENE_TEXT_SECONDARY);
    EXPECT_GT(count(ex + 14 * s, ey + 6 * s, 60 * s, 24 * s, muted), 0u);

    // The caret: one pixel column in the text colour at the measured x, over the line box.
    const uint64_t typed = form_find_node(TYPED_ID);
    const scene_node* n = scene_node_of(form_tree(), typed);
    ASSERT_TRUE(node_is_focused(n));
    const form_test::caret_place caret = form_test::caret_after(n, TYPED);
    const uint64_t column = caret.column, mid = caret.mid, top = caret.top;
    const uint32_t field = px(column + 4 * s, mid);
    EXPECT_EQ(px(column, mid), on_screen(theme::SCENE_TEXT)) << "caret column " << column;
    EXPECT_EQ(px(column, top), on_screen(theme::SCENE_TEXT));
    EXPECT_EQ(px(column - 1, mid), field);
    EXPECT_EQ(px(column + 1, mid), field);
    // Nothing of the caret in the field without the focus.
    const scene_node* empty_node = scene_node_of(form_tree(), empty);
    const uint64_t empty_tx = static_cast<uint64_t>(scenepaint_text_x(frame_painter(), empty_node));
    EXPECT_EQ(count(empty_tx - 2 * s, ey + 8 * s, 3 * s, 20 * s, on_screen(theme::SCENE_TEXT)), 0u);
  }
}

TEST_F(FieldShot, DetachedFieldShowsTheWholeTextSelectedOrItsCaret) {
  open_app(W, H);
  step_frame();
  char text[] = "hello";
  const double x = 20, y = 90, w = 200, h = 36;
  // Selected whole: the toolkit's band behind the text.
  frame_draw_field(x, y, w, h, text, 255, 5, true, false, false, 1, true);
  frame_present();
  img = host_test::read_png(shot("selected.png"));
  EXPECT_GT(count(20, 90, 100, 36, on_screen(theme::SCENE_SELECTION)), 0u);
  // Not selected, caret at 0, focused: the bar at the text's start.
  frame_draw_field(x, y, w, h, text, 255, 0, true, false, false, 1, false);
  frame_present();
  img = host_test::read_png(shot("caret.png"));
  EXPECT_EQ(count(20, 90, 100, 36, on_screen(theme::SCENE_SELECTION)), 0u);
  scene_node probe;
  node_init(&probe, NODE_TEXT_FIELD);
  node_set_rect(&probe, x, y, w, h);
  double top = 0, height = 0;
  scenepaint_text_baseline(frame_painter(), &probe, top, height);
  const auto column =
      static_cast<uint64_t>(std::lround(scenepaint_text_x(frame_painter(), &probe)));
  EXPECT_EQ(px(column, static_cast<uint64_t>(top + height / 2)), on_screen(theme::SCENE_TEXT));
}

}  // namespace
