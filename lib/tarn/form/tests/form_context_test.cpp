// The form context: its defaults, the UI-scale functions over the bridge's scene theme, and the
// toolkit records' room inside it.
#include "frame_fixture.h"

namespace {

using form_test::FrameHost;
using namespace tarn;

// The field count is set to 3 before form_defaults() so that defaults which wiped the whole record
// would show. The loops below run to each table's capacity rather than its count, so entries
// beyond the count are checked too.
TEST(FormContext, DefaultsSetEveryNoneAndCountButLeaveTheRest) {
  form_context_forget_for_tests();
  form_context& c = form_ctx();
  c.fields.count = 3;
  form_defaults();
  EXPECT_EQ(c.ui_scale, 1u);
  EXPECT_EQ(c.rebuild_pending, 1u);
  EXPECT_EQ(c.fields.caret_visible, 1u);
  EXPECT_EQ(c.fields.count, 3u);  // not a default: kept
  EXPECT_EQ(c.textarea.node, FORM_NONE);
  for (uint64_t i = 0; i < FORM_MAX_FIELDS; i++) EXPECT_EQ(c.fields.nodes[i], FORM_NONE);
  for (uint64_t i = 0; i < FORM_MAX_LISTS; i++) {
    EXPECT_EQ(c.lists.nodes[i], FORM_NONE);
    EXPECT_EQ(c.lists.columns[i], 1u);
    EXPECT_EQ(c.lists.row_height[i], 28u);
  }
  // In these words 0 would be a real slot, row or column, so none has to be FORM_NONE. Hover
  // differs because it is kept one higher.
  for (const uint64_t word : {c.lists.last_click_row, c.lists.clicked_header_column,
                              c.lists.press_list, c.lists.press_row, c.lists.scrollbar_drag_list,
                              c.lists.drop_row, c.lists.drop_target_list, c.lists.drop_target_row,
                              c.image_views.selection_drag_view, c.image_views.pan_drag_view,
                              c.editors.drag_slot}) {
    EXPECT_EQ(word, FORM_NONE);
  }
  EXPECT_EQ(c.lists.hover_list, 0u);  // slot + 1: 0 is none
  for (uint64_t i = 0; i < FORM_MAX_VALUES; i++) EXPECT_EQ(c.values.nodes[i], FORM_NONE);
  for (uint64_t i = 0; i < FORM_MAX_CANVAS_NODES; i++) EXPECT_EQ(c.canvas_nodes.nodes[i], FORM_NONE);
  for (uint64_t i = 0; i < FORM_MAX_IMAGE_VIEWS; i++) {
    EXPECT_EQ(c.image_views.nodes[i], FORM_NONE);
    EXPECT_EQ(c.image_views.zooms[i], 100u);
  }
  for (uint64_t i = 0; i < FORM_MAX_EDITORS; i++) EXPECT_EQ(c.editors.nodes[i], FORM_NONE);
  EXPECT_EQ(c.dialog.button_count, 2u);
  EXPECT_EQ(c.dialog.progress, 255u);
  // The OR is 0 only when all four words are 0.
  EXPECT_EQ(c.paint_count | c.build_count | c.secondary_press_x | c.focus_ring_count, 0u);
  EXPECT_EQ(c.build, nullptr);
}

// Addresses are compared, so an accessor that returned a copy of its record would fail.
TEST(FormContext, AccessorsNameTheRecordsInside) {
  form_context& c = form_ctx();
  EXPECT_EQ(form_tree(), &c.tree.tree);
  EXPECT_EQ(form_style_sheet(), &c.sheet.sheet);
  EXPECT_EQ(form_dispatcher(), &c.dispatcher.dispatcher);
  // Static, because the context keeps the bare pointer. Only its address is compared, and its null
  // callback is never called here.
  static const form_build_hook hook{nullptr};
  form_build_cell() = &hook;
  EXPECT_EQ(c.build, &hook);
  c.secondary_press_x = 7;
  c.secondary_press_y = 9;
  EXPECT_EQ(form_secondary_press_x(), 7u);
  EXPECT_EQ(form_secondary_press_y(), 9u);
  scene_reset(form_tree());
  EXPECT_EQ(form_content_root(), scene_root(form_tree()));
  // The context outlives a plain TEST, which has no fixture to tear down, so the hook and the
  // press position are dropped by hand.
  form_context_forget_for_tests();
}

// At scale 2, 24 becomes 48 and 1.25 becomes 2.5. form_excess() is the first argument less the
// second, held at 0: 5 over 3 gives 2.0, while 3 over 5 gives 0.0 and not a negative.
TEST(FormContext, ScaleMultipliesAndAHostScaleOfZeroReadsAsOne) {
  form_set_ui_scale(2);
  EXPECT_EQ(form_scale(24), 48u);
  EXPECT_EQ(form_scale_f(1.25), 2.5);
  form_set_ui_scale(0);
  EXPECT_EQ(form_scale(24), 24u);
  EXPECT_EQ(form_excess(5, 3), 2.0);
  EXPECT_EQ(form_excess(3, 5), 0.0);
  EXPECT_EQ(form_excess(3, 3), 0.0);
  form_context_forget_for_tests();
}

// The host reports scale 0: the surface, and so the context, read it as 1.
TEST_F(FrameHost, HostScaleZeroGivesScaleOne) {
  host::display_set_scale(0);
  screen(640, 480);
  form_set_ui_scale(base::surface_ui_scale());
  EXPECT_EQ(form_scale(24), 24u);
}

TEST_F(FrameHost, RadiiAreTheLogicalMetricsTimesTheScale) {
  screen(640, 480);
  open(0, 0, 64, 32, true);
  // The scene theme's own defaults, not those of the test root's (absent) theme files.
  theme::scenetheme_metrics& m = frame_theme()->metrics;
  theme::scenetheme_metrics_defaults(&m);
  EXPECT_EQ(m.word[theme::SCENE_METRIC_RADIUS_PANEL], 8);
  // Half of the bar's 10, which is below the panel radius of 8. Once that radius is 0, the bar's
  // is 0 as well.
  EXPECT_EQ(form_bar_radius(10), 5.0);
  form_set_ui_scale(2);
  EXPECT_EQ(form_radius_button(), 2.0 * static_cast<double>(m.word[theme::SCENE_METRIC_RADIUS_BUTTON]));
  EXPECT_EQ(form_radius_input(), 2.0 * static_cast<double>(m.word[theme::SCENE_METRIC_RADIUS_INPUT]));
  EXPECT_EQ(form_radius_panel(), 16.0);
  m.word[theme::SCENE_METRIC_RADIUS_PANEL] = 0;
  EXPECT_EQ(form_bar_radius(10), 0.0);
}

}  // namespace
