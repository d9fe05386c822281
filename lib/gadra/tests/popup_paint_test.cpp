// The drag tooltip's and the popup menu's painters on a band the test owns: ground, frame, the
// hovered item and the texts, on the rounded look and the old square one.
#include "gadra/paint_ops.h"
#include "gadra/popup.h"
#include "painter_fixture.h"
#include "theme/metrics.h"

namespace {

using namespace gadra;
using namespace painter_test;

constexpr uint32_t MENU_BG = 0xE0F0E0;

class PopupPaint : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    theme::role_set_override(theme::ROLE_MENU_BG, MENU_BG);
    theme::role_table_rebuild();
  }
  void TearDown() override {
    theme::theme_set_aa_old(false);
    theme::metric_defaults();
    PainterTest::TearDown();
  }
  // The window resized to w x h and painted as a band pass paints a popup window.
  void paint_as(uint64_t w, uint64_t h, void (*painter)(uint64_t)) {
    win_set(window, WIN_WIDTH, w);
    win_set(window, WIN_HEIGHT, h);
    picture.fill(bridge_test::WHITE);
    picture.lay_whole();
    painter(window);
  }
};

TEST_F(PopupPaint, MenuHighlightsTheHoveredItemInsideItsFrame) {
  struct look_case {
    const char* what;
    bool aa_old;
    uint32_t corner_in;  // the pixel one in from the top-left corner
  } cases[] = {
      {"rounded", false, ACCENT},
      {"old square look", true, MENU_BG},
  };
  const char* items = "Open\nRename\nDelete";
  const uint64_t pitch = wpaint_row_height() + 2;
  for (const look_case& c : cases) {
    SCOPED_TRACE(c.what);
    theme::theme_set_aa_old(c.aa_old);
    theme::metric_set_capped(theme::METRIC_RADIUS_WINDOW, 8);
    win_set(window, WIN_LIB_TYPE, WTYPE_MENU);
    win_set(window, WIN_MENU_ITEMS, reinterpret_cast<uint64_t>(items));
    win_set(window, WIN_MENU_COUNT, 4);  // one more than there are lines: skipped
    win_set(window, WIN_MENU_HOVER, 2);
    paint_as(160, 3 * pitch + 4, popup_paint_menu);
    EXPECT_EQ(picture.rgb(0, 30), ACCENT);
    EXPECT_EQ(picture.rgb(159, 30), ACCENT);
    EXPECT_EQ(picture.rgb(1, 1), c.corner_in);
    EXPECT_EQ(picture.rgb(4, 2 + pitch / 2), MENU_BG);
    // The second item: select-bg from x 1 across, its text in the selected-text colour.
    const uint64_t y1 = 2 + pitch;
    EXPECT_EQ(picture.rgb(80, y1 + 1), SELECT_BG);
    EXPECT_EQ(picture.rgb(3, y1 + pitch / 2), SELECT_BG);
    EXPECT_GT(ink(SELECT_TEXT, 8, y1, 160, y1 + pitch), 0u);
    EXPECT_EQ(ink(WINDOW_TEXT, 8, y1, 160, y1 + pitch), 0u);
    EXPECT_GT(ink(WINDOW_TEXT, 8, 2, 160, 2 + pitch), 0u);
    EXPECT_GT(ink(WINDOW_TEXT, 8, 2 + 2 * pitch, 160, 2 + 3 * pitch), 0u);
    EXPECT_EQ(count(SELECT_BG, 0, 2, 160, 2 + pitch), 0u);
    EXPECT_EQ(count(WINDOW_TEXT, 0, 0, 7, 3 * pitch + 4), 0u);  // texts start at x 8
  }
}

TEST_F(PopupPaint, TinyMenuIsPlainGround) {
  win_set(window, WIN_LIB_TYPE, WTYPE_MENU);
  win_set(window, WIN_MENU_COUNT, 0);
  paint_as(2, 40, popup_paint_menu);
  EXPECT_EQ(count(MENU_BG, 0, 0, 2, 40), 80u);
}

TEST_F(PopupPaint, TooltipShowsItsTextInAnAccentOutline) {
  popup_show_tooltip("Report.txt", 100, 100);
  const uint64_t tip = popup_tooltip_window();
  ASSERT_FALSE(win_is_none(tip));
  const uint64_t w = win_get(tip, WIN_WIDTH), h = win_get(tip, WIN_HEIGHT);
  picture.fill(bridge_test::WHITE);
  picture.lay_whole();
  popup_paint_tooltip(tip);
  EXPECT_EQ(picture.rgb(0, 0), ACCENT);
  EXPECT_EQ(picture.rgb(w - 1, h / 2), ACCENT);
  EXPECT_EQ(picture.rgb(w / 2, h - 1), ACCENT);
  EXPECT_EQ(picture.rgb(5, h / 2), MENU_BG);
  EXPECT_EQ(picture.rgb(w, h / 2), bridge_test::RGB);  // nothing past the window
  EXPECT_GT(ink(WINDOW_TEXT, 10, 1, w - 10, h - 1), 0u);
  EXPECT_EQ(ink(WINDOW_TEXT, 1, 1, 9, h - 1), 0u);
  // The ink sits in the middle rows: the baseline is centred.
  uint64_t top = h, bottom = 0;
  for (uint64_t y = 1; y + 1 < h; ++y)
    if (ink(WINDOW_TEXT, 10, y, w - 10, y + 1) > 0) top = std::min(top, y), bottom = y;
  EXPECT_LE(top >= h - 1 - bottom ? top - (h - 1 - bottom) : (h - 1 - bottom) - top, 5u);
  popup_close_tooltip();
}

}  // namespace
