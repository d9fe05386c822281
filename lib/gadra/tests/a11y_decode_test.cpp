// The accessibility export as the consumer receives it: windows of every library type and a
// widget of every kind, uploaded through the emulated host and read back through its decoder.
// The expected tree is written from this file's own table, line by line.
#include <string>
#include <vector>

#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra_fixture.h"
#include "host/a11y.h"
#include "host/settings.h"

namespace {

using namespace gadra;

// 45 bytes with an e-acute at bytes 38 and 39: the cut at 39 drops the whole character.
const std::string CUT_NAME = std::string(38, 'n') + "\xC3\xA9" + "12345";
// The same 45-byte shape for a window title, to show that titles are cut like widget names.
const std::string CUT_TITLE = std::string(38, 't') + "\xC3\xA9" + "12345";

// A row's position in the table is the id its widget gets, since the test creates them in this
// order. The id written in each line therefore depends on the rows above it.
struct widget_row {
  uint64_t window;
  uint64_t kind;
  const char* text;
  bool focusable;
  uint64_t flags;  // added to what creation sets
  uint64_t value;
  uint64_t x, y, w, h;
  const char* name_override;
  const char* desc_override;
  // Row 19 is null as well although it is exported: its line is built at run time and kept in
  // CUT_LINE.
  const char* line;  // the record's line in the tree; null: not exported
};

constexpr uint64_t DISABLED = WF_DISABLED, REMOVED = WF_REMOVED;

// Window 0 is a normal window, 1 a dialog, 2 is closed before the upload.
const std::vector<widget_row>& rows() {
  // The lines also fix what the export leaves out. The text field's 7 and the scroll bar's 40 read
  // as value 0, while the list, slider and dropdown keep theirs. Names stop at a tab or line end,
  // and a list or table has none. Neither "secret" nor "hidden text" may appear: the first field
  // shows its override PIN, the masked editor an empty name. A disabled widget loses the enabled
  // flag, a removed one keeps it and gains removed.
  static const std::vector<widget_row> table = {
      {0, KIND_LABEL, "Hello", false, 0, 0, 4, 4, 100, 20, nullptr, nullptr,
       "label id=0 flags=enabled box=4,4,100,20 value=0 name=[Hello]"},
      {0, KIND_BUTTON, "Open", true, 0, 0, 4, 30, 80, 24, nullptr, nullptr,
       "button id=1 flags=enabled,focusable,focused box=4,30,80,24 value=0 name=[Open]"},
      {0, KIND_CHECKBOX, "Again", true, 0, 0, 4, 60, 120, 20, nullptr, nullptr,
       "checkbox id=2 flags=enabled,focusable,checked box=4,60,120,20 value=1 name=[Again]"},
      {0, KIND_TEXT_FIELD, "ab\tcd", true, 0, 0, 4, 90, 200, 24, nullptr, nullptr,
       "text id=3 flags=enabled,focusable box=4,90,200,24 value=0 name=[ab]"},
      {0, KIND_TEXT_FIELD, "secret", true, WF_PASSWORD, 7, 4, 120, 200, 24, "PIN", nullptr,
       "password id=4 flags=enabled,focusable,password box=4,120,200,24 value=0 name=[PIN]"},
      {0, KIND_LIST, "a\nb\nc\n", true, 0, 2, 210, 4, 180, 100, nullptr, nullptr,
       "list id=5 flags=enabled,focusable box=210,4,180,100 value=2 name=[]"},
      {0, KIND_TABLE, "x\ty\n", true, 0, 1, 210, 110, 180, 60, nullptr, nullptr,
       "table id=6 flags=enabled,focusable box=210,110,180,60 value=1 name=[]"},
      {0, KIND_TAB_STRIP, "One\nTwo", true, 0, 1, 0, 0, 0, 0, nullptr, nullptr,
       "tabs id=7 flags=enabled,focusable box=0,0,0,0 value=1 name=[One]"},
      {0, KIND_MENU_BAR, "File\nEdit", false, 0, 0, 0, 0, 0, 0, nullptr, nullptr,
       "menubar id=8 flags=enabled box=0,0,0,0 value=0 name=[File]"},
      {0, KIND_DROPDOWN, "Red\nGreen", true, 0, 1, 0, 0, 0, 0, nullptr, nullptr,
       "dropdown id=9 flags=enabled,focusable box=0,0,0,0 value=1 name=[Red]"},
      {0, KIND_SEPARATOR, nullptr, false, 0, 0, 0, 150, 400, 1, nullptr, nullptr,
       "separator id=10 flags=enabled box=0,150,400,1 value=0 name=[]"},
      {0, KIND_SCROLLBAR, nullptr, false, 0, 40, 390, 0, 10, 300, nullptr, nullptr,
       "scrollbar id=11 flags=enabled box=390,0,10,300 value=0 name=[]"},
      {0, KIND_TILE, "Mail", true, 0, 0, 4, 160, 64, 64, nullptr, "opens mail",
       "button id=12 flags=enabled,focusable box=4,160,64,64 value=0 name=[Mail] desc=[opens "
       "mail]"},
      {0, KIND_CARD, "card", false, 0, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr},
      {0, KIND_CANVAS, nullptr, true, 0, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr},
      {0, KIND_CHART, nullptr, false, 0, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr},
      {0, KIND_IMAGE_VIEW, nullptr, false, 0, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr},
      {0, KIND_SLIDER, "Volume", true, 0, 30, 80, 160, 100, 20, nullptr, nullptr,
       "slider id=17 flags=enabled,focusable box=80,160,100,20 value=30 name=[Volume]"},
      {0, KIND_EDITOR, "hidden text", true, WF_MASKED, 0, 0, 0, 0, 0, nullptr, nullptr,
       "password id=18 flags=enabled,focusable,password box=0,0,0,0 value=0 name=[]"},
      {0, KIND_LABEL, CUT_NAME.c_str(), false, 0, 0, 0, 230, 300, 20, nullptr, nullptr, nullptr},
      {0, KIND_BUTTON, "Off", true, DISABLED, 0, 0, 0, 0, 0, nullptr, nullptr,
       "button id=20 flags=focusable box=0,0,0,0 value=0 name=[Off]"},
      {0, KIND_LABEL, "gone", false, REMOVED, 0, 0, 0, 0, 0, nullptr, nullptr,
       "label id=21 flags=enabled,removed box=0,0,0,0 value=0 name=[gone]"},
      {1, KIND_CHECKBOX, "Remember", true, 0, 0, 8, 8, 100, 20, "Keep me", "for a week",
       "checkbox id=22 flags=enabled,focusable box=8,8,100,20 value=0 name=[Keep me] desc=[for "
       "a week]"},
      {2, KIND_LABEL, "closed", false, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
  };
  return table;
}

// The name limit of 39 bytes would keep just the first half of the e-acute, so 38 letters remain.
const std::string CUT_LINE =
    "label id=19 flags=enabled box=0,230,300,20 value=0 name=[" + std::string(38, 'n') + "]";
// Positions in rows(). Inserting a row above one of them means changing it here, along with the
// ids in the expected lines.
constexpr uint64_t CUT_ROW = 19, CHECKBOX_ROW = 2, FOCUS_ROW = 1;

// One scene node after the widgets, as the form layer adds it.
struct node_hook {
  // Has to stay the first member: fill_one_node gets a pointer to this cell and casts it back to
  // the whole node_hook.
  a11y_fill_hook cell;
  uint64_t calls;
};

// Writes one record and answers how many it wrote. The call is counted even when there is no room,
// so the count shows how often the exporter asked. Box and value are left alone, and the expected
// tree has zeros for them.
uint64_t fill_one_node(a11y_record* next, uint64_t, uint64_t room, a11y_fill_hook* cell) {
  reinterpret_cast<node_hook*>(cell)->calls++;
  if (room == 0) return 0;
  next->bytes[base::A11Y_ROLE_OFFSET] = base::A11Y_ROLE_BUTTON;
  next->bytes[base::A11Y_FLAGS_OFFSET] = base::A11Y_FLAG_ENABLED | base::A11Y_FLAG_SELECTED;
  // The id goes in low byte first: 0x05 then 0x80 reads back as 0x8005, well clear of the widget
  // ids 0 to 23.
  next->bytes[base::A11Y_ID_OFFSET] = 0x05;
  next->bytes[base::A11Y_ID_OFFSET + 1] = 0x80;
  a11y_copy_field(next->bytes + base::A11Y_NAME_OFFSET, "Node", base::A11Y_NAME_BYTES);
  return 1;
}

// Event state outlives a single test, so it is reset on both sides: after the base fixture is up,
// and before it is taken down.
class A11yDecode : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    events_forget_for_tests();
  }
  void TearDown() override {
    events_forget_for_tests();
    GadraHostTest::TearDown();
  }
};

TEST_F(A11yDecode, UploadReadsAsTheFixturesTree) {
  // A braced list is evaluated from left to right, so the windows are created in the order that
  // the rows' window numbers index.
  const uint64_t windows[] = {win_create(20, 20, 400, 300, "Files", WTYPE_NORMAL),
                              win_create(60, 60, 240, 120, CUT_TITLE.c_str(), WTYPE_DIALOG),
                              win_create(0, 0, 50, 50, "Closed", WTYPE_NORMAL)};
  win_set_prop4(windows[0], true);
  for (const widget_row& r : rows()) {
    // Has to come before the creation, which puts the widget in the current window.
    widget_set_current_window(windows[r.window]);
    const uint64_t id = widget_create(r.kind, r.text, 0, 0, r.focusable);
    // Added with OR so that the flags set by creation, such as focusable, survive.
    widget_set(id, WD_FLAGS, widget_get(id, WD_FLAGS) | r.flags);
    widget_set(id, WD_VALUE, r.value);
    // The box is written over whatever creation chose, so the expected boxes don't depend on
    // layout or default sizes.
    widget_set(id, WD_X, r.x);
    widget_set(id, WD_Y, r.y);
    widget_set(id, WD_W, r.w);
    widget_set(id, WD_H, r.h);
    if (r.name_override) a11y_set_override_for_tests(A11Y_NAMES, id, r.name_override);
    if (r.desc_override) a11y_set_override_for_tests(A11Y_DESCRIPTIONS, id, r.desc_override);
  }
  // Closed only after its label exists, so the upload meets a widget whose window is gone and has
  // to leave out both.
  win_destroy(windows[2]);
  node_hook hook{{fill_one_node}, 0};
  a11y_set_hooks(&hook.cell, nullptr);

  // The focus press and the toggle before the consumer looks.
  widget_set_focus(FOCUS_ROW);
  // Turns the checkbox from 0 to 1, which is why its line says checked and value=1 although its
  // row says 0.
  a11y_action(windows[0], CHECKBOX_ROW);
  // Switched on after the focus and the toggle, so that one upload already carries both changes.
  host::settings_set_a11y_consumer(true);
  a11y_tick(true);

  // Built in upload order: a window's line, then its widgets by rising id, indented by two spaces.
  std::string expected = "window id=0 flags=enabled box=0,0,400,300 value=1 name=[Files]\n";
  for (uint64_t id = 0; id < rows().size(); id++) {
    const widget_row& r = rows()[id];
    if (r.window == 0 && r.line) expected += "  " + std::string(r.line) + "\n";
    // Added within the loop so that the cut label keeps its place between ids 18 and 20.
    if (id == CUT_ROW) expected += "  " + CUT_LINE + "\n";
  }
  // The hook's node follows the last widget of the first window and comes before the dialog.
  expected += "  button id=0x8005 flags=enabled,selected box=0,0,0,0 value=0 name=[Node]\n";
  expected +=
      "dialog id=0 flags=enabled box=0,0,240,120 value=0 name=[" + std::string(38, 't') + "]\n";
  // Window 2 gets no loop and no line, so a trace of the closed window or its label would fail the
  // comparison.
  for (const widget_row& r : rows()) {
    if (r.window == 1 && r.line) expected += "  " + std::string(r.line) + "\n";
  }
  const host::a11y_upload& up = host::a11y_last_upload();
  // Stops the test unless exactly one upload was made, since the comparison below would otherwise
  // read a missing or later one.
  ASSERT_EQ(up.serial, 1u);
  EXPECT_EQ(host::a11y_tree_text(up.bytes.data(), up.records), expected);
  // Two windows are open, yet the hook is asked once per upload, not once per window.
  EXPECT_EQ(hook.calls, 1u);
}

}  // namespace
