// Fixtures of the form layer's life tests: a frame host whose root holds the demo root's fonts
// (the sans and the icon font), the life words and the font set back at their start, a build
// callback made of a lambda, and the two halves of a step (rebuild, paint) without the event
// routing around them.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "frame_fixture.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace form_test {

// A build callback cell that runs a lambda.
struct lambda_build : tarn::form_build_hook {
  std::function<void()> fn;
  explicit lambda_build(std::function<void()> f = [] {}) : form_build_hook{run}, fn(std::move(f)) {}
  static void run(const tarn::form_build_hook* cell) {
    static_cast<const lambda_build*>(cell)->fn();
  }
};

inline void forget_life() {
  tarn::form_life_forget_for_tests();
  tarn::font_set_forget_for_tests();
  tarn::glyph_forget_for_tests();
}

class LifeHost : public FrameHost {
 protected:
  void SetUp() override {
    FrameHost::SetUp();
    forget_life();
  }
  void TearDown() override {
    forget_life();
    FrameHost::TearDown();
  }

  // A demo-root font copied into the test root under the name the font set loads.
  void font(const char* name) {
    const std::filesystem::path from =
        std::filesystem::path(SM_BINARY_DIR) / "demo-root/lib" / name;
    ASSERT_TRUE(std::filesystem::exists(from)) << from;
    const std::filesystem::path to = std::filesystem::path(root) / "lib" / name;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  }

  // The launcher's way in: a screen, the fonts, a window of w x h at 10, 10.
  void open_app(uint64_t w, uint64_t h, bool icons = true) {
    screen(640, 480);
    font("sans.ttf");
    if (icons) font("icons.ttf");
    tarn::frame_set_double_buffer(true);
    ASSERT_TRUE(tarn::form_open_window(10, 10, w, h, "Life", LAUNCHER, &build));
  }

  // What a step does around its input: rebuild when pending, then paint.
  static void step_frame() {
    if (tarn::form_ctx().rebuild_pending) tarn::form_rebuild();
    tarn::form_paint_frame();
  }

  static tarn::scene_tree* tree() { return tarn::form_tree(); }
  static tarn::input_dispatcher* dispatcher() { return tarn::form_dispatcher(); }
  static tarn::focus_manager* focus() { return tarn::input_focus(dispatcher()); }

  // A control node of that kind, id and text under the root, of a fixed logical size.
  static uint64_t control(int32_t kind, uint32_t id, const char* text, double w, double h) {
    const uint64_t i = tarn::scene_create(tree(), tarn::form_content_root(), tarn::TREE_CONTROL);
    tarn::scene_set_control_kind(tree(), i, kind);
    if (id) tarn::scene_set_id(tree(), i, id);
    if (text) tarn::scene_set_text(tree(), i, text, std::strlen(text));
    tarn::scene_set_fixed_size(tree(), i, w, h);
    return i;
  }

  lambda_build build;
};

}  // namespace form_test
