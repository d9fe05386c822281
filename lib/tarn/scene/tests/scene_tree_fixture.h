// For the layout and frame tests: the scene paint fixture plus a scene tree, released afterwards,
// and shorthands for building nodes and reading their laid-out rectangles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "base/page_alloc.h"
#include "tarn/scene/scene_tree.h"
#include "tarn/scene/tests/scene_paint_fixture.h"

namespace tarn::testing {

struct scene_tree_paint : scene_paint {
  scene_tree tree{};
  void SetUp() override {
    scene_paint::SetUp();
    scene_reset(&tree);
  }
  void TearDown() override {
    if (tree.nodes != nullptr) base::page_free(tree.nodes, SCENE_MAX_NODES * sizeof(tree_node));
    scene_paint::TearDown();
  }
  tree_node* at_index(uint64_t i) { return scene_tree_node(&tree, i); }
  // A leaf that measures exactly w x h (logical units).
  uint64_t fixed(uint64_t parent, double w, double h, uint32_t kind = TREE_CONTAINER) {
    const uint64_t i = scene_create(&tree, parent, kind);
    scene_set_fixed_size(&tree, i, w, h);
    return i;
  }
  void expect_rect(uint64_t i, double x, double y, double w, double h) {
    SCOPED_TRACE("node " + std::to_string(i));
    EXPECT_EQ(scene_x(&tree, i), x);
    EXPECT_EQ(scene_y(&tree, i), y);
    EXPECT_EQ(scene_w(&tree, i), w);
    EXPECT_EQ(scene_h(&tree, i), h);
  }
};

}  // namespace tarn::testing
