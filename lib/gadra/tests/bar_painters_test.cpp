// The tab strip, menu bar, dropdown, separator and card painters drawn into a band the test owns:
// the parts each shows, read back from pixels of the roles that painted them and from the trace.
#include <cstring>
#include <string>
#include <vector>

#include "gadra/focus.h"
#include "gadra/paint_controls.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_tabs.h"
#include "gadra/trace.h"
#include "painter_fixture.h"
#include "theme/metrics.h"

namespace {

using namespace gadra;
using namespace painter_test;

constexpr uint32_t PANEL_BG = 0xB0D0E0, SHADOW = 0x000000;

uint64_t width_of(const char* text) {
  return uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), text,
                                         std::strlen(text)));
}

class BarPainters : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    theme::role_set_override(theme::ROLE_PANEL_BG, PANEL_BG);
    theme::role_set_override(theme::ROLE_SHADOW, SHADOW);
    theme::role_table_rebuild();
    wpaint_tab_forget();
  }
  void TearDown() override {
    wconf_set_trace(false);
    theme::metric_defaults();
    PainterTest::TearDown();
  }

  // Nothing but the window's background in the columns [x0, x1) of the rows [y0, y1).
  bool untouched(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) const {
    return count(WINDOW_BG, x0, y0, x1, y1, true) == 0;
  }
};

TEST_F(BarPainters, TabStripFacesLinesAndTrace) {
  gadra_test::gate_recorder rec;
  wconf_set_trace(true);
  const uint64_t s = make(KIND_TAB_STRIP, "One\nTwo\nThree", 10, 20, 300, 0, WF_FOCUSABLE);
  const uint64_t rh = wpaint_tab_row_height(s);
  widget_set(s, WD_H, rh);
  widget_set(s, WD_VALUE, 1);
  paint({s});
  ASSERT_EQ(wpaint_tab_rows(s), 1u);

  const auto tabs = lines_with(rec, "gadra: tab ");
  ASSERT_EQ(tabs.size(), 3u);
  const char* labels[] = {"One", "Two", "Three"};
  for (uint64_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const uint64_t tx = wpaint_tab_x(s, i), tw = wpaint_tab_width(s, i);
    EXPECT_EQ(field_of(tabs[i], "x"), std::to_string(tx));
    EXPECT_EQ(field_of(tabs[i], "w"), std::to_string(tw));
    EXPECT_EQ(field_of(tabs[i], "h"), std::to_string(rh));
    EXPECT_EQ(field_of(tabs[i], "ax"), std::to_string(40 + tx));
    EXPECT_EQ(field_of(tabs[i], "ay"), std::to_string(30 + 20));
    EXPECT_EQ(field_of(tabs[i], "nq"), std::to_string(std::strlen(labels[i])));
    EXPECT_EQ(field_of(tabs[i], "t"), labels[i]);
    EXPECT_EQ(picture.rgb(tx, 20 + rh / 2), BORDER);  // the left edge
    const uint64_t mid = tx + tw / 2;
    if (i == 1) {
      // The current tab: an accent line two pixels high, the window's face, the window's text.
      EXPECT_EQ(picture.rgb(mid, 20), ACCENT);
      EXPECT_EQ(picture.rgb(mid, 21), ACCENT);
      EXPECT_EQ(picture.rgb(mid, 22), WINDOW_BG);
      EXPECT_GT(ink(WINDOW_TEXT, tx + 1, 22, tx + tw, 20 + rh - 1), 0u);
    } else {
      EXPECT_EQ(picture.rgb(mid, 20 + rh - 1), BORDER);
      EXPECT_EQ(picture.rgb(tx + 2, 22), PANEL_BG);
      EXPECT_GT(ink(MUTED, tx + 1, 20, tx + tw, 20 + rh - 1), 0u);
    }
  }
  // The row's edge runs on from the last tab to the strip's right end.
  EXPECT_EQ(picture.rgb(10 + 300 - 1, 20 + rh - 1), BORDER);
  EXPECT_EQ(picture.rgb(10 + 300 - 1, 20 + rh / 2), PANEL_BG);
  // The ring goes round the current tab only; painting again measures nothing again.
  const uint64_t measured = wpaint_tab_measures();
  widget_set_focus(s);
  paint({s});
  EXPECT_EQ(wpaint_tab_measures(), measured);
  EXPECT_GT(count(RING, wpaint_tab_x(s, 1), 20, wpaint_tab_x(s, 2) + 1, 20 + rh), 0u);
  EXPECT_EQ(count(RING, wpaint_tab_x(s, 2) + 2, 20, 310, 20 + rh), 0u);
}

TEST_F(BarPainters, TwoRowStripHasAnEdgeUnderEachRow) {
  const uint64_t s = make(KIND_TAB_STRIP, "Alpha\nBeta\nGamma\nDelta", 10, 20, 0, 0);
  const uint64_t natural = wpaint_tab_total(s);
  widget_set(s, WD_W, natural - 10);
  ASSERT_EQ(wpaint_tab_rows(s), 2u);
  const uint64_t rh = wpaint_tab_row_height(s);
  widget_set(s, WD_H, 2 * rh);
  paint({s});
  const uint64_t right = 10 + natural - 10 - 1;
  EXPECT_EQ(picture.rgb(right, 20 + rh - 1), BORDER);
  EXPECT_EQ(picture.rgb(right, 20 + 2 * rh - 1), BORDER);
  const uint64_t split = wpaint_tab_split(s);
  EXPECT_EQ(wpaint_tab_y(s, split), 20 + rh);
  EXPECT_EQ(picture.rgb(wpaint_tab_x(s, split) + 3, 20 + rh + 2), PANEL_BG);
  EXPECT_EQ(picture.rgb(wpaint_tab_x(s, 0) + 3, 20), ACCENT);  // tab 0 is current
}

// Twenty tabs held at their least width in a 100-pixel strip reach far past it.
TEST_F(BarPainters, ShrunkenTabsStayInsideTheStrip) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "Tab " + std::to_string(i) + "\n";
  const uint64_t s = make(KIND_TAB_STRIP, text.c_str(), 10, 20, 100, 0);
  widget_set(s, WD_H, wpaint_tab_strip_height(s, 100));
  ASSERT_GT(wpaint_tab_x(s, 7) + wpaint_tab_width(s, 7), 110u);
  for (uint64_t rows : {WINDOW_H, 7ul}) {
    SCOPED_TRACE(rows);
    paint_band({s}, rows);
    EXPECT_TRUE(untouched(110, 0, WINDOW_W, WINDOW_H));
    EXPECT_NE(picture.rgb(109, 21), WINDOW_BG);
  }
}

TEST_F(BarPainters, TabTraceLineStaysWithinItsBuffer) {
  gadra_test::gate_recorder rec;
  wconf_set_trace(true);
  const std::string label(500, 'w');
  const uint64_t s = make(KIND_TAB_STRIP, label.c_str(), 0, 0, 200, 30);
  paint({s});
  const auto tabs = lines_with(rec, "gadra: tab ");
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_LE(tabs[0].size(), TRACE_LINE_BYTES - 1);
  EXPECT_EQ(tabs[0].back(), '\n');
  EXPECT_EQ(field_of(tabs[0], "nv"), "500");
  // The label was shortened to the tab: the shown bytes are a part of it.
  EXPECT_LT(std::stoul(field_of(tabs[0], "nq")), 500u);
}

TEST_F(BarPainters, MenuBarShowsEightItemsAndTheOpenOne) {
  const uint64_t m = make(KIND_MENU_BAR, "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ", 0, 10, WINDOW_W, 24);
  widget_set(m, WD_VALUE, 3);  // item 2 open
  paint({m});
  uint64_t x = 4;
  const char* items[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
  for (uint64_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const uint64_t iw = width_of(items[i]) + 16;
    EXPECT_GT(ink(WINDOW_TEXT, x, 10, x + iw, 34), 0u);
    EXPECT_EQ(picture.rgb(x + 1, 11), i == 2 ? SELECT_BG : PANEL_BG);
    x += iw;
  }
  EXPECT_EQ(ink(WINDOW_TEXT, x, 10, WINDOW_W, 34), 0u);  // I and J are not shown
  EXPECT_EQ(picture.rgb(x + 2, 12), PANEL_BG);
}

TEST_F(BarPainters, LongMenuBarStaysInsideItsWidget) {
  const uint64_t m = make(KIND_MENU_BAR, "File\nEdit\nView\nHistory\nBookmarks", 10, 10, 60, 24);
  widget_set(m, WD_VALUE, 5);
  paint({m});
  EXPECT_TRUE(untouched(70, 0, WINDOW_W, WINDOW_H));
  EXPECT_EQ(picture.rgb(69, 12), PANEL_BG);
}

TEST_F(BarPainters, DropdownItemArrowAndTrace) {
  gadra_test::gate_recorder rec;
  wconf_set_trace(true);
  const uint64_t d = make(KIND_DROPDOWN, "Small\nMedium\nLarge", 20, 20, 120, 30);
  widget_set(d, WD_VALUE, 1);
  paint({d});
  const auto text = lines_with(rec, "gadra: text ");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(field_of(text[0], "t"), "Medium");
  EXPECT_EQ(field_of(text[0], "bg"), std::to_string(FACE));
  // The arrow: rows of 10, 8, .. 2 pixels, one pixel further right each row.
  const uint64_t ax = 20 + 120 - 16, ay = 20 + 15 - 2;
  for (uint64_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(count(WINDOW_TEXT, ax + i, ay + i, ax + 10 - i, ay + i + 1), 10 - 2 * i);
    EXPECT_EQ(picture.rgb(ax + i - 1, ay + i), FACE);
    EXPECT_EQ(picture.rgb(ax + 10 - i, ay + i), FACE);
  }
  EXPECT_EQ(picture.rgb(20, 35), BORDER);

  // A value past the lines shows no item and traces none.
  rec.clear();
  widget_set(d, WD_VALUE, 3);
  paint({d});
  EXPECT_TRUE(lines_with(rec, "gadra: text ").empty());
  EXPECT_EQ(ink(WINDOW_TEXT, 21, 21, ax - 1, 49), 0u);
}

TEST_F(BarPainters, SeparatorIsALineThroughItsMiddle) {
  const uint64_t s = make(KIND_SEPARATOR, nullptr, 10, 40, 100, 9);
  paint({s});
  EXPECT_EQ(count(BORDER, 0, 0, WINDOW_W, WINDOW_H), 100u);
  EXPECT_EQ(count(BORDER, 10, 44, 110, 45), 100u);
}

TEST_F(BarPainters, CardDrawsOnlyWithRoundedPanelsOrSoftDividers) {
  struct card_case {
    const char* what;
    uint64_t radius, divider, w;
    bool drawn;
  };
  const card_case cases[] = {
      {"the default theme", 0, 100, 100, false},
      {"square panels, soft dividers", 0, 49, 100, true},
      {"rounded panels", 8, 100, 100, true},
      {"too narrow", 8, 100, 7, false},
  };
  for (const card_case& c : cases) {
    SCOPED_TRACE(c.what);
    theme::metric_defaults();
    theme::metric_set_capped(theme::METRIC_RADIUS_PANEL, c.radius);
    theme::metric_set_capped(theme::METRIC_DIVIDER, c.divider);
    const uint64_t k = make(KIND_CARD, nullptr, 50, 50, c.w, 100);
    paint({k});
    EXPECT_EQ(untouched(0, 0, WINDOW_W, WINDOW_H), !c.drawn);
    if (c.drawn) {
      EXPECT_EQ(picture.rgb(50 + c.w / 2, 100), PANEL_BG);
    }
  }
}

TEST_F(BarPainters, CardShadowRingsFadeOutwards) {
  theme::metric_set_capped(theme::METRIC_RADIUS_PANEL, 8);
  theme::metric_set_capped(theme::METRIC_SHADOW_OFF, 100);
  theme::metric_set_capped(theme::METRIC_SHADOW_OFF_R, 2);
  const uint64_t k = make(KIND_CARD, nullptr, 50, 50, 100, 100);
  paint({k});
  // Black over the background at 170 of 255 next to the card, 85 one pixel further out.
  const auto grey = [](uint64_t alpha) {
    const uint32_t v = 0xF0 * (255 - alpha) / 255;
    return v << 16 | v << 8 | v;
  };
  const auto near = [](uint32_t a, uint32_t b) {
    const int d = int(a & 0xFF) - int(b & 0xFF);
    return d >= -2 && d <= 2;
  };
  EXPECT_TRUE(near(picture.rgb(49, 100), grey(170))) << std::hex << picture.rgb(49, 100);
  EXPECT_TRUE(near(picture.rgb(48, 100), grey(85))) << std::hex << picture.rgb(48, 100);
  EXPECT_EQ(picture.rgb(47, 100), WINDOW_BG);
  EXPECT_EQ(picture.rgb(100, 100), PANEL_BG);
}

// Every kind here on one page, focused strip and open menu item included: the same pixels
// whether the page is painted at once or in bands of a few rows, and a picture for the gallery.
TEST_F(BarPainters, PageIsTheSameWhateverTheBandHeight) {
  theme::metric_set_capped(theme::METRIC_RADIUS_PANEL, 8);
  theme::metric_set_capped(theme::METRIC_SHADOW_OFF, 60);
  theme::metric_set_capped(theme::METRIC_SHADOW_OFF_R, 3);
  const uint64_t menu = make(KIND_MENU_BAR, "File\nEdit\nView\nHelp", 0, 0, WINDOW_W, 24);
  widget_set(menu, WD_VALUE, 2);
  const uint64_t strip = make(KIND_TAB_STRIP, "General\nAppearance\nKeyboard\nSound", 10, 32, 200, 0,
                              WF_FOCUSABLE);
  widget_set(strip, WD_H, wpaint_tab_strip_height(strip, 200));
  widget_set(strip, WD_VALUE, 2);
  widget_set_focus(strip);
  const uint64_t drop = make(KIND_DROPDOWN, "Small\nMedium\nLarge", 220, 32, 90, 28);
  widget_set(drop, WD_VALUE, 1);
  const uint64_t sep = make(KIND_SEPARATOR, nullptr, 10, 96, 300, 8);
  const uint64_t card = make(KIND_CARD, nullptr, 20, 116, 280, 70);
  const std::vector<uint64_t> ids = {menu, strip, drop, sep, card};
  paint_band(ids, WINDOW_H);
  const std::vector<uint32_t> whole = picture.pixels();
  bridge_test::write_gallery(picture, "bar_painters.png");
  for (uint64_t rows : {1ul, 7ul, 16ul}) {
    SCOPED_TRACE(rows);
    paint_band(ids, rows);
    EXPECT_EQ(picture.pixels(), whole);
  }
}

}  // namespace
