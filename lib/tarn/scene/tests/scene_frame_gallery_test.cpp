// A launcher-like window (about 300 nodes, 30 rules) through whole frames at UI scale 1000 and
// 2000, written to <build>/gallery/scene_frame_launcher_<scale>.png for a person to look at, and
// checked where the layout and the rules decide the colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tarn/scene/scene_frame.h"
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
    const uint64_t w = 640 * scale / 1000, h = 720 * scale / 1000;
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
