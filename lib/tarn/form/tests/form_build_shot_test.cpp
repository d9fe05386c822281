// Canvas widgets, tiles and icon buttons through the real host at UI scale 1 and 2: a grid of
// tiles painted by an app's callback with colour tiles, a record and a glyph, one tile hovered;
// and the icon button's glyph colour. Checked at chosen pixels of the screenshots.
#include <cstring>
#include <vector>

#include "gadra/icons.h"
#include "shot_fixture.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_nodes.h"
#include "tarn/scene/input.h"

namespace {

using form_test::on_screen;
using form_test::ShotHost;
using namespace tarn;

constexpr uint64_t ICON_POWER = 0xE0AC;  // a glyph of the demo root's icon font
constexpr uint64_t GLYPH = uint64_t{1} << 63;
constexpr uint64_t COLUMNS = 3, ROWS = 2;
constexpr uint64_t TILE_W = 96, TILE_H = 84, ICON = 40;  // logical units
constexpr uint32_t RED = 0xFF0000;

// A 16 x 16 red record, red first as app bundles hold it.
struct red_record {
  uint8_t bytes[12 + 16 * 16 * 4];
  red_record() {
    std::memcpy(bytes, "KSYM", 4);
    const uint32_t side = 16;
    std::memcpy(bytes + 4, &side, 4);
    std::memcpy(bytes + 8, &side, 4);
    for (uint64_t i = 12; i < sizeof bytes; i += 4) {
      bytes[i] = 0xFF;
      bytes[i + 1] = 0;
      bytes[i + 2] = 0;
      bytes[i + 3] = 0xFF;
    }
  }
};

struct tile_look {
  uint64_t icon;  // 0: the record
  const char* name;
};

const tile_look TILES[COLUMNS * ROWS] = {
    {0x2E7D32, "Files"}, {0xC62828, "\xC3\x84pfel"}, {0, "Record"},
    {GLYPH | ICON_POWER, "Power"}, {0x1565C0, "Mail"}, {0xF9A825, ""},
};

class TileShot : public ShotHost {
 protected:
  void SetUp() override {
    ShotHost::SetUp();
    form_build_forget_for_tests();
    gadra::icon_forget_ranges_for_tests();
  }
  void TearDown() override {
    gadra::icon_forget_ranges_for_tests();
    form_build_forget_for_tests();
    ShotHost::TearDown();
  }
  // open_app's window on a screen that holds it at scale 2 too.
  void open_large(uint64_t w, uint64_t h) {
    screen(1024, 768);
    font("sans.ttf");
    font("icons.ttf");
    frame_set_double_buffer(true);
    ASSERT_TRUE(form_open_window(10, 10, w, h, "Tiles", form_test::LAUNCHER, &build));
  }
};

// The launcher's way: an icon in the tile's upper part, its name below in the text colour.
struct tile_painter : form_paint_hook {
  const red_record* record = nullptr;
  tile_painter() : form_paint_hook{paint_tile} {}
  static void paint_tile(uint64_t value, int64_t x, int64_t y, int64_t w, int64_t h, uint64_t,
                         const form_paint_hook* cell) {
    const auto* self = static_cast<const tile_painter*>(cell);
    const uint64_t s = form_ctx().ui_scale;
    const tile_look& look = TILES[value];
    const uint64_t icon = look.icon ? look.icon : reinterpret_cast<uint64_t>(self->record->bytes);
    const int64_t side = static_cast<int64_t>(ICON * s);
    form_draw_icon(icon, x + (w - side) / 2, y + static_cast<int64_t>(8 * s),
                   static_cast<uint64_t>(side), look.name);
    form_draw_text(x + static_cast<int64_t>(6 * s), y + h - static_cast<int64_t>(12 * s),
                   w - static_cast<int64_t>(12 * s), look.name, 13 * s, false, 4);
  }
};

TEST_F(TileShot, TileGridAtBothScales) {
  for (const uint64_t s : {1u, 2u}) {
    SCOPED_TRACE(s);
    TearDown();
    SetUp();
    host::display_set_scale(s);
    red_record record;
    ASSERT_TRUE(gadra::icon_register_range(record.bytes, sizeof record.bytes));
    tile_painter cell;
    cell.record = &record;
    build.fn = [&] {
      for (uint64_t r = 0; r < ROWS; r++) {
        const uint64_t row = form_add_row(form_content_root());
        form_node_set_gap(row, 8);
        for (uint64_t c = 0; c < COLUMNS; c++) {
          const uint64_t i = r * COLUMNS + c;
          form_add_tile(row, 100 + i, TILES[i].name, TILE_W, TILE_H, i, &cell);
        }
      }
    };
    open_large(340 * s, 210 * s);
    ASSERT_EQ(form_ctx().ui_scale, s);
    step_frame();
    // The pointer over the second tile of the first row.
    const uint64_t hovered = form_find_node(101);
    input_pointer_move(form_dispatcher(), static_cast<double>(form_node_x(hovered) + 10 * s),
                       static_cast<double>(form_node_y(hovered) + 10 * s));
    form_paint_frame();
    img = host_test::read_png(shot("tiles" + std::to_string(s) + ".png"));
    expect_window_shows_back(img, "scale " + std::to_string(s));

    const auto tile_x = [&](uint64_t i) { return form_node_x(form_find_node(100 + i)); };
    const auto tile_y = [&](uint64_t i) { return form_node_y(form_find_node(100 + i)); };
    const auto icon_x = [&](uint64_t i) { return tile_x(i) + (TILE_W * s - ICON * s) / 2; };
    const auto icon_y = [&](uint64_t i) { return tile_y(i) + 8 * s; };
    for (uint64_t i = 0; i < COLUMNS * ROWS; i++) {
      EXPECT_EQ(form_node_w(form_find_node(100 + i)), TILE_W * s) << i;
      EXPECT_EQ(form_node_h(form_find_node(100 + i)), TILE_H * s) << i;
    }
    // No face of their own; the hovered one takes the hover colour.
    EXPECT_EQ(px(tile_x(0) + 2 * s, tile_y(0) + 2 * s), on_screen(theme::SCENE_WINDOW));
    EXPECT_EQ(px(tile_x(1) + 2 * s, tile_y(1) + 2 * s), on_screen(theme::SCENE_FACE_HOVER));
    EXPECT_EQ(px(tile_x(4) + 2 * s, tile_y(4) + 2 * s), on_screen(theme::SCENE_WINDOW));
    // Colour tiles in their colour, with a letter on them in the text-on-accent colour.
    EXPECT_EQ(px(icon_x(0) + 3 * s, icon_y(0) + 3 * s), 0x2E7D32u);
    EXPECT_EQ(px(icon_x(4) + 3 * s, icon_y(4) + 3 * s), 0x1565C0u);
    const uint32_t letter = on_screen(theme::SCENE_TEXT_ON_ACCENT);
    for (const uint64_t i : {0u, 1u, 4u}) {
      EXPECT_GT(count_where(icon_x(i), icon_y(i), ICON * s, ICON * s,
                            [letter](uint32_t p) { return p == letter; }),
                s * s)
          << i;
    }
    // A tile without a name has no letter.
    EXPECT_EQ(count_where(icon_x(5), icon_y(5), ICON * s, ICON * s,
                          [letter](uint32_t p) { return p == letter; }),
              0u);
    // The record: 16 x 16 doubled (and four times at scale 2), red as it was given.
    EXPECT_EQ(px(icon_x(2) + ICON * s / 2, icon_y(2) + ICON * s / 2), RED);
    EXPECT_EQ(count_where(icon_x(2), icon_y(2), ICON * s, ICON * s,
                          [](uint32_t p) { return p == RED; }),
              (s == 1 ? 32u * 32 : 80u * 80));
    // The glyph in the text colour, and every name below its icon.
    const uint32_t text = on_screen(theme::SCENE_TEXT);
    EXPECT_GT(count_where(icon_x(3), icon_y(3), ICON * s, ICON * s,
                          [text](uint32_t p) { return p == text; }),
              10 * s * s);
    for (const uint64_t i : {0u, 1u, 2u, 3u, 4u}) {
      const uint32_t back_colour = i == 1 ? on_screen(theme::SCENE_FACE_HOVER)
                                          : on_screen(theme::SCENE_WINDOW);
      EXPECT_GT(count_where(tile_x(i), icon_y(i) + ICON * s, TILE_W * s, 30 * s,
                            [back_colour](uint32_t p) { return p != back_colour; }),
                10 * s * s)
          << i;
    }
  }
}

// The glyph's colour on an icon button: the flag's accent colour, the disabled colour above it.
struct icon_button_case {
  const char* what;
  bool accent, disabled;
  uint64_t word;
};

TEST_F(TileShot, IconButtonGlyphColours) {
  const icon_button_case cases[] = {
      {"plain", false, false, theme::SCENE_TEXT},
      {"accent", true, false, theme::SCENE_TEXT_ON_ACCENT},
      {"disabled over accent", true, true, theme::SCENE_TEXT_DISABLED},
  };
  for (const icon_button_case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    form_set_accent_icon_buttons(c.accent);
    const char* text = "Power";
    build.fn = [&] {
      const uint64_t row = form_add_row(form_content_root());
      const uint64_t b = form_add_icon_button(row, ICON_POWER, text, 4);
      form_node_set_size(b, 48, 40);
      if (c.disabled) node_set_disabled(scene_node_of(form_tree(), b), 1);
    };
    open_app(200, 100);
    step_frame();
    const uint64_t b = form_find_node(4);
    const uint64_t bx = form_node_x(b), by = form_node_y(b), bw = form_node_w(b),
                   bh = form_node_h(b);
    frame_present();
    img = host_test::read_png(shot(std::string("icon_button_") + (c.accent ? "a" : "p") +
                                   (c.disabled ? "d" : "") + ".png"));
    const auto pixels_of = [&](uint64_t word) {
      const uint32_t want = on_screen(word);
      return count_where(bx, by, bw, bh, [want](uint32_t p) { return p == want; });
    };
    // The 18-unit glyph centred on the face.
    EXPECT_GT(pixels_of(c.word), 5u);
    for (const uint64_t other :
         {theme::SCENE_TEXT, theme::SCENE_TEXT_ON_ACCENT, theme::SCENE_TEXT_DISABLED})
      if (other != c.word) {
        EXPECT_EQ(pixels_of(other), 0u) << other;
      }
    EXPECT_EQ(count_where(bx, by, (bw - 18) / 2, bh,
                          [&](uint32_t p) { return p == on_screen(c.word); }),
              0u);
  }
}

TEST_F(TileShot, IconButtonDrawsNoText) {
  std::vector<uint32_t> faces[2];
  const char* texts[2] = {"", "Wide name"};
  for (int i = 0; i < 2; i++) {
    TearDown();
    SetUp();
    build.fn = [&] {
      const uint64_t row = form_add_row(form_content_root());
      form_node_set_size(form_add_icon_button(row, ICON_POWER, texts[i], 4), 120, 40);
    };
    open_app(200, 100);
    step_frame();
    const uint64_t b = form_find_node(4);
    for (uint64_t y = form_node_y(b); y < form_node_y(b) + form_node_h(b); y++)
      for (uint64_t x = form_node_x(b); x < form_node_x(b) + form_node_w(b); x++)
        faces[i].push_back(back()[y * 200 + x]);
  }
  EXPECT_EQ(faces[0], faces[1]);
}

}  // namespace
