// The drag tooltip and the popup windows through the emulated host: the tooltip's width and
// place, what the host is told, the one tooltip at a time, the newest row given back and taken
// again whole, and the row text the tooltip shows.
#include <string>

#include "gadra/paint_ops.h"
#include "gadra/popup.h"
#include "gadra_fixture.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

// Every test starts with one ordinary window already in the table, so the row a popup takes is
// known to be the one after it. Popups are opened, moved and closed through the library's calls,
// and the outcome is read from two sides: the words of the window table, and the calls a
// gate_recorder collects from the host. The count of rows matters throughout, since it shows
// whether a call took a row, gave one back or left the table alone.
constexpr uint64_t CALL_CREATE = 2100, CALL_MOVE = 2106, CALL_DESTROY = 2107, CALL_SET = 2109;

class Popup : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    window = win_create(10, 20, 400, 300, "popup", WTYPE_NORMAL);
    ASSERT_FALSE(win_is_none(window));
  }
  // Measured with the sans family at the surface's font size, so the expected widths follow the
  // font in use instead of a fixed number of pixels.
  static uint64_t text_w(const std::string& s) {
    return uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), s.data(),
                                           s.size()));
  }
  uint64_t window = WIN_NONE;
};

TEST_F(Popup, TooltipWidthIsTheTextsHeldWithinItsRange) {
  const std::string word = "Documents";
  // The word has to come out above the minimum of 48, or its case below would check the lower
  // limit and not the text's width plus 20.
  ASSERT_GT(text_w(word) + 20, 48u);
  struct width_case {
    const char* text;
    uint64_t w;
  } cases[] = {
      {nullptr, 96}, {"", 96}, {"a", 48}, {word.c_str(), text_w(word) + 20},
  };
  for (const width_case& c : cases) EXPECT_EQ(popup_tooltip_width(c.text), c.w) << c.text;
  // Far past the upper limit: the answer is 320 and no longer the text's width plus 20.
  EXPECT_EQ(popup_tooltip_width(std::string(500, 'x').c_str()), 320u);
}

TEST_F(Popup, ShowOpensOneTooltipBesideThePointerAndASecondShowIsIgnored) {
  // Begins recording after the fixture's window exists, so the one creation counted below is the
  // tooltip's.
  gate_recorder gate;
  popup_show_tooltip("Report.txt", 100, 200);
  const uint64_t tip = popup_tooltip_window();
  ASSERT_FALSE(win_is_none(tip));
  EXPECT_EQ(win_get(tip, WIN_LIB_TYPE), WTYPE_TOOLTIP);
  EXPECT_EQ(win_get(tip, WIN_WIDTH), popup_tooltip_width("Report.txt"));
  EXPECT_EQ(win_get(tip, WIN_HEIGHT), wpaint_row_height() + 8);
  // The tooltip opens 14 pixels right of the pointer and 14 below it: 100 + 14 and 200 + 14.
  EXPECT_EQ(win_screen_x(tip), 114u);
  EXPECT_EQ(win_screen_y(tip), 214u);
  const auto created = gate.host().calls_of(CALL_CREATE);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].a[2], 0u);  // no title
  const auto set = gate.host().calls_of(CALL_SET);
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].a[1], 2u);
  EXPECT_EQ(set[0].a[2], 0u);
  EXPECT_EQ(set[1].a[1], 0u);
  EXPECT_EQ(set[1].a[2], 6u);
  // Painted at once, band by band: nothing left to paint.
  EXPECT_EQ(win_get(tip, WIN_DAMAGE_COUNT), 0u);

  popup_show_tooltip("Other", 0, 0);
  EXPECT_EQ(popup_tooltip_window(), tip);
  // The tooltip still holds the last row, so the ignored show took none.
  EXPECT_EQ(win_count(), tip + 1);
  EXPECT_EQ(gate.host().count(CALL_CREATE), 1u);

  gate.clear();
  popup_move_tooltip(300, 100);
  EXPECT_EQ(gate.host().count(CALL_MOVE), 1u);
  // A move keeps the same offset as the opening: 300 + 14 across and 100 + 14 down.
  EXPECT_EQ(win_get(tip, WIN_SCREEN_X), 314u);
  EXPECT_EQ(win_screen_y(tip), 114u);  // as the host has it
  popup_close_tooltip();
  EXPECT_EQ(gate.host().count(CALL_DESTROY), 1u);
  EXPECT_EQ(popup_tooltip_window(), WIN_NONE);
  // With no tooltip open a move and a close do nothing, so the host's counts stay at the one move
  // and one destroy from before.
  popup_move_tooltip(1, 1);
  popup_close_tooltip();
  EXPECT_EQ(gate.host().count(CALL_MOVE), 1u);
  EXPECT_EQ(gate.host().count(CALL_DESTROY), 1u);
}

TEST_F(Popup, TheNewestRowIsTakenAgainWithNothingOfTheOldWindow) {
  const uint64_t menu = popup_open_window(50, 50, 120, 80, nullptr);
  // The row right behind the fixture's window, which makes this popup the newest one.
  ASSERT_EQ(menu, window + 1);
  // What a menu leaves in its row: items, a hover, damage of its own.
  win_set(menu, WIN_LIB_TYPE, WTYPE_MENU);
  win_set(menu, WIN_MENU_ITEMS, base::sys_word("a\nb\n"));
  win_set(menu, WIN_MENU_COUNT, 2);
  win_set(menu, WIN_MENU_HOVER, 1);
  win_set(menu, WIN_MENU_OWNER, 3);
  win_set(menu, WIN_DAMAGE_COUNT, 0);
  // Two rectangles in opposite corners of the 120 x 80 popup, so damage left over from it would
  // differ from the single whole rectangle expected of the next one.
  damage_add(menu, 0, 0, 10, 10);
  damage_add(menu, 100, 60, 120, 80);
  popup_close_window(menu);
  EXPECT_EQ(win_count(), window + 1);

  const uint64_t next = popup_open_window(60, 60, 40, 20, nullptr);
  ASSERT_EQ(next, menu);
  // Opening a popup sets this type itself, which replaces the menu type written into the row
  // above.
  EXPECT_EQ(win_get(next, WIN_LIB_TYPE), WTYPE_TOOLTIP);
  for (uint64_t word : {WIN_MENU_ITEMS, WIN_MENU_COUNT, WIN_MENU_HOVER, WIN_MENU_OWNER}) {
    EXPECT_EQ(win_get(next, word), 0u) << word;
  }
  // Damaged whole, and only that.
  EXPECT_EQ(win_get(next, WIN_DAMAGE_COUNT), 1u);
  EXPECT_EQ(damage_rect_at(next, 0), wrect_box(0, 0, 40, 20));

  // An older window's row stays taken.
  const uint64_t newest = popup_open_window(0, 0, 40, 20, nullptr);
  // This row lies below the newest one, so closing it leaves the count where it was.
  popup_close_window(next);
  EXPECT_EQ(win_count(), newest + 1);
}

TEST_F(Popup, ItemTextIsTheRowsFirstCellCutToTheBuffer) {
  const std::string long_row = std::string(200, 'y') + "\n";
  // Four rows: one with a second cell after the tab, a plain one, an empty one and the 200
  // letters. The last newline ends row 3 without starting a row 4, so item 4 has no text.
  const std::string list_text = "first\tsize\nsecond\n\n" + long_row;
  const uint64_t list = widget_create(KIND_LIST, list_text.c_str(), 10, 10, false);
  // The table's first line is its heading and is not counted: item 0 is alpha, and item 1 is
  // already past the end.
  const uint64_t table = widget_create(KIND_TABLE, "Name\tSize\nalpha\t3\n", 10, 10, false);
  struct item_case {
    uint64_t widget, item;
    const char* text;  // null: none
  } cases[] = {
      {list, 0, "first"},   {list, 1, "second"}, {list, 2, ""},      {list, 4, nullptr},
      {table, 0, "alpha"},  {table, 1, nullptr}, {list, 224, nullptr}, {WIDGET_NONE, 0, nullptr},
  };
  for (const item_case& c : cases) {
    const char* got = popup_item_text(c.widget, c.item);
    // An empty row and a missing row are told apart: the first gives an empty string, the second
    // null.
    if (!c.text) {
      EXPECT_EQ(got, nullptr) << c.widget << " " << c.item;
    } else {
      ASSERT_NE(got, nullptr) << c.widget << " " << c.item;
      EXPECT_STREQ(got, c.text);
    }
  }
  EXPECT_EQ(std::string(popup_item_text(list, 3)), std::string(94, 'y'));
}

}  // namespace
