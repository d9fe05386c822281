// Editor nodes through the step: presses place the cursor and focus the node, drags select,
// keys but Tab reach the editor, the bar's strip scrolls, and rebuilds unlink the nodes.
#include <string>

#include "gadra/editor_model.h"
#include "gadra/keys.h"
#include "step_fixture.h"
#include "tarn/form/form_editor.h"
#include "tarn/form/form_editor_nodes.h"
#include "theme/scenetheme.h"

namespace {

using namespace tarn;
using namespace gadra;
using form_test::StepHost;

// Node ids, not editor numbers: node 9 shows editor 0 and node 10 shows editor 1.
constexpr uint64_t EDITOR_ID = 9, SECOND_ID = 10;

class EditorNodes : public StepHost {
 protected:
  void SetUp() override {
    StepHost::SetUp();
    font("mono.ttf");
    editor2_forget_for_tests();
    // Set before start(), which builds the scene; the nodes have a place to read only after that.
    build.fn = [] {
      fnode_add_editor(form_content_root(), EDITOR_ID, 0, 400, 200);
      fnode_add_editor(form_content_root(), SECOND_ID, 1, 400, 120);
    };
    std::string text;
    // Each of the 50 lines ends in a newline, so the editor holds 51 lines, the last one empty.
    for (int i = 0; i < 50; i++) text += "line " + std::to_string(i) + "\n";
    editor2_load(0, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    start();
    node = form_find_node(EDITOR_ID);
    x = form_node_x(node), y = form_node_y(node), w = form_node_w(node), h = form_node_h(node);
  }
  void TearDown() override {
    editor2_forget_for_tests();
    StepHost::TearDown();
  }
  static uint64_t word(uint64_t v, uint64_t e = 0) { return editor2_state_get(e, v); }
  // Left edge of the text: past the line-number gutter and an inset of 2 pixels.
  uint64_t tx() const { return x + editor2_gutter_width(0) + 2; }
  // A point 3 pixels into row r of the view, so a press there does not fall on the border between
  // two rows.
  uint64_t row(uint64_t r) const { return y + 2 + r * editor2_line_height() + 3; }

  uint64_t node = 0, x = 0, y = 0, w = 0, h = 0;
};

// The row count comes from painting: the node's height less 2 pixels above and below, divided by
// the line height, with a partial row dropped.
TEST_F(EditorNodes, PaintSizesTheEditorToItsNode) {
  EXPECT_EQ(word(ED2_ROWS), (h - 4) / editor2_line_height());
  const uint32_t field = frame_theme()->palette[theme::SCENE_FIELD];
  const uint32_t shown = back()[(y + h / 2) * frame_width() + x + w / 2] & 0xFFFFFF;
  // The palette keeps red in its low byte and the pixels in their third, so the two are swapped
  // before comparing.
  EXPECT_EQ(shown, (field & 0x00FF00) | (field & 0xFF) << 16 | (field >> 16 & 0xFF));
  EXPECT_EQ(fnode_editor_slot_of(node), 0u);
  EXPECT_EQ(fnode_editor_at(x + 1, y + 1), 0u);
  EXPECT_EQ(fnode_editor_at(form_node_x(form_find_node(SECOND_ID)) + 1,
                            form_node_y(form_find_node(SECOND_ID)) + 1),
            1u);
}

// One sequence in which each part starts from the cursor and anchor the last one left, so the
// order of the steps matters.
TEST_F(EditorNodes, PressesDragsAndKeysReachTheEditor) {
  press(tx() + 2 * editor2_char_width() + 1, row(3));
  release(tx() + 2 * editor2_char_width() + 1, row(3));
  form_step();
  EXPECT_EQ(form_focused_id(), EDITOR_ID);
  EXPECT_EQ(word(ED_CURSOR_LINE), 3u);
  EXPECT_EQ(word(ED_CURSOR_COLUMN), 2u);
  // Typing moves the cursor from column 2 to 4. The Tab after it adds nothing to the text and
  // takes the focus to another node.
  keys("ab");
  key(KEY_TAB);  // Tab moves the focus instead
  form_step();
  EXPECT_EQ(word(ED_CURSOR_COLUMN), 4u);
  EXPECT_NE(form_focused_id(), EDITOR_ID);

  // A press with Shift keeps the anchor; a drag with the button held moves the cursor only.
  focus_on(EDITOR_ID);
  press(tx(), row(1), FORM_FLAG_PRIMARY | FORM_FLAG_SHIFT);
  form_step();
  EXPECT_EQ(word(ED_CURSOR_LINE), 1u);
  EXPECT_EQ(word(ED_ANCHOR_LINE), 3u);
  push(CANVAS_MOVE, at(tx(), row(5)), FORM_FLAG_PRIMARY);
  form_step();
  EXPECT_EQ(word(ED_CURSOR_LINE), 5u);
  EXPECT_EQ(word(ED_ANCHOR_LINE), 3u);
  release(tx(), row(5));
  // The move still carries the primary flag, so it is the cleared drag slot, not the button state,
  // that stops the selection from following.
  push(CANVAS_MOVE, at(tx(), row(6)), FORM_FLAG_PRIMARY);
  form_step();
  EXPECT_EQ(word(ED_CURSOR_LINE), 5u);  // the drag ended with the release
  EXPECT_TRUE(form_is_none(form_ctx().editors.drag_slot));
}

TEST_F(EditorNodes, StripPressScrollsWithoutPlacingTheCursor) {
  const uint64_t strip = x + w - editor2_scrollbar_width() - 1;
  // A press at the very bottom of the strip scrolls to the last page, whose first line is the line
  // count less the visible rows.
  press(strip, y + h - 1);
  release(strip, y + h - 1);
  form_step();
  EXPECT_EQ(word(ED_FIRST_LINE), word(ED_LINE_COUNT) - word(ED2_ROWS));
  EXPECT_EQ(word(ED_CURSOR_LINE), 0u);
  EXPECT_TRUE(form_is_none(form_ctx().editors.drag_slot));
}

TEST_F(EditorNodes, RebuildUnlinksTheNodesAndKeepsTheEditors) {
  // The new scene has no editor nodes, so the step after the request has to drop the links to the
  // old ones.
  build.fn = [] {};
  form_request_rebuild();
  form_step();
  EXPECT_TRUE(form_is_none(form_ctx().editors.nodes[0]));
  EXPECT_TRUE(form_is_none(fnode_editor_at(x + 10, y + 10)));
  // The place where the node used to be no longer takes a press, which would otherwise reach an
  // editor that is not shown.
  EXPECT_FALSE(fnode_editor_press(x + 10, y + 10, FORM_FLAG_PRIMARY));
  // The texts belong to the editors and not to the nodes, so both editors and all 51 lines outlast
  // the rebuild.
  EXPECT_EQ(form_ctx().editors.count, 2u);
  EXPECT_EQ(word(ED_LINE_COUNT), 51u);
  // A third editor has no slot, nor has an editor above 1.
  EXPECT_TRUE(form_is_none(fnode_add_editor(form_content_root(), 11, 2, 10, 10)));
}

}  // namespace
