// The keep-opaque pass over a painted frame, read from the top bytes of the frame's own buffer,
// and the focus rings of checked buttons.
#include "life_fixture.h"
#include "tarn/scene/flex.h"
#include "theme/metrics.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

constexpr uint64_t W = 320, H = 240;
constexpr uint32_t LOW_ID = 1, TALL_ID = 2, TAB_A = 3, TAB_B = 4, KEPT_ID = 5, WIDE_ID = 6;
constexpr uint32_t BUTTON_ID = 7;

class Opaque : public LifeHost {
 protected:
  void translucent() {
    write_file("/etc/theme.conf", "transparency=strong\nwindow_alpha=80\n", false);
  }

  static bool marked(uint64_t x, uint64_t y) {
    return (back()[y * W + x] & ~FRAME_COLOUR_MASK) == FRAME_OPAQUE_MARK;
  }
  static uint64_t marks_in(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
    uint64_t n = 0;
    for (uint64_t py = y; py < y + h && py < H; py++)
      for (uint64_t px = x; px < x + w && px < W; px++) n += marked(px, py);
    return n;
  }
  static uint64_t all_marks() { return marks_in(0, 0, W, H); }
  struct rect {
    uint64_t x, y, w, h;
  };
  static rect of(uint32_t id) {
    const uint64_t n = form_find_node(id);
    return {form_node_x(n), form_node_y(n), form_node_w(n), form_node_h(n)};
  }

  // A low and a tall text node, two tabs in a row, a text-less node of the opaque class and one
  // wider than the canvas.
  void scene() {
    build.fn = [] {
      scene_tree* t = tree();
      const uint64_t top = form_content_root();
      const uint64_t low = scene_create(t, top, TREE_TEXT);
      scene_set_id(t, low, LOW_ID);
      scene_set_text(t, low, "Hello", 5);
      scene_set_fixed_size(t, low, 200, 28);
      const uint64_t tall = scene_create(t, top, TREE_TEXT);
      scene_set_id(t, tall, TALL_ID);
      scene_set_text(t, tall, "Tall", 4);
      scene_set_fixed_size(t, tall, 200, 60);
      const uint64_t button = scene_create(t, top, TREE_CONTROL);
      scene_set_control_kind(t, button, NODE_BUTTON);
      scene_set_id(t, button, BUTTON_ID);
      scene_set_text(t, button, "OK", 2);
      scene_set_fixed_size(t, button, 200, 28);
      const uint64_t row = scene_create_container(t, top, 0, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
      scene_set_gaps(t, row, 10, 10);
      for (const uint32_t id : {TAB_A, TAB_B}) {
        const uint64_t tab = scene_create(t, row, TREE_CONTROL);
        scene_set_control_kind(t, tab, NODE_TAB);
        scene_set_id(t, tab, id);
        scene_set_text(t, tab, id == TAB_A ? "One" : "Two", 3);
        scene_set_fixed_size(t, tab, 60, 24);
      }
      const uint64_t kept =
          scene_create_container(t, top, FORM_CLASS_OPAQUE, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
      scene_set_id(t, kept, KEPT_ID);
      scene_set_fixed_size(t, kept, 100, 20);
      // A row lets it overflow: it does not shrink.
      const uint64_t overflow =
          scene_create_container(t, top, 0, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
      const uint64_t wide = scene_create_container(t, overflow, FORM_CLASS_OPAQUE, FLEX_ROW,
                                                   JUSTIFY_START, ALIGN_CENTRE);
      scene_set_id(t, wide, WIDE_ID);
      scene_set_fixed_size(t, wide, 2 * W, 16);
      scene_set_grow_shrink(t, wide, 0, 0);
    };
  }
};

TEST_F(Opaque, FullOpacityMarksNothing) {
  scene();
  open_app(W, H, false);
  ASSERT_EQ(theme::theme_window_alpha(), 100);
  step_frame();
  EXPECT_EQ(all_marks(), 0u);
}

TEST_F(Opaque, TranslucentWindowKeepsTextHalosTallNodesTabsAndTheClass) {
  translucent();
  scene();
  open_app(W, H, false);
  ASSERT_EQ(theme::theme_window_alpha(), 80);
  step_frame();
  const int64_t line = glyph_line_height(base::surface_font_px()) + 2;
  const uint64_t tw =
      static_cast<uint64_t>(glyph_text_width(FAMILY_SANS, base::surface_font_px(), "Hello", 5));

  // The low node: its text and a halo of two pixels, nothing further right.
  const rect low = of(LOW_ID);
  const uint64_t ty = low.y + (low.h - static_cast<uint64_t>(line)) / 2;
  EXPECT_GT(marks_in(low.x, ty, tw, static_cast<uint64_t>(line)), 0u);
  EXPECT_EQ(marks_in(low.x + tw + 3, low.y, low.w - tw - 3, low.h), 0u);
  EXPECT_EQ(marks_in(low.x, low.y, low.w, ty - low.y > 2 ? ty - low.y - 2 : 0), 0u);

  // A button's text is centred: its marks too.
  const rect button = of(BUTTON_ID);
  const uint64_t ok = static_cast<uint64_t>(
      glyph_text_width(FAMILY_SANS, base::surface_font_px(), "OK", 2));
  const uint64_t text_x = button.x + (button.w - ok) / 2;
  EXPECT_EQ(marks_in(button.x, button.y, text_x - 2 - button.x, button.h), 0u);
  EXPECT_GT(marks_in(text_x, button.y, ok, button.h), 0u);

  for (const uint32_t id : {TALL_ID, KEPT_ID}) {
    const rect r = of(id);
    EXPECT_EQ(marks_in(r.x, r.y, r.w, r.h), r.w * r.h) << id;
  }
  // One box around both tabs, the gap between them included.
  const rect a = of(TAB_A), b = of(TAB_B);
  ASSERT_GT(b.x, a.x + a.w);
  EXPECT_EQ(marks_in(a.x, a.y, b.x + b.w - a.x, a.h), (b.x + b.w - a.x) * a.h);
  // Wider than the canvas: what is on it.
  const rect wide = of(WIDE_ID);
  ASSERT_GT(wide.x + wide.w, W);
  EXPECT_EQ(marks_in(wide.x, wide.y, W - wide.x, wide.h), (W - wide.x) * wide.h);
}

TEST_F(Opaque, UnplacedNodeMarksNothing) {
  translucent();
  build.fn = [] {
    const uint64_t kept = scene_create_container(tree(), form_content_root(), FORM_CLASS_OPAQUE,
                                                 FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
    scene_set_fixed_size(tree(), kept, 100, 20);
    const uint64_t text = scene_create(tree(), form_content_root(), TREE_TEXT);
    scene_set_text(tree(), text, "Hello", 5);
  };
  open_app(W, H, false);
  step_frame();
  ASSERT_GT(all_marks(), 0u);
  // Not laid out is x = y = -1, whatever size the node carries.
  for (uint64_t i = 0; i < W * H; i++) back()[i] &= FRAME_COLOUR_MASK;
  for (uint64_t i = 1; i <= 2; i++) node_set_rect(scene_node_of(tree(), i), -1, -1, 100, 40);
  form_keep_opaque_pass();
  EXPECT_EQ(all_marks(), 0u);
}

// A checked button's ring shows only while it has the focus and is listed.
TEST_F(LifeHost, FocusRingAroundAListedFocusedNode) {
  constexpr uint32_t BUTTON = 9, OTHER = 10;
  struct ring_case {
    const char* what;
    uint32_t listed;
    uint32_t focused;  // 0: nothing
    bool want_ring;
  };
  const ring_case cases[] = {
      {"listed and focused", BUTTON, BUTTON, true},
      {"focused, not listed", OTHER, BUTTON, false},
      {"listed, nothing focused", BUTTON, 0, false},
  };
  for (const ring_case& k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    build.fn = [&] {
      control(NODE_BUTTON, BUTTON, "Go", 80, 28);
      control(NODE_BUTTON, OTHER, "Other", 80, 28);
      form_context& c = form_ctx();
      c.focus_ring_ids[c.focus_ring_count++] = k.listed;
    };
    open_app(W, H, false);
    step_frame();
    if (k.focused) form_focus_id(k.focused);
    step_frame();
    const uint64_t n = form_find_node(BUTTON);
    const uint64_t x = form_node_x(n), y = form_node_y(n) + form_node_h(n) / 2;
    // The ring lies 1 to 3 pixels outside the box, on the window background.
    const uint32_t ring = back()[y * W + x - 2] & FRAME_COLOUR_MASK;
    const uint32_t background = back()[y * W + x - 6] & FRAME_COLOUR_MASK;
    EXPECT_EQ(ring != background, k.want_ring) << std::hex << ring << " " << background;
  }
}

}  // namespace
