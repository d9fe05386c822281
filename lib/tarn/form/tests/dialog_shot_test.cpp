// A two-button dialog through the real host at UI scale 1 and 2, the focus on its second button:
// the card's body, the window background beyond its shadow, the accent first button without a
// ring, the focused second button and the two lines, checked at chosen pixels of a screenshot.
#include <string>

#include "dialog_fixture.h"

namespace {

using form_test::DialogHost;
using form_test::on_screen;
using namespace tarn;

class DialogShot : public DialogHost {
 protected:
  uint32_t px(uint64_t x, uint64_t y) const {
    const host::host_window& w = host_window();
    return img.at(static_cast<uint64_t>(w.x) + x, static_cast<uint64_t>(w.y) + y);
  }
  // Pixels of the box that differ from that palette word.
  uint64_t inked(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t word) const {
    uint64_t n = 0;
    for (uint64_t py = y; py < y + h; py++)
      for (uint64_t qx = x; qx < x + w; qx++) n += px(qx, py) != on_screen(word);
    return n;
  }
  host_test::image img;
};

TEST_F(DialogShot, TwoButtonsWithTheFocusOnTheSecondAtBothScales) {
  for (const uint64_t s : {1u, 2u}) {
    SCOPED_TRACE(s);
    reopen(400 * s, 260 * s, s);
    ASSERT_EQ(form_ctx().ui_scale, s);
    dialog_show_message("Shut down", "Shut down the computer now?", "Shut down", "Cancel");
    dialog_focus_button(1);
    form_paint_frame();
    img = host_test::read_png(shot("scale" + std::to_string(s) + ".png"));
    expect_window_shows_back(img, "scale " + std::to_string(s));

    const uint64_t x = dialog_x(), y = dialog_y(), w = dialog_width(), h = dialog_height();
    ASSERT_EQ(w, 320 * s);
    const uint64_t row_mid = dialog_button_row_y() + 18 * s;
    const uint64_t b0 = dialog_button_x(0), b1 = dialog_button_x(1);
    EXPECT_EQ(px(x + 6 * s, y + h / 2), on_screen(theme::SCENE_RAISED));
    EXPECT_EQ(px(x - 20 * s, y + h / 2), on_screen(theme::SCENE_WINDOW));
    EXPECT_EQ(px(x + w / 2, y + h + 12 * s), on_screen(theme::SCENE_WINDOW));
    EXPECT_EQ(px(x + w / 2, y - 12 * s), on_screen(theme::SCENE_WINDOW));
    // The accent button, with no ring beside it: the focus is on the other one.
    EXPECT_EQ(px(b0 + 6 * s, row_mid), on_screen(theme::SCENE_ACCENT));
    EXPECT_EQ(px(b0 - 2, row_mid), on_screen(theme::SCENE_RAISED));
    EXPECT_GT(inked(b0, dialog_button_row_y(), dialog_button_width(), 36 * s, theme::SCENE_ACCENT),
              0u);
    // The focused plain button: its face inside an accent edge.
    EXPECT_EQ(px(b1 + 1, row_mid), on_screen(theme::SCENE_ACCENT));
    EXPECT_EQ(px(b1 + 6 * s, row_mid), on_screen(theme::SCENE_FACE));
    // Title and text lines drawn, nothing of them left of their inset.
    EXPECT_GT(inked(x + 16 * s, y + 12 * s, w - 32 * s, 24 * s, theme::SCENE_RAISED), 0u);
    EXPECT_GT(inked(x + 16 * s, y + 48 * s, w - 32 * s, 24 * s, theme::SCENE_RAISED), 0u);
    EXPECT_EQ(inked(x + 2 * s, y + 12 * s, 12 * s, 60 * s, theme::SCENE_RAISED), 0u);
  }
}

}  // namespace
