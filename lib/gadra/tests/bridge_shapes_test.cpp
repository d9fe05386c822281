// The bridge's band primitives on both paths at chosen pixels: the radius rules against the
// painter's own rounded rectangle, shadow rings, bevels, bordered fills, nested frames and what
// draws nothing; the same picture whatever the band height; blits at every quarter turn; the band
// painter following a wider screen; the accent face; the password mask; the radius trace.
#include <cstdlib>

#include "bridge_fixture.h"
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/scene_node.h"
#include "theme/roles.h"

namespace {

using namespace gadra;
using bridge_test::WHITE;
using bridge_test::window_picture;

// Colours are 0xRRGGBB without an opacity byte, so painted pixels are compared through rgb(),
// which masks that byte off, and untouched ones through at() against the opaque WHITE.
constexpr uint32_t INK = 0x2050C0, INK_B = 0xC03010;

// Runs on the emulated host, so memory can be mapped and the bridge draws through the painter. The
// same calls under BridgeSoftwareShapes take the software raster.
class BridgeShapes : public bridge_test::BridgeHost {
 protected:
  // A painter of its own over a white picture: what the painter draws without the bridge.
  std::vector<uint32_t> painter_reference(uint64_t w, uint64_t h, double x, double y, double bw,
                                          double bh, double radius, uint32_t colour) {
    // Starts from the same opaque white as window_picture, so the two pixel vectors can be
    // compared whole, edge blending and opacity byte included.
    std::vector<uint32_t> px(w * h, WHITE);
    tarn::canvas c{};
    tarn::painter p{};
    tarn::canvas_clear(c);
    tarn::painter_init(p);
    c.pixels = px.data();
    c.width = w;
    c.height = h;
    // The clip spans the whole picture, so a difference in the comparison comes from the shape and
    // not from a cut edge.
    c.clip_x1[0] = static_cast<double>(w);
    c.clip_y1[0] = static_cast<double>(h);
    c.ok = 1;
    EXPECT_TRUE(tarn::painter_bind(p, &c, w, h + 3));
    // The painter is called directly here, so the colour has to be converted with bridge_bgr
    // first; the bridge's own calls take INK as it is.
    tarn::painter_fill_rrect(p, bridge_bgr(colour), x, y, bw, bh, radius);
    return px;
  }
};
using BridgeSoftwareShapes = bridge_test::BridgeSoftware;

// Channel value of a grey pixel (the shadow tests draw black on white).
int64_t grey(const window_picture& p, uint64_t x, uint64_t y) { return p.at(x, y) & 0xFF; }

TEST_F(BridgeShapes, RadiusRulesMatchThePaintersRoundedRectangle) {
  struct Case {
    uint64_t w, h, round_rect_radius, round_fill_radius;
  };
  // Both cases ask for radius 30. On 100 x 80 the half side is 40, so the fill keeps 30 while
  // bridge_round_rect comes down to 24. On 100 x 40 the half side of 20 limits both.
  const Case cases[] = {{100, 80, 24, 30}, {100, 40, 20, 20}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << " x " << k.h);
    window_picture picture(120, 100);
    picture.lay_whole();
    bridge_round_rect(10, 10, k.w, k.h, 30, INK);
    EXPECT_EQ(picture.pixels(), painter_reference(120, 100, 10, 10, k.w, k.h, k.round_rect_radius, INK));
    // Back to white before the second shape, otherwise the pixels of the first would show in the
    // corners that the larger radius leaves open.
    picture.fill(WHITE);
    EXPECT_TRUE(bridge_round_fill(10, 10, k.w, k.h, 30, INK, 0, 0));
    EXPECT_EQ(picture.pixels(), painter_reference(120, 100, 10, 10, k.w, k.h, k.round_fill_radius, INK));
  }
}

// Without a host the trace names the way "rrect", where the painter path says "vektor". The radius
// reported is the one after limiting: 30 stays 30 under a half side of 40 and becomes 20 under a
// half side of 20.
TEST_F(BridgeSoftwareShapes, RoundFillTracesItsHalfSideRadius) {
  gadra_test::gate_recorder gate;
  window_picture picture(120, 100);
  picture.lay_whole();
  bridge_set_radius_trace(true);
  EXPECT_TRUE(bridge_round_fill(10, 10, 100, 80, 30, INK, 0, 0));
  EXPECT_TRUE(bridge_round_fill(10, 10, 100, 40, 30, INK, 0, 0));
  EXPECT_EQ(gate.output(), "tarnb: tafel r=30 weg=rrect\ntarnb: tafel r=20 weg=rrect\n");
}

// Both paths draw the same integer shapes; the started bridge through the painter.
template <typename Fixture>
class BothPaths : public Fixture {};
using PathFixtures = ::testing::Types<bridge_test::BridgeHost, bridge_test::BridgeSoftware>;
// Each TYPED_TEST below runs once per fixture, so one set of expected pixels holds for the painter
// and for the software raster alike.
TYPED_TEST_SUITE(BothPaths, PathFixtures);

// The rings are outlines one and two pixels outside the box, both moved down by one row. The box
// covers rows 10 to 29, so the inner ring's lower edge falls on row 31 and the outer one's on row
// 32, which leaves row 30 white.
TYPED_TEST(BothPaths, LoneShadowRingsLieBelowTheBox) {
  window_picture picture(100, 60);
  picture.lay_whole();
  bridge_shadow(20, 10, 40, 20, 0, 100, 2, 0x000000);
  constexpr uint64_t MID = 40, BOTTOM = 30;  // the first row under the box
  EXPECT_EQ(grey(picture, MID, BOTTOM - 1), 255);
  EXPECT_EQ(grey(picture, MID, BOTTOM), 255);
  // At strength 100 two rings take two thirds and one third of black: 255 - 170 = 85 next to the
  // box and 255 - 85 = 170 further out. The tolerance of 1 allows for rounding.
  EXPECT_NEAR(grey(picture, MID, BOTTOM + 1), 85, 1);   // inner ring
  EXPECT_NEAR(grey(picture, MID, BOTTOM + 2), 170, 1);  // outer ring
  EXPECT_EQ(grey(picture, MID, BOTTOM + 3), 255);
  // Moved down: above the box only the outer ring shows, where the inner one would be.
  EXPECT_NEAR(grey(picture, MID, 9), 170, 1);
  EXPECT_EQ(grey(picture, MID, 8), 255);
}

// The bevel covers columns 5 to 14 and rows 5 to 10. The samples sit away from the corners, where
// edges of both colours meet and the order of drawing would decide the result.
TYPED_TEST(BothPaths, BevelSwapExchangesTheColours) {
  for (const bool swap : {false, true}) {
    window_picture picture(30, 20);
    picture.lay_whole();
    bridge_bevel(5, 5, 10, 6, INK, INK_B, swap);
    const uint32_t a = swap ? INK_B : INK, b = swap ? INK : INK_B;
    EXPECT_EQ(picture.rgb(8, 5), a) << "top, swap " << swap;
    EXPECT_EQ(picture.rgb(5, 8), a) << "left";
    EXPECT_EQ(picture.rgb(8, 10), b) << "bottom";
    EXPECT_EQ(picture.rgb(14, 8), b) << "right";
    EXPECT_EQ(picture.at(8, 8), WHITE) << "inside";
  }
}

TYPED_TEST(BothPaths, BorderedFillsAndNestedFrames) {
  window_picture picture(60, 40);
  picture.lay_whole();
  // Radius 0 and a border of 1: the box ends at column 11 and row 9, so the last check of this
  // group reads its far corner.
  bridge_fill_bordered(2, 2, 10, 8, 0, 1, INK_B, INK);
  EXPECT_EQ(picture.rgb(2, 2), INK_B);  // square corner
  EXPECT_EQ(picture.rgb(2, 5), INK_B);
  EXPECT_EQ(picture.rgb(3, 5), INK);
  EXPECT_EQ(picture.rgb(11, 9), INK_B);

  // With a border of 2, columns 20 and 21 belong to the border and the fill starts at 22. Radius 4
  // leaves the corner pixel at least partly uncovered.
  bridge_fill_bordered(20, 2, 20, 16, 4, 2, INK_B, INK);
  EXPECT_EQ(picture.rgb(20, 10), INK_B);
  EXPECT_EQ(picture.rgb(21, 10), INK_B);
  EXPECT_EQ(picture.rgb(22, 10), INK);
  EXPECT_NE(picture.rgb(20, 2), INK_B);  // rounded corner

  // Radius 0, three asked on 5 x 5: the third frame would not fit.
  bridge_round_outline_n(2, 20, 5, 5, 0, 3, INK);
  // The frames shrink by one pixel a side: 5 x 5 at (2, 20), then 3 x 3 at (3, 21). What remains
  // is the single pixel (4, 22), too small for a frame, so it stays white.
  EXPECT_EQ(picture.rgb(2, 20), INK);
  EXPECT_EQ(picture.rgb(3, 21), INK);
  EXPECT_EQ(picture.at(4, 22), WHITE);
}

// Each call has one measure that leaves nothing to draw: a side of 1 for framed shapes, a side of
// 0 for plain fills, a border width of 0, or a shadow with no strength or no rings. The one
// comparison at the end covers them all.
TYPED_TEST(BothPaths, TooNarrowShapesDrawNothing) {
  window_picture picture(40, 40);
  picture.lay_whole();
  bridge_frame(2, 2, 1, 10, INK);
  bridge_bevel(2, 2, 10, 1, INK, INK, false);
  bridge_round_outline_n(2, 2, 1, 10, 3, 1, INK);
  bridge_fill_bordered(2, 2, 10, 1, 3, 1, INK, INK);
  bridge_fill_bordered(2, 2, 10, 10, 3, 0, INK, INK);
  bridge_fill_rect(2, 2, 0, 10, INK);
  bridge_round_rect(2, 2, 10, 0, 3, INK);
  bridge_shadow(2, 2, 10, 10, 3, 0, 2, INK);
  bridge_shadow(2, 2, 10, 10, 3, 100, 0, INK);
  EXPECT_EQ(picture.pixels(), std::vector<uint32_t>(40 * 40, WHITE));
}

TEST_F(BridgeShapes, RefusalsOfThePainterPath) {
  window_picture picture(40, 40);
  picture.lay_whole();
  // FACE_COUNT is one past the last valid face. The other refusals come from a zero width or a
  // zero line width; each must return false and leave the band as it was.
  EXPECT_FALSE(bridge_widget_face(FACE_COUNT, 2, 2, 20, 20, FACE_PLAIN, 0));
  EXPECT_FALSE(bridge_widget_face(FACE_BUTTON, 2, 2, 0, 20, FACE_PLAIN, 0));
  EXPECT_FALSE(bridge_round_fill(2, 2, 0, 20, 4, INK, 0, 0));
  EXPECT_FALSE(bridge_round_outline(2, 2, 20, 20, 4, 0, INK));
  EXPECT_EQ(picture.pixels(), std::vector<uint32_t>(40 * 40, WHITE));
}

// A band is laid, so the refusals come from the bridge not having started. The outline has a
// software way and still returns true.
TEST_F(BridgeSoftwareShapes, PainterOnlyCallsAreRefused) {
  window_picture picture(40, 40);
  picture.lay_whole();
  const uint32_t image[4] = {WHITE, WHITE, WHITE, WHITE};
  EXPECT_FALSE(bridge_widget_face(FACE_BUTTON, 2, 2, 20, 20, FACE_PLAIN, 0));
  EXPECT_FALSE(bridge_blit(image, 2, 2, 0, 2, 2, 4, 4));
  std::vector<uint32_t> app(16);
  EXPECT_FALSE(bridge_bind_app_pixels(app.data(), 4, 4));
  EXPECT_TRUE(bridge_round_outline(2, 2, 20, 20, 4, 1, INK));
  EXPECT_EQ(picture.rgb(12, 2), INK);
}

// Everything that takes its true band row on the painter path, across band seams.
void paint_across_bands(uint64_t state) {
  // Rows 20 to 169 cross the seam at 136 and those at 37, 74, 111 and 148, so both the rounded
  // corners and the straight border are cut by band edges.
  bridge_round_fill(10, 20, 200, 150, 12, INK, INK_B, 2);
  bridge_round_fill(230, 120, 60, 30, 30, INK_B, 0, 0);
  bridge_round_outline(10, 190, 280, 120, 16, 3, INK);
  for (uint64_t face = 0; face < FACE_COUNT; face++) {
    // The accent flag stays set in the bridge until changed, so it is chosen anew for each face
    // and cleared after the loop; otherwise it would leak into the next band's painting.
    bridge_set_face_accent(face == FACE_BUTTON && state == FACE_PRESSED);
    bridge_widget_face(face, 300 + 8 * face, 10 + 24 * face, 90, 40, state, 500);
  }
  bridge_set_face_accent(false);
}

TEST_F(BridgeShapes, PictureDoesNotDependOnTheBandHeight) {
  constexpr uint64_t W = 420, H = 360;
  write_demo_theme("light");
  for (const uint64_t state : {FACE_PLAIN, FACE_HOVER, FACE_PRESSED, FACE_DISABLED, FACE_FOCUSED}) {
    SCOPED_TRACE(state);
    // The bridge and theme start afresh for every picture, so nothing left from an earlier band
    // size or state can influence the result. The theme has to be loaded again after the reset.
    bridge_test::forget_all();
    theme::theme_load();
    window_picture whole(W, H);
    whole.lay_whole();
    paint_across_bands(state);
    for (const uint64_t rows : {136u, 37u}) {
      SCOPED_TRACE(rows);
      bridge_test::forget_all();
      theme::theme_load();
      window_picture banded(W, H);
      for (uint64_t origin = 0; origin < H; origin += rows) {
        // Every band gets the complete list of shapes and keeps only its own rows. The last band
        // is shorter: 360 rows leave 88 after two bands of 136, and 27 after nine of 37.
        banded.lay_band(origin, std::min(rows, H - origin));
        paint_across_bands(state);
      }
      // Within one level a channel: a diagonal stroke's coverage may round apart when the same
      // shape lies a whole number of rows lower on the canvas.
      uint64_t differing = 0;
      for (uint64_t i = 0; i < W * H; i++) {
        const uint32_t a = banded.pixels()[i], b = whole.pixels()[i];
        bool differs = false;
        for (const int shift : {0, 8, 16, 24})
          differs |= std::abs(int64_t(a >> shift & 0xFF) - int64_t(b >> shift & 0xFF)) > 1;
        // Only the first six differing pixels are printed, while the count goes on, so a broken
        // seam does not flood the log.
        if (differs && differing < 6)
          ADD_FAILURE() << "at " << i % W << ", " << i / W << std::hex << ": " << a << " against " << b;
        differing += differs;
      }
      EXPECT_EQ(differing, 0u);
      if (state == FACE_PRESSED && rows == 37) bridge_test::write_gallery(banded, "bridge_bands_37_pressed.png");
    }
  }
}

TEST_F(BridgeShapes, BlitTurnsArePermutationsOfThePicture) {
  constexpr uint64_t IW = 5, IH = 3;
  uint32_t image[IW * IH];
  // Every pixel gets its own grey, from 0x101010 to 0xF0F0F0, and none equals the white
  // background, so a misplaced or missing pixel shows up.
  for (uint64_t i = 0; i < IW * IH; i++) image[i] = 0xFF000000 | static_cast<uint32_t>(0x101010 * (i + 1));
  // Where pixel (X, Y) of the turned picture comes from.
  struct Case {
    uint64_t turns, tw, th;
    uint64_t (*source)(uint64_t x, uint64_t y);
  };
  // Odd turns swap width and height, and turns count modulo 4, so 5 acts as 1. For one turn the
  // target's (0, 0) reads index (3 - 1 - 0) * 5 + 0 = 10, the picture's lower left pixel, which
  // makes the turn clockwise.
  const Case cases[] = {
      {0, IW, IH, [](uint64_t x, uint64_t y) { return y * IW + x; }},
      {1, IH, IW, [](uint64_t x, uint64_t y) { return (IH - 1 - x) * IW + y; }},
      {2, IW, IH, [](uint64_t x, uint64_t y) { return (IH - 1 - y) * IW + (IW - 1 - x); }},
      {3, IH, IW, [](uint64_t x, uint64_t y) { return x * IW + (IW - 1 - y); }},
      {5, IH, IW, [](uint64_t x, uint64_t y) { return (IH - 1 - x) * IW + y; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.turns);
    window_picture picture(20, 20);
    picture.lay_whole();
    ASSERT_TRUE(bridge_blit(image, IW, IH, k.turns, 4, 6, k.tw, k.th));
    for (uint64_t y = 0; y < k.th; y++)
      for (uint64_t x = 0; x < k.tw; x++)
        EXPECT_EQ(picture.at(4 + x, 6 + y), image[k.source(x, y)]) << x << ", " << y;
    // The neighbours just left and right of the target must stay white, which catches a blit that
    // uses the unturned width.
    EXPECT_EQ(picture.at(3, 6), WHITE);
    EXPECT_EQ(picture.at(4 + k.tw, 6 + k.th - 1), WHITE);
  }
  EXPECT_FALSE(bridge_blit(image, IW, IH, 0, 4, 6, 0, 3));
  EXPECT_FALSE(bridge_blit(nullptr, IW, IH, 0, 4, 6, 5, 3));
}

TEST_F(BridgeShapes, ScaledQuarterTurnPutsTheCornersRight) {
  constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, BLACK = 0xFF000000;
  std::vector<uint32_t> image(64 * 64);
  for (uint64_t y = 0; y < 64; y++)
    for (uint64_t x = 0; x < 64; x++) image[y * 64 + x] = y < 32 ? (x < 32 ? RED : GREEN) : (x < 32 ? BLUE : BLACK);
  window_picture picture(120, 70);
  picture.lay_whole();
  // The target has a different shape from the square source, so each colour fills 50 x 25 pixels.
  // The samples lie 3 pixels in from the corners, well away from the seams where scaling may mix
  // colours.
  ASSERT_TRUE(bridge_blit(image.data(), 64, 64, 1, 10, 10, 100, 50));
  // Turned clockwise the left column becomes the top row.
  EXPECT_EQ(picture.at(13, 13), BLUE);
  EXPECT_EQ(picture.at(106, 13), RED);
  EXPECT_EQ(picture.at(106, 56), GREEN);
  EXPECT_EQ(picture.at(13, 56), BLACK);
}

TEST_F(BridgeShapes, WiderScreenRebindsTheBandPainter) {
  window_picture narrow(640, 40);
  narrow.lay_whole();
  // Starting on the narrow band first binds the painter to 640 columns. Without this the bridge
  // would start on the wide band and no rebind would take place.
  ASSERT_TRUE(bridge_init());
  window_picture wide(1920, 40);
  wide.lay_whole();
  EXPECT_TRUE(bridge_round_fill(1500, 5, 240, 32, 8, INK, 0, 0));
  EXPECT_EQ(wide.rgb(1620, 20), INK);
  EXPECT_EQ(bridge_painter()->max_width, 1920u);
}

TEST_F(BridgeShapes, RefusedRebindKeepsTheOldBinding) {
  window_picture narrow(640, 40);
  narrow.lay_whole();
  ASSERT_TRUE(bridge_init());
  const double* cells = bridge_painter()->cov_cells;
  constexpr uint64_t NR_MMAP = 9;
  // Installed only after bridge_init, whose own binding needs memory. From here every mmap fails
  // with -12, out of memory, and all other host calls pass through.
  gadra_test::gate_recorder gate([](const test::host_call& c) { return c.nr == NR_MMAP ? -12 : test::PASS_ON; });
  window_picture wide(1920, 40);
  wide.lay_whole();
  // The shape ends at column 340, inside the 640 columns of the old binding, so it can still be
  // drawn after the wider one was refused.
  EXPECT_TRUE(bridge_round_fill(100, 5, 240, 32, 8, INK, 0, 0));
  EXPECT_EQ(wide.rgb(220, 20), INK);
  EXPECT_EQ(bridge_painter()->max_width, 640u);
  EXPECT_EQ(bridge_painter()->cov_cells, cells);
  EXPECT_TRUE(bridge_init());
}

TEST_F(BridgeShapes, AccentButtonIsACheckedFaceInTheAccentPressedColour) {
  write_demo_theme("light");
  theme::theme_load();
  window_picture picture(120, 60);
  picture.lay_whole();
  ASSERT_TRUE(bridge_init());
  theme::scenetheme* t = bridge_theme();
  const uint32_t word5 = t->palette[theme::SCENE_FACE_PRESSED];

  // What the control painter draws for a checked button with word 5 in the accent's colour.
  const uint32_t accent = bridge_bgr(static_cast<uint32_t>(theme::role_get_colour(theme::ROLE_ACCENT_PRESSED)));
  // If both colours were equal, the comparison below would pass even with the accent flag ignored.
  ASSERT_NE(accent, word5);
  t->palette[theme::SCENE_FACE_PRESSED] = accent;
  tarn::scene_node node;
  tarn::node_init(&node, tarn::NODE_BUTTON);
  tarn::node_set_rect(&node, 10, 10, 100, 40);
  tarn::node_set_checked(&node, 1);
  tarn::ctl_paint_control(bridge_context(), &node);
  // The palette word goes back before the bridge is called, so the bridge has to make the exchange
  // itself. The last check on this word shows that it also undoes it.
  t->palette[theme::SCENE_FACE_PRESSED] = word5;
  const std::vector<uint32_t> expected = picture.pixels();

  picture.fill(WHITE);
  bridge_set_face_accent(true);
  EXPECT_TRUE(bridge_widget_face(FACE_BUTTON, 10, 10, 100, 40, FACE_PLAIN, 0));
  bridge_set_face_accent(false);
  EXPECT_EQ(picture.pixels(), expected);
  EXPECT_EQ(t->palette[theme::SCENE_FACE_PRESSED], word5);
  // Without the flag the face is the plain one.
  picture.fill(WHITE);
  EXPECT_TRUE(bridge_widget_face(FACE_BUTTON, 10, 10, 100, 40, FACE_PLAIN, 0));
  EXPECT_NE(picture.pixels(), expected);
}

TEST(BridgeMask, PasswordIsOneBulletPerCodePoint) {
  char out[16] = {};
  // The three bytes are two code points, "a" and a two-byte letter. Each becomes a three-byte
  // bullet, hence 6 bytes.
  EXPECT_EQ(bridge_mask_password("a\xC3\xA9", 3, out, sizeof out), 6u);
  EXPECT_EQ(std::string(out, 6), "\xE2\x80\xA2\xE2\x80\xA2");
}

TEST_F(BridgeShapes, RadiusTraceReportsEachRadiusOncePerPass) {
  window_picture picture(200, 100);
  picture.lay_whole();
  gadra_test::gate_recorder gate;
  auto fills = [](std::initializer_list<uint64_t> radii) {
    for (const uint64_t r : radii) bridge_round_fill(2, 2, 100, 90, r, INK, 0, 0);
  };
  const std::string two = "tarnb: tafel r=4 weg=vektor\ntarnb: tafel r=8 weg=vektor\n";
  bridge_set_radius_trace(true);
  fills({4, 8, 4});
  EXPECT_EQ(gate.output(), two);
  gate.clear();
  // Switching the trace on again starts a new pass and forgets the radii already reported, so the
  // same two lines appear again. Within a pass the second 4 is silent.
  bridge_set_radius_trace(true);
  fills({4, 8, 4});
  EXPECT_EQ(gate.output(), two);

  gate.clear();
  bridge_set_radius_trace(true);
  fills({1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The list of reported radii is full after 8, so the ninth radius is drawn but not traced. Each
  // line is a single write, which is why writes can be counted.
  EXPECT_EQ(gate.writes().size(), BRIDGE_TRACE_RADII);
  EXPECT_EQ(gate.writes().back(), "tarnb: tafel r=8 weg=vektor\n");

  gate.clear();
  bridge_set_radius_trace(false);
  fills({4, 8, 4});
  EXPECT_EQ(gate.output(), "");
}

}  // namespace
