// For the animation tests: a light scene theme, a paint context without a painter, and an
// animation table attached to it the way a window would attach one: as the hook object with the
// table's paint hook, the hook argument serving as a fake millisecond clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tarn/scene/anim_table.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"
#include "theme/scenetheme.h"

namespace tarn::testing {

struct anim_setup {
  theme::scenetheme theme{};
  scenepaint_ctx ctx{};
  anim_table table{};

  void attach(painter* p) {
    theme::scenetheme_init(&theme, false);
    scenepaint_init(&ctx, &theme, p);
    anim_table_init(&table);
    ctx.hook_object = &table;
    ctx.hook = anim_table_paint_hook;
    ctx.hook_arg = 0;
  }
  void at(int64_t ms) { ctx.hook_arg = static_cast<uint64_t>(ms); }
  // What the paint sequence does before a node's look: the custom-paint hook.
  uint64_t paint(scene_node* node) { return scenepaint_hook_call(&ctx, node); }
  uint32_t palette(uint64_t i) const { return theme.palette[i] & 0xFFFFFF; }
};

struct anim_fixture : ::testing::Test, anim_setup {
  void SetUp() override { attach(nullptr); }
};

}  // namespace tarn::testing
