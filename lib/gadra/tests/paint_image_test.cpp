// The image view's geometry: the turned size, where the image starts, the image pixel under a
// window point, and the pan.
#include "gadra/paint_image.h"
#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

// Checks the mapping between an image and the widget that shows it, in both directions. Turns
// choose which side is the width, zoom scales the result, an image smaller than the widget is
// centred, and the pan is added last. Going back, a window point is measured from that start and
// divided by the zoom. The words are written straight into the widget and no image pixels are
// needed.
class ImageView : public GadraTest {
 protected:
  // A 100 x 50 image at (10, 20) in a 100 x 100 widget.
  uint64_t view(uint64_t zoom, uint64_t turns, int64_t pan_x = 0, int64_t pan_y = 0) {
    const uint64_t id = widget_create(KIND_IMAGE_VIEW, nullptr, 100, 100, false);
    widget_set(id, WD_X, 10);
    widget_set(id, WD_Y, 20);
    widget_set(id, WD_W, 100);
    widget_set(id, WD_H, 100);
    widget_set(id, WD_IMAGE_W, 100);
    widget_set(id, WD_IMAGE_H, 50);
    widget_set(id, WD_ZOOM, zoom);
    widget_set(id, WD_ROTATION, turns);
    // A negative pan is kept as its two's complement word, so a reader has to cast it back to
    // int64_t.
    widget_set(id, WD_PAN_X, uint64_t(pan_x));
    widget_set(id, WD_PAN_Y, uint64_t(pan_y));
    return id;
  }
};

TEST_F(ImageView, PlacesTheTurnedZoomedImage) {
  struct place_case {
    const char* what;
    uint64_t zoom, turns;
    int64_t pan_x, pan_y;
    uint64_t rot_w, rot_h;
    int64_t left, top;
  } cases[] = {
      // 200 x 100 on screen: as wide as the widget and more, as high as it.
      {"zoom 200", 200, 0, 0, 0, 100, 50, 10, 20},
      // 100 x 200: exactly the widget's width, centred with nothing to spare.
      {"zoom 200 turned once", 200, 1, 0, 0, 50, 100, 10, 20},
      {"zoom 100 centred vertically", 100, 0, 0, 0, 100, 50, 10, 20 + 25},
      {"zoom 100 turned three times", 100, 3, 0, 0, 50, 100, 10 + 25, 20},
      {"zoom 100 turned twice", 100, 2, 0, 0, 100, 50, 10, 20 + 25},
      {"panned left and up past the window", 200, 0, -30, -40, 100, 50, 10 - 30, 20 - 40},
      {"zoom 0 shows nothing, centred", 0, 0, 5, 0, 100, 50, 10 + 50 + 5, 20 + 50},
  };
  for (const place_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = view(c.zoom, c.turns, c.pan_x, c.pan_y);
    // The turned size is in image pixels, before zoom: an odd number of turns swaps 100 x 50 to 50
    // x 100.
    EXPECT_EQ(wpaint_image_rot_w(id), c.rot_w);
    EXPECT_EQ(wpaint_image_rot_h(id), c.rot_h);
    // At zoom 100 the 50 rows leave 50 of the widget's 100 free, so the top is 20 + 25. An image
    // larger than the widget starts at its edge. The result is signed, as a pan of -30 puts the
    // left at -20.
    EXPECT_EQ(wpaint_image_left(id), c.left);
    EXPECT_EQ(wpaint_image_top(id), c.top);
  }
}

TEST_F(ImageView, PixelUnderAPointStaysInsideTheShownImage) {
  struct at_case {
    const char* what;
    uint64_t zoom, turns;
    int64_t pan_x;
    uint64_t x, y, col, row;
  } cases[] = {
      {"the edge itself", 200, 0, 0, 10, 20, 0, 0},
      {"before the edge", 200, 0, 0, 5, 10, 0, 0},
      {"zoom 200 halves", 200, 0, 0, 10 + 21, 20 + 99, 10, 49},
      {"past the image", 100, 0, 0, 500, 500, 99, 49},
      // Turned once the image shows 50 wide and 100 high: its lower half can be reached.
      {"turned once, lower half", 100, 1, 0, 500, 20 + 90, 49, 90},
      {"zoom 0 maps everything to 0", 0, 0, 0, 80, 80, 0, 0},
      {"a negative pan moves the edge out of the window", 100, 0, -20, 10, 20 + 25, 20, 0},
  };
  for (const at_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = view(c.zoom, c.turns, c.pan_x);
    // At zoom 200, x 31 is 21 pixels into the image and so column 10. Points outside are held
    // between 0 and the turned size less 1, and zoom 0 answers 0 instead of dividing by it.
    EXPECT_EQ(wpaint_image_col_at(id, c.x), c.col);
    EXPECT_EQ(wpaint_image_row_at(id, c.y), c.row);
  }
}

TEST_F(ImageView, PanMovesTheImageAndDamagesOnlyImageViews) {
  const uint64_t window = fake_window(300, 300);
  const uint64_t id = view(100, 0);
  widget_set(id, WD_WINDOW, window);
  const uint64_t label = widget_create(KIND_LABEL, nullptr, 10, 10, false);
  // The label shares the window, so a repaint wrongly asked for it would show in the same damage
  // count.
  widget_set(label, WD_WINDOW, window);
  // Pans add up: -7 + 2 is -5 and 3 - 1 is 2.
  wpaint_image_pan(id, -7, 3);
  wpaint_image_pan(id, 2, -1);
  EXPECT_EQ(int64_t(widget_get(id, WD_PAN_X)), -5);
  EXPECT_EQ(int64_t(widget_get(id, WD_PAN_Y)), 2);
  EXPECT_EQ(wpaint_image_left(id), 10 - 5);
  // The damage is the whole widget, not just the 100 x 50 image, since a moved image also uncovers
  // the area behind it.
  EXPECT_EQ(damage_rect_at(window, 0), wrect_box(10, 20, 100, 100));
  // Cleared so that the last check sees only the two calls that must do nothing.
  win_set(window, WIN_DAMAGE_COUNT, 0);
  wpaint_image_pan(label, 1, 1);
  wpaint_image_pan(WIDGET_NONE, 1, 1);
  EXPECT_EQ(widget_get(label, WD_PAN_X), 0u);
  EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u);
}

}  // namespace
