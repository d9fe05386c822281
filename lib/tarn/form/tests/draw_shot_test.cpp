// The drawing functions and overlays through the real host, at UI scale 1 and 2: screenshots of
// a popup with its second row hovered, a card, a label, a button, an accent button with its ring,
// an icon glyph and a scene button's focus ring, checked at chosen pixels. And the icon glyph
// without the icon font.
#include "shot_fixture.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_popup.h"
#include "tarn/painter.h"

namespace {

using form_test::on_screen;
using form_test::ShotHost;
using namespace tarn;

constexpr uint64_t W = 300, H = 220;
constexpr uint32_t RING_BUTTON = 40;
constexpr char ITEMS[] = "Open\0Rename\0Remove";
constexpr uint64_t ICON_POWER = 0xE0AC;  // a glyph of the demo root's icon font

uint32_t luminance(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); }

class DrawShot : public ShotHost {
 protected:
  // Pixels of the box that differ from the window background.
  uint64_t inked(uint64_t x, uint64_t y, uint64_t w, uint64_t h) const {
    const uint32_t window = on_screen(theme::SCENE_WINDOW);
    return count_where(x, y, w, h, [window](uint32_t p) { return p != window; });
  }
};

TEST_F(DrawShot, OverlaysAndDrawingFunctionsAtBothScales) {
  for (const uint64_t s : {1u, 2u}) {
    SCOPED_TRACE(s);
    TearDown();
    SetUp();
    host::display_set_scale(s);
    build.fn = [&] {
      control(NODE_BUTTON, RING_BUTTON, "Ring", 60, 24);
      form_context& c = form_ctx();
      c.focus_ring_ids[c.focus_ring_count++] = RING_BUTTON;
    };
    open_app(W * s, H * s);
    ASSERT_EQ(form_ctx().ui_scale, s);
    step_frame();
    form_focus_id(RING_BUTTON);
    // The popup under the scene's button, its second row hovered.
    const uint64_t mx = 10 * s, my = 60 * s, mw = 120 * s;
    form_popup_open(mx, my, mw, ITEMS, 3);
    form_event move{FORM_EVENT_MOVE, 0, mx + 20 * s, my + 4 * s + 28 * s + 10 * s, 0};
    form_popup_event(&move);
    form_paint_frame();
    // The one-off drawing, as a draw callback would do it, then presented once more.
    const double d = static_cast<double>(s);
    // Below the scene's button, which its column stretches over the whole width.
    frame_draw_card(160 * d, 40 * d, 100 * d, 60 * d);
    form_draw_label_text(160 * d, 120 * d, 100 * d, "Label", theme::SCENE_TEXT);
    frame_draw_button(160 * d, 150 * d, 80 * d, 28 * d, "OK", false);
    frame_draw_accent_button(160 * d, 190 * d, 80 * d, 28 * d, "Go", true);
    frame_draw_icon(ICON_POWER, 20 * d, 170 * d, 32 * d, form_palette_opaque(theme::SCENE_TEXT));
    frame_present();
    img = host_test::read_png(shot("scale" + std::to_string(s) + ".png"));
    expect_window_shows_back(img, "scale " + std::to_string(s));

    // Popup: the card's body in its margin, the hovered row and its accent bar.
    const form_popup& m = form_ctx().popup;
    const uint64_t row1 = m.y + 4 * s + 28 * s, row_mid = row1 + 14 * s;
    EXPECT_EQ(m.hovered_row, 1u);
    EXPECT_EQ(px(m.x + 2 * s, m.y + 4 * s + 14 * s), on_screen(theme::SCENE_RAISED));
    EXPECT_EQ(px(m.x + m.width - 12 * s, row_mid), on_screen(theme::SCENE_SELECTION));
    EXPECT_EQ(px(m.x + 4 * s + s + s, row_mid), on_screen(theme::SCENE_ACCENT));
    EXPECT_GT(inked(m.x + 14 * s, row1, 60 * s, 28 * s), 0u);

    // Card: its body, and a shadow darker close to it and reaching lower than higher.
    const uint64_t cx = 160 * s + 50 * s, top = 40 * s, bottom = 100 * s;
    EXPECT_EQ(px(cx, 70 * s), on_screen(theme::SCENE_RAISED));
    EXPECT_LT(luminance(px(cx, bottom + 1)), luminance(px(cx, bottom + 5)));
    EXPECT_LT(luminance(px(cx, bottom + 1)), luminance(px(cx, top - 2)));
    EXPECT_EQ(px(cx, bottom + 10), on_screen(theme::SCENE_WINDOW));

    EXPECT_GT(inked(160 * s, 120 * s, 100 * s, 24 * s), 0u);  // label text
    EXPECT_GT(inked(160 * s, 150 * s, 80 * s, 28 * s), 0u);   // button face
    EXPECT_GT(inked(20 * s, 170 * s, 32 * s, 40 * s), 0u);   // icon glyph
    // The accent button's ring and the scene button's focus ring, both in the text colour.
    EXPECT_EQ(px(160 * s - 2, 190 * s + 14 * s), on_screen(theme::SCENE_TEXT));
    const uint64_t b = form_find_node(RING_BUTTON);
    EXPECT_EQ(px(form_node_x(b) - 2, form_node_y(b) + form_node_h(b) / 2),
              on_screen(theme::SCENE_TEXT));
  }
}

TEST_F(DrawShot, IconWithoutTheIconFontDrawsNothing) {
  open_app(W, H, false);
  step_frame();
  painter& p = *frame_painter()->paint;
  ttf_face* before = painter_font(p);
  const std::vector<uint32_t> was(back(), back() + W * H);
  frame_draw_icon(ICON_POWER, 20, 20, 32, 0xFF000000);
  EXPECT_EQ(painter_font(p), before);
  EXPECT_TRUE(std::equal(was.begin(), was.end(), back()));
}

}  // namespace
