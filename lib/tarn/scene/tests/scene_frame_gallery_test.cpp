// A launcher-like window (about 300 nodes, 30 rules) through whole frames at UI scale 1000 and
// 2000, written to <build>/gallery/scene_frame_launcher_<scale>.png for a person to look at, and
// checked where the layout and the rules decide the colour, and that no text runs into the boxes
// beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/tests/launcher_scene.h"
#include "tarn/scene/tests/scene_tree_fixture.h"
#include "tarn/tests/canvas_png.h"

namespace tarn {
namespace {

struct FrameGallery : testing::scene_tree_paint {
  style_sheet sheet;
  uint8_t icon_pixels[testing::LAUNCHER_ICON * testing::LAUNCHER_ICON * 4];
  image_view icon{};

  uint64_t first_of_class(uint32_t cls) {
    for (uint64_t i = 0; i < scene_node_count(&tree); ++i)
      if (scene_has_class(&tree, i, cls)) return i;
    return SCENE_NONE;
  }

  void run(uint64_t scale) {
    use_theme(false, scale);
    // Tall enough for the six recent rows: in a shorter window they would run on under the footer.
    const uint64_t w = 640 * scale / 1000, h = 960 * scale / 1000;
    make(w, h, 0x000000);
    testing::launcher_icon_pixels(icon_pixels);
    image_view_init(icon, icon_pixels, testing::LAUNCHER_ICON, testing::LAUNCHER_ICON, 0);
    testing::launcher_sheet(&sheet);
    EXPECT_EQ(sheet_count(&sheet), 30u);
    const uint64_t count = testing::launcher_tree(&tree, &icon);
    EXPECT_GE(count, 250u);
    EXPECT_LE(count, 320u);
    scene_set_culling(&tree, 1);
    scene_frame(&tree, &ctx, &sheet, 0, 0, static_cast<double>(w), static_cast<double>(h));
    EXPECT_EQ(tree.stage, STAGE_PAINTED);
    EXPECT_EQ(tree.flex_overflow, 0u);
    EXPECT_EQ(tree.create_failures, 0u);

    // The root fills the window; the header, the side list and the footer take their rule colours
    // at their corners, just inside the paddings.
    EXPECT_EQ(scene_w(&tree, 0), static_cast<double>(w));
    const uint64_t header = first_of_class(testing::L_HEADER);
    EXPECT_EQ(at(w / 2, static_cast<uint64_t>(scene_y(&tree, header)) + 2), testing::canvas_word(0x20304A));
    const uint64_t footer = first_of_class(testing::L_FOOTER);
    EXPECT_EQ(scene_y(&tree, footer) + scene_h(&tree, footer), static_cast<double>(h));
    EXPECT_EQ(at(w / 2, h - 2), testing::canvas_word(0xDDE2EA));
    // Every tile sits inside the window and the grid, and a point in a tile's icon hits the icon.
    uint64_t tiles = 0;
    for (uint64_t i = 0; i < scene_node_count(&tree); ++i) {
      if (!scene_has_class(&tree, i, testing::L_TILE)) continue;
      ++tiles;
      EXPECT_EQ(scene_w(&tree, i), static_cast<double>(74 * scale / 1000));
      EXPECT_LE(scene_x(&tree, i) + scene_w(&tree, i), static_cast<double>(w));
      const uint64_t pic = i + 1;
      const double px = scene_x(&tree, pic) + 2, py = scene_y(&tree, pic) + 2;
      EXPECT_EQ(scene_hit(&tree, px, py), pic);
    }
    EXPECT_EQ(tiles, testing::LAUNCHER_TILES);
    save("scene_frame_launcher_" + std::to_string(scale) + ".png");
    expect_text_in_place();
  }

  // Node i painted alone as the frame paints it, with or without its text.
  void paint_alone(uint64_t i, bool with_text) {
    scene_node node = tree.nodes[i].node;
    if (!with_text) node.text_len = 0;
    if (tree.nodes[i].tree_kind == TREE_TEXT) scenepaint_plain(&ctx, &node);
    else ctl_paint_any(&ctx, &node);
  }

  bool shown(uint64_t i) const {
    for (; !scene_is_none(i); i = tree.nodes[i].parent)
      if (tree.nodes[i].hidden != 0) return false;
    return true;
  }

  bool has_text(uint64_t i) const {
    const tree_node& n = tree.nodes[i];
    return (n.tree_kind == TREE_TEXT || n.tree_kind == TREE_CONTROL) && n.node.text_len != 0 && shown(i);
  }

  // The boxes a text of node i must keep out of: those of its siblings and of its ancestors'
  // siblings, which the layout placed beside it.
  std::vector<uint64_t> neighbours(uint64_t i) const {
    std::vector<uint64_t> out;
    for (uint64_t a = i; !scene_is_none(tree.nodes[a].parent); a = tree.nodes[a].parent) {
      const tree_node& parent = tree.nodes[tree.nodes[a].parent];
      for (uint64_t s = parent.first_child; !scene_is_none(s); s = tree.nodes[s].next_sibling) {
        const tree_node& o = tree.nodes[s];
        if (s != a && o.hidden == 0 && o.w > 0 && o.h > 0) out.push_back(s);
      }
    }
    return out;
  }

  // Pixels of the box of node s, within rows [y0, y1) of the canvas, where two pictures of those
  // rows differ.
  uint64_t differing(uint64_t s, const uint32_t* a, const uint32_t* b, int64_t y0, int64_t y1) const {
    const tree_node& o = tree.nodes[s];
    const int64_t w = static_cast<int64_t>(c.width);
    const int64_t x0 = std::clamp<int64_t>(static_cast<int64_t>(o.x), 0, w);
    const int64_t x1 = std::clamp<int64_t>(static_cast<int64_t>(o.x + o.w), 0, w);
    const int64_t top = std::clamp<int64_t>(static_cast<int64_t>(o.y), y0, y1);
    const int64_t bottom = std::clamp<int64_t>(static_cast<int64_t>(o.y + o.h), y0, y1);
    uint64_t n = 0;
    for (int64_t y = top; y < bottom; ++y)
      for (int64_t x = x0; x < x1; ++x) n += a[(y - y0) * w + x] != b[(y - y0) * w + x];
    return n;
  }

  // Every text's ink, the pixels its node changes when painted alone with its text rather than
  // without, lies outside its neighbours' boxes. Paints over the frame: run it after saving.
  void expect_text_in_place() {
    const int64_t w = static_cast<int64_t>(c.width), h = static_cast<int64_t>(c.height);
    std::vector<uint32_t> with;
    for (uint64_t i = 0; i < scene_node_count(&tree); ++i) {
      if (!has_text(i)) continue;
      // A band of rows around the node, as wide as the window: where a text running out of its
      // box would show.
      const tree_node& n = tree.nodes[i];
      const int64_t y0 = std::clamp<int64_t>(static_cast<int64_t>(n.y - n.h), 0, h);
      const int64_t y1 = std::clamp<int64_t>(static_cast<int64_t>(n.y + 2 * n.h), 0, h);
      if (y0 >= y1) continue;
      uint32_t* band = c.pixels + y0 * w;
      const int64_t words = (y1 - y0) * w;
      std::fill(band, band + words, 0u);
      paint_alone(i, true);
      with.assign(band, band + words);
      std::fill(band, band + words, 0u);
      paint_alone(i, false);
      const std::string text(n.node.text, n.node.text_len);
      for (uint64_t s : neighbours(i)) {
        const tree_node& o = tree.nodes[s];
        EXPECT_EQ(differing(s, with.data(), band, y0, y1), 0u)
            << "the text \"" << text << "\" of node " << i << " has ink in the box of node " << s << " at ("
            << o.x << ", " << o.y << ", " << o.w << ", " << o.h << ")";
      }
    }
  }

  void save(const std::string& name) {
#ifdef SM_HAVE_PNG
    const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(testing::write_png(c, dir + "/" + name)) << name;
#else
    (void)name;
#endif
  }
};

TEST_F(FrameGallery, LauncherAt1000) { run(1000); }
TEST_F(FrameGallery, LauncherAt2000) { run(2000); }

}  // namespace
}  // namespace tarn
