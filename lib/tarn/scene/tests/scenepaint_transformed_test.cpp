// The reduced paint sequence of a node under a transform and its content: fill, border and focus
// as layered opaque fills, text through the transformed glyph path with secret text masked, and
// the picture placed as on the plain path and then transformed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tarn/image.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/tests/scene_paint_fixture.h"
#include "tarn/scene/xform_stack.h"

namespace tarn {
namespace {

using testing::canvas_word;

// Counts its calls through the object pointer, which must point at a uint64_t that outlives the
// paint call.
uint64_t counting_hook(void* object, scenepaint_ctx*, scene_node*, uint64_t, void*) {
  ++*static_cast<uint64_t*>(object);
  return 0;
}

// One node and one transform stack are shared by the steps of a test. The stack starts without a
// transform and the canvas starts white, so white at a point means nothing was painted there.
struct transformed : testing::scene_paint {
  scene_node node;
  xform_stack stack;
  void SetUp() override {
    scene_paint::SetUp();
    make(300, 100, 0xFFFFFF);
    xdraw_stack_init(&stack);
  }
  // Starts the node over from its kind and places it at x 20..140, y 20..60. The text may be null,
  // which leaves the node without any; otherwise it must end in a zero byte, since its length
  // comes from strlen.
  scene_node* fresh(int32_t kind, uint32_t flags, const char* text) {
    node_init(&node, kind);
    node_set_flags(&node, flags);
    node_set_rect(&node, 20, 20, 120, 40);
    if (text) node_set_text(&node, text, std::strlen(text));
    return &node;
  }
  std::vector<uint32_t> pixels() const { return std::vector<uint32_t>(c.pixels, c.pixels + c.width * c.height); }
  bool blank() const {
    for (uint64_t i = 0; i < c.width * c.height; ++i)
      if (c.pixels[i] != canvas_word(0xFFFFFF)) return false;
    return true;
  }
};

TEST_F(transformed, fill_border_and_focus_as_layered_fills) {
  struct row {
    const char* name;
    int32_t kind;
    uint32_t flags;
    double dx;
    int64_t fill, edge, inside;  // palette words at the centre, the left column, the column after
                                 // the edge; -1 is the white canvas
    uint64_t edge_width;
  } rows[] = {
      {"button", NODE_BUTTON, 0, 0, 3, 8, 3, 1},
      {"hovered button", NODE_BUTTON, NODE_HOVER, 0, 4, 8, 4, 1},
      {"focused button", NODE_BUTTON, NODE_FOCUSED, 0, 3, 14, 3, 2},
      {"disabled focused button", NODE_BUTTON, NODE_FOCUSED | NODE_DISABLED, 0, 3, 8, 3, 1},
      {"focused text field", NODE_TEXT_FIELD, NODE_FOCUSED, 0, 7, 14, 7, 2},
      {"card, no shadow here", NODE_CARD, 0, 0, 2, 2, 2, 1},
      {"moved right", NODE_BUTTON, 0, 100, 3, 8, 3, 1},
      {"a box without background draws no focus", NODE_BOX, NODE_FOCUSED, 0, -1, -1, -1, 1},
  };
  for (const row& r : rows) {
    // Canvas and transform are both reset for each row. Without that, the translation by 100 would
    // carry over into the next row, and the earlier box would still be on the canvas.
    fill(0xFFFFFF);
    xdraw_stack_init(&stack);
    xdraw_translate(&stack, r.dx, 0);
    fresh(r.kind, r.flags, nullptr);
    scenepaint_node_transformed(&ctx, &node, &stack);
    auto word = [&](int64_t i) { return i < 0 ? canvas_word(0xFFFFFF) : palette(uint64_t(i)); };
    // The samples follow the moved box: with dx 100 it covers x 120..240, so the centre is read at
    // 180 and the outside at 119 and 240.
    const uint64_t x = uint64_t(20 + r.dx);
    EXPECT_EQ(at(x + 60, 40), word(r.fill)) << r.name;
    EXPECT_EQ(at(x, 40), word(r.edge)) << r.name;
    // The last column of the edge. For a focused button with width 2, columns 20 and 21 must show
    // the focus colour and column 22 the fill, which pins the width exactly.
    EXPECT_EQ(at(x + r.edge_width - 1, 40), word(r.edge)) << r.name;
    EXPECT_EQ(at(x + r.edge_width, 40), word(r.inside)) << r.name;
    EXPECT_EQ(at(x - 1, 40), canvas_word(0xFFFFFF)) << r.name;
    EXPECT_EQ(at(x + 120, 40), canvas_word(0xFFFFFF)) << r.name;
  }
}

TEST_F(transformed, the_hook_runs_first) {
  uint64_t calls = 0;
  ctx.hook_object = &calls;
  ctx.hook = counting_hook;
  fresh(NODE_LABEL, 0, "x");
  scenepaint_node_transformed(&ctx, &node, &stack);
  EXPECT_EQ(calls, 1u);
}

TEST_F(transformed, text_and_secret_text) {
  // The reference picture is 32 bullets (U+2022 in UTF-8), while the secret has 40 letters. The
  // two must paint alike, so the mask is not expected to have one bullet per letter.
  std::string bullets;
  for (int i = 0; i < 32; ++i) bullets += "\xE2\x80\xA2";
  const std::string secret(40, 'k');
  fresh(NODE_LABEL, 0, nullptr);
  // The same wide box serves every paint in this test, so the pictures can be compared pixel by
  // pixel.
  node_set_rect(&node, 10, 20, 280, 40);
  node_set_text(&node, bullets.data(), bullets.size());
  scenepaint_node_transformed(&ctx, &node, &stack);
  const std::vector<uint32_t> want = pixels();
  ASSERT_FALSE(blank());

  fill(0xFFFFFF);
  node_set_text(&node, secret.data(), secret.size());
  scenepaint_node_transformed(&ctx, &node, &stack);
  const std::vector<uint32_t> clear = pixels();
  // Shows that the letters really look different from the bullets; otherwise the comparison after
  // masking would prove nothing.
  EXPECT_FALSE(clear == want);
  fill(0xFFFFFF);
  node_set_secret(&node, 1);
  scenepaint_node_transformed(&ctx, &node, &stack);
  EXPECT_TRUE(pixels() == want) << "secret text is drawn as its bullets";

  fill(0xFFFFFF);
  // Source and destination are the same style, so it is changed in place. The node still has its
  // text and its secret mark, so a blank canvas can only come from the colour.
  style_with_text_colour(&node.style.base, &node.style.base, COLOUR_NONE);
  scenepaint_node_transformed(&ctx, &node, &stack);
  EXPECT_TRUE(blank()) << "a transparent text colour draws nothing";
}

TEST_F(transformed, content_under_a_transform) {
  // A 4 by 4 picture of opaque red, four bytes per pixel. It is drawn at 10 by 10 below, so the
  // picture is also scaled.
  uint8_t red[4 * 4 * 4];
  for (uint64_t i = 0; i < 16; ++i) red[i * 4] = 255, red[i * 4 + 1] = 0, red[i * 4 + 2] = 0, red[i * 4 + 3] = 255;
  image_view picture;
  image_view_init(picture, red, 4, 4, 0);
  fresh(NODE_LABEL, 0, "Hello");
  node_set_image(&node, &picture);
  node_set_content_size(&node, 10, 10);
  xdraw_translate(&stack, 50, 10);
  scenepaint_content_transformed(&ctx, &node, &stack);
  // Placed at the start of (20, 20, 120, 40), centred vertically, then moved by (50, 10).
  EXPECT_EQ(at(70, 45), canvas_word(0xFF0000));
  // Centring puts the top at 20 + (40 - 10) / 2 = 35. After the move the picture covers x 70..80
  // and y 45..55 with the far edges excluded, so this is its last pixel and the three points below
  // lie just outside.
  EXPECT_EQ(at(79, 54), canvas_word(0xFF0000));
  EXPECT_EQ(at(69, 50), canvas_word(0xFFFFFF));
  EXPECT_EQ(at(80, 50), canvas_word(0xFFFFFF));
  EXPECT_EQ(at(75, 44), canvas_word(0xFFFFFF));

  fill(0xFFFFFF);
  // The node asks for palette colour 14, but being disabled must win and give colour 12. The
  // translation is still on the stack, so the picture is at the same place as before.
  node_set_icon_tint(&node, style_colour_palette(14));
  node_set_disabled(&node, 1);
  scenepaint_content_transformed(&ctx, &node, &stack);
  EXPECT_EQ(at(75, 50), palette(12)) << "the disabled tint";

  fill(0xFFFFFF);
  node_set_content_size(&node, 0, -3);
  scenepaint_content_transformed(&ctx, &node, &stack);
  EXPECT_TRUE(blank()) << "a negative content size draws nothing";
}

}  // namespace
}  // namespace tarn
