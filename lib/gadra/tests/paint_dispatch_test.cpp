// The band painters under everything a window shows: the background colour by library window
// type, and the per-kind dispatch with its drop-target ring, drawn into a band the test owns.
#include "bridge_fixture.h"
#include "gadra/events.h"
#include "gadra/paint.h"
#include "theme/roles.h"

namespace {

using namespace gadra;
using bridge_test::window_picture;

// Paints into a small band picture and reads single pixels back to tell which painter ran. The
// overridden roles and the canvas have distinct colours and WHITE is what an untouched pixel
// reads, so one pixel tells its source. Window rows are filled in by hand rather than opened on
// the host. Colours and drop target are shared state, set before painting and put back in
// TearDown.
constexpr uint32_t WINDOW_BG = 0x101010, MENU_BG = 0x202020, DIALOG_BG = 0x303030;
constexpr uint32_t ACCENT = 0xCC0000, CANVAS = 0x00AA00, WHITE = bridge_test::RGB;

class PaintDispatch : public bridge_test::BridgeHost {
 protected:
  void SetUp() override {
    BridgeHost::SetUp();
    set_colours();
    wevent_set_drop_target_for_tests(WIDGET_NONE);
  }
  void TearDown() override {
    // The drop target and the role overrides would outlive the test, so both are undone before the
    // base fixture goes down.
    wevent_set_drop_target_for_tests(WIDGET_NONE);
    theme::role_clear_overrides();
    BridgeHost::TearDown();
  }

  // Again after every forget_all, which resets the theme too.
  static void set_colours() {
    theme::role_set_override(theme::ROLE_WINDOW_BG, WINDOW_BG);
    theme::role_set_override(theme::ROLE_MENU_BG, MENU_BG);
    theme::role_set_override(theme::ROLE_DIALOG_BG, DIALOG_BG);
    theme::role_set_override(theme::ROLE_ACCENT, ACCENT);
    // Rebuilt last, once all four overrides are in.
    theme::role_table_rebuild();
  }

  static uint64_t fake_window(uint64_t type) {
    const uint64_t window = win_take_row();
    // Made from the row number, so that two rows do not share a handle.
    win_set(window, WIN_HANDLE, 0x1000 + window);
    win_set(window, WIN_WIDTH, 64);
    win_set(window, WIN_HEIGHT, 32);
    win_set(window, WIN_LIB_TYPE, type);
    return window;
  }
};

TEST_F(PaintDispatch, WindowBackgroundByLibraryType) {
  struct bg_case {
    uint64_t type;
    uint32_t colour;
  };
  // Types 4 and 9 are plain numbers: 4 shares the menu colour, 9 falls back to the window colour.
  const bg_case cases[] = {{WTYPE_NORMAL, WINDOW_BG}, {WTYPE_MENU, MENU_BG}, {WTYPE_DIALOG, DIALOG_BG},
                           {WTYPE_TOOLTIP, MENU_BG},  {4, MENU_BG},          {9, WINDOW_BG}};
  for (const bg_case& c : cases) {
    SCOPED_TRACE(c.type);
    window_picture picture(64, 32);
    picture.lay_whole();
    wpaint_window_bg(fake_window(c.type), 2, 3, 10, 5);
    EXPECT_EQ(picture.rgb(2, 3), c.colour);
    // 10 x 5 from (2, 3) covers columns 2 to 11 and rows 3 to 7, so (11, 7) is the last painted
    // pixel and the next two checks lie just outside.
    EXPECT_EQ(picture.rgb(11, 7), c.colour);
    EXPECT_EQ(picture.rgb(12, 3), WHITE);
    EXPECT_EQ(picture.rgb(2, 8), WHITE);
  }
}

// A 20 x 12 widget at (10, 8): its middle shows whether its kind painted, its left column
// whether the ring did.
TEST_F(PaintDispatch, ByKindThenTheDropTargetRing) {
  struct dispatch_case {
    const char* what;
    uint64_t kind, flags;
    bool drop_target;
    uint32_t middle, edge;
  };
  const dispatch_case cases[] = {
      {"a canvas copies its pixels", KIND_CANVAS, 0, false, CANVAS, CANVAS},
      {"under the ring", KIND_CANVAS, 0, true, CANVAS, ACCENT},
      {"a removed widget paints nothing, ring or not", KIND_CANVAS, WF_REMOVED, true, WHITE, WHITE},
      {"a kind without a painter still gets the ring", 18, 0, true, WHITE, ACCENT},
      {"a kind without a painter", 19, 0, false, WHITE, WHITE},
  };
  std::vector<uint32_t> pixels(20 * 12, CANVAS);
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(c.what);
    bridge_test::forget_all();
    set_colours();
    fake_window(WTYPE_NORMAL);
    // Every kind gets the same pixels, so a white middle means that nothing copied them, not that
    // there were none.
    const uint64_t id = widget_create(c.kind, pixels.data(), 0, 0, false);
    const uint64_t words[][2] = {{WD_X, 10}, {WD_Y, 8}, {WD_W, 20}, {WD_H, 12}, {WD_FLAGS, c.flags},
                                 {WD_CANVAS_W, 20}, {WD_CANVAS_H, 12}, {WD_CANVAS_STRIDE, 20}};
    for (const auto& [word, value] : words) widget_set(id, word, value);
    if (c.drop_target) wevent_set_drop_target_for_tests(id);
    window_picture picture(64, 32);
    picture.lay_whole();
    wpaint_widget(id);
    EXPECT_EQ(picture.rgb(20, 14), c.middle);
    EXPECT_EQ(picture.rgb(10, 14), c.edge);
    EXPECT_EQ(picture.rgb(9, 14), WHITE);
    // The next case sets a target only if it wants one, and after forget_all its widget may get
    // this same id again.
    wevent_set_drop_target_for_tests(WIDGET_NONE);
  }
}

}  // namespace
