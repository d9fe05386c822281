// The bridge's start: refused without a band and tried again, the size guard's one message, the
// scene theme copied from the roles and metrics of the demo schemes once, and the clip of the band
// raster mapped to band rows.
#include <cstring>

#include "bridge_fixture.h"
#include "gadra/bridge_state.h"
#include "tarn/canvas.h"
#include "theme/metrics.h"
#include "theme/roles.h"

namespace {

using namespace gadra;
using namespace theme;
using bridge_test::window_picture;

using BridgeStart = bridge_test::BridgeHost;

// A refused start must leave nothing behind that blocks a later one. The same process is refused
// with no picture, refused again with a band of zero rows, and accepted once the whole 64 x 16
// picture is laid.
TEST_F(BridgeStart, WithoutABandIsRefusedAndTriedAgain) {
  EXPECT_FALSE(bridge_init());
  window_picture picture(64, 16);
  picture.lay_band(0, 0);
  EXPECT_FALSE(bridge_init());
  picture.lay_whole();
  EXPECT_TRUE(bridge_init());
  EXPECT_EQ(bridge_canvas()->pixels, base::surface_band_pixels());
  EXPECT_EQ(bridge_painter()->max_width, 64u);
  // The painter's height limit is three above the picture's 16 rows, so 19, while its width limit
  // is the exact 64.
  EXPECT_EQ(bridge_painter()->max_height, 16u + 3);
  EXPECT_EQ(bridge_painter()->font, nullptr);
  EXPECT_EQ(bridge_context()->paint, bridge_painter());
  EXPECT_EQ(bridge_context()->theme, bridge_theme());
  // Started for good: a band gone later does not stop it.
  base::surface_get().band_pixels = nullptr;
  EXPECT_TRUE(bridge_init());
}

TEST_F(BridgeStart, GrownRecordIsReportedOnce) {
  gadra_test::gate_recorder gate;
  // The first and third sizes differ from those accepted below (2000 for 1024, 100 for 1024). The
  // message prints the four numbers in this order.
  const bridge_record_sizes grown{2000, 2048, 100, 64};
  EXPECT_FALSE(bridge_sizes_fit(grown));
  // The second refusal still answers false but adds no line; the single expected write below
  // depends on that.
  EXPECT_FALSE(bridge_sizes_fit(grown));
  EXPECT_TRUE(bridge_sizes_fit({1024, 2048, 1024, 64}));
  EXPECT_EQ(gate.writes(),
            std::vector<std::string>{"tarnb: gadrac fallback, tarn struct grew: cv/pz=2000 2048 100 64\n"});
}

// Where the Part takes each palette word from.
constexpr colour_role PALETTE_ROLES[SCENE_PALETTE_COUNT] = {
    ROLE_WINDOW_BG, ROLE_PANEL_BG,    ROLE_MENU_BG,       ROLE_BUTTON_FACE, ROLE_BUTTON_HOVER,
    ROLE_BUTTON_PRESSED, ROLE_INPUT_BG, ROLE_INPUT_BG,    ROLE_BORDER,      ROLE_BORDER,
    ROLE_WINDOW_TEXT, ROLE_TEXT_MUTED, ROLE_TEXT_MUTED,   ROLE_TITLEBAR_TEXT, ROLE_ACCENT,
    ROLE_SELECT_BG,   ROLE_SELECT_TEXT, ROLE_DANGER,      ROLE_WARNING,     ROLE_SUCCESS,
};

TEST_F(BridgeStart, PaletteIsTheRolesInTheCanvasByteOrder) {
  for (const char* mode : {"light", "dark"}) {
    SCOPED_TRACE(mode);
    // The bridge copies the theme only once, so without this the dark pass would still compare
    // against the light palette.
    bridge_test::forget_all();
    write_demo_theme(mode);
    theme_load();
    ASSERT_EQ(theme_is_dark(), std::string(mode) == "dark");
    window_picture picture(32, 8);
    picture.lay_whole();
    ASSERT_TRUE(bridge_init());
    const uint32_t* palette = scenetheme_get_palette(bridge_theme());
    for (uint64_t word = 0; word < SCENE_PALETTE_COUNT; word++) {
      const uint64_t rgb = role_get_colour(PALETTE_ROLES[word]);
      // Swaps the outer bytes and leaves the middle one: 0x123456 becomes 0x560000 | 0x3400 | 0x12
      // = 0x563412. It needs a role colour without bits above the lower 24, as rgb >> 16 is not
      // masked.
      const uint32_t swapped = static_cast<uint32_t>((rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16);
      EXPECT_EQ(palette[word], swapped) << "word " << word;
    }
    EXPECT_EQ(scenetheme_is_dark(bridge_theme()), theme_is_dark());
  }
}

TEST_F(BridgeStart, MetricsStayLogicalAtEveryScale) {
  for (const uint64_t scale : {1u, 2u}) {
    SCOPED_TRACE(scale);
    bridge_test::forget_all();
    // The scale is set before the theme loads and the bridge starts, so either could pick it up;
    // the radius must still read 8 at scale 2, not 16.
    base::surface_get().ui_scale = scale;
    write_demo_theme("light");
    theme_load();
    window_picture picture(32, 8);
    picture.lay_whole();
    ASSERT_TRUE(bridge_init());
    const int64_t* word = scenetheme_get_metrics(bridge_theme())->word;
    // The demo's radius=8 sets all four radii; border, pad_x, pad_y and gap are the defaults.
    const int64_t expected[] = {8, 8, 8, 8, 1};
    for (uint64_t i = 0; i < std::size(expected); i++) EXPECT_EQ(word[i], expected[i]) << "word " << i;
    EXPECT_EQ(word[SCENE_METRIC_PAD_X], 12);
    EXPECT_EQ(word[SCENE_METRIC_PAD_Y], 4);
    EXPECT_EQ(word[SCENE_METRIC_GAP], 8);
  }
}

TEST_F(BridgeStart, LaterThemeChangeDoesNotReachTheCopy) {
  write_demo_theme("light");
  theme_load();
  window_picture picture(32, 8);
  picture.lay_whole();
  ASSERT_TRUE(bridge_init());
  // A copy by value, since bridge_theme() points at the bridge's own record and would compare
  // equal to itself.
  const scenetheme before = *bridge_theme();
  write_demo_theme("dark");
  metric_set_conf_radius(3);
  theme_load();
  ASSERT_TRUE(theme_is_dark());
  // A drawing call after the change gives the bridge an occasion to copy the theme again, which it
  // must not do.
  bridge_fill_rect(0, 0, 4, 4, 0x123456);
  EXPECT_EQ(std::memcmp(&before, bridge_theme(), sizeof before), 0);
}

TEST_F(BridgeStart, ClipIsMappedToBandRows) {
  constexpr uint64_t W = 100, ROWS = 50, ORIGIN = 200;
  struct Case {
    const char* name;
    int64_t x0, y0, x1, y1;       // in window pixels
    double bx0, by0, bx1, by1;    // in band pixels
  };
  // Expected rows are window rows less ORIGIN, held to 0..50: rows 180..230 give -20..30 and so
  // 0..30. Columns only get cut to the width, so 150..500 becomes the empty 100..100, not an
  // inverted range.
  const Case cases[] = {
      {"above the band", 0, 0, 80, 150, 0, 0, 80, 0},
      {"across its first row", 10, 180, 90, 230, 10, 0, 90, 30},
      {"inside, ending below", 0, 220, 100, 400, 0, 20, 100, 50},
      {"below the band", 0, 300, 100, 400, 0, 50, 100, 50},
      {"wider than the band", 20, 0, 500, 1000, 20, 0, 100, 50},
      {"starting right of it", 150, 0, 500, 1000, 100, 0, 100, 50},
  };
  window_picture picture(W, ORIGIN + ROWS);
  picture.lay_band(ORIGIN, ROWS);
  ASSERT_TRUE(bridge_init());
  tarn::canvas& c = *bridge_canvas();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Leaves a foreign clip on the stack, so a depth of 0 afterwards shows that the draw replaced
    // it rather than pushed onto it.
    ASSERT_TRUE(tarn::canvas_clip_push(c, 1, 1, 2, 2));
    base::surface_set_clip(k.x0, k.y0, k.x1, k.y1);
    // The clip is read back only after a draw. The pixel's row is a window row too, and ORIGIN is
    // the band's first.
    bridge_pixel(0, ORIGIN, 0);
    EXPECT_EQ(c.clip_depth, 0u);
    EXPECT_EQ(c.clip_x0[0], k.bx0);
    EXPECT_EQ(c.clip_y0[0], k.by0);
    EXPECT_EQ(c.clip_x1[0], k.bx1);
    EXPECT_EQ(c.clip_y1[0], k.by1);
  }
}

}  // namespace
