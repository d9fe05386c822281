// The editor key tests' fixture: the emulated host (for its clipboard and memory) under a window
// that holds one editor widget showing editor 0, both classic editors as at program start.
#pragma once

#include <string>

#include "editor_fixture.h"
#include "gadra/editor_keys.h"
#include "gadra/editor_model.h"
#include "gadra/editor_view.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "gadra_fixture.h"

namespace editor_test {

// 7 rows of 22 pixels fit its height at scale 1.
constexpr uint64_t WIDGET_X = 10, WIDGET_Y = 20, WIDGET_W = 300, WIDGET_H = 160;

class EditorWidgetTest : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    gadra::editor_forget_for_tests();
    window = gadra::win_create(0, 0, 400, 300, "editor", gadra::WTYPE_NORMAL);
    ASSERT_FALSE(gadra::win_is_none(window));
    widget = gadra::widget_create(gadra::KIND_EDITOR, nullptr, WIDGET_W, WIDGET_H, true);
    ASSERT_FALSE(gadra::widget_is_none(widget));
    place(widget, WIDGET_X, WIDGET_Y, WIDGET_W, WIDGET_H);
    gadra::widget_set(widget, gadra::WD_VALUE, 0);
    gadra::editor_widget_set(0, widget);
    gadra::editor_use_widget_view();
  }
  void TearDown() override {
    gadra::editor_forget_for_tests();
    GadraHostTest::TearDown();
  }

  static void place(uint64_t id, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
    gadra::widget_set(id, gadra::WD_X, x);
    gadra::widget_set(id, gadra::WD_Y, y);
    gadra::widget_set(id, gadra::WD_W, w);
    gadra::widget_set(id, gadra::WD_H, h);
  }
  static const gadra::editor_set& classic() { return gadra::editor_classic(); }
  static void load(const std::string& s, uint64_t e = 0) {
    gadra::editor_load(e, bytes(s), s.size());
  }
  static std::string text(uint64_t e = 0) { return text_of(classic(), e); }
  static uint64_t word(uint64_t w, uint64_t e = 0) { return gadra::editor_state_get(e, w); }
  static void set(uint64_t w, uint64_t v, uint64_t e = 0) { gadra::editor_state_set(e, w, v); }
  static uint64_t cursor(uint64_t e = 0) {
    return gadra::editor_pack(word(gadra::ED_CURSOR_LINE, e), word(gadra::ED_CURSOR_COLUMN, e));
  }
  static uint64_t anchor(uint64_t e = 0) {
    return gadra::editor_pack(word(gadra::ED_ANCHOR_LINE, e), word(gadra::ED_ANCHOR_COLUMN, e));
  }
  // As a pointer placement leaves it: no sticky column.
  static void set_cursor(uint64_t line, uint64_t column) {
    set(gadra::ED_CURSOR_LINE, line);
    set(gadra::ED_CURSOR_COLUMN, column);
    set(gadra::ED_STICKY, gadra::EDITOR_NO_STICKY);
  }
  uint64_t rows() const { return gadra::editor_visible_lines(widget); }
  // A key with the modifiers given, as both copies take them from the decoder.
  bool key(uint64_t k, bool shift = false, bool ctrl = false) const {
    return gadra::editor_key(classic(), 0, {k, shift, ctrl, rows()});
  }
  void type(const std::string& s) const {
    for (unsigned char b : s) key(b);
  }

  uint64_t window = 0;
  uint64_t widget = 0;
};

}  // namespace editor_test
