// Single-line fields through the emulated host: slots across rebuilds, presets cut to whole
// characters, the 25th id, copy, cut and paste through the host's clipboard (its store and the
// calls that reach it) and the click that places the caret.
#include <cmath>
#include <string>

#include "gadra/field_edit.h"
#include "gadra/tests/gadra_fixture.h"
#include "host/clipboard.h"
#include "life_fixture.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_line_edit.h"
#include "tarn/scene/scenepaint_field.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

constexpr uint64_t FIELD_ID = 50;
const std::string E_ACUTE = "\xC3\xA9";

// Each test starts with one 200-wide field, id 50, holding "start", in a 400 by 200 window with
// the clipboard on. Slots and clipboard outlive a window, so both are cleared before and after
// each test; otherwise text or claimed slots would leak into the next one.
class FormFields : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    form_fields_forget_for_tests();
    host::clipboard_reset();
    // Set before the window opens, because the first frame runs it. It captures the fixture, so a
    // test can change what later rebuilds make.
    build.fn = [this] {
      if (with_field) form_add_field(form_content_root(), FIELD_ID, 200, "start");
    };
    open_app(400, 200);
    step_frame();
    clipboard(true);
  }
  void TearDown() override {
    form_fields_forget_for_tests();
    host::clipboard_reset();
    LifeHost::TearDown();
  }

  // The surface flag is inverted: 1 switches the clipboard off.
  static void clipboard(bool on) { base::surface_get().no_clipboard = on ? 0 : 1; }
  // Looked up by id on each use. The result indexes the field arrays unchecked, so it may be used
  // only while the id holds a slot.
  static uint64_t slot() { return form_field_slot(FIELD_ID); }
  static std::string text() { return form_field_text(FIELD_ID); }
  static uint64_t caret() { return form_ctx().fields.carets[slot()]; }
  static void key(uint64_t k) {
    // Goes straight to the line editor on the slot's own text and caret, so no focus or frame is
    // needed. The cap leaves one byte for the terminating zero.
    form_fields& f = form_ctx().fields;
    frame_line_edit(f.texts[slot()], FORM_FIELD_TEXT_BYTES - 1, &f.carets[slot()], k, false);
  }
  // The clipboard calls the host was asked, of any road.
  static uint64_t clip_calls(const gadra_test::gate_recorder& gate) {
    uint64_t n =
        gate.host().count(base::CALL_CLIP_LONG_PUT) + gate.host().count(base::CALL_CLIP_LONG_GET);
    // The other road is a general service call whose first argument picks the service, so its
    // number alone would also count unrelated requests.
    for (const test::host_call& c : gate.host().calls_of(base::CALL_SERVICE)) {
      n += c.a[0] == base::SERVICE_CLIP_PUT || c.a[0] == base::SERVICE_CLIP_GET;
    }
    return n;
  }

  bool with_field = true;
};

TEST_F(FormFields, SlotKeepsTextAndCaretAcrossRebuilds) {
  EXPECT_EQ(text(), "start");
  EXPECT_EQ(caret(), 5u);
  form_field_set_text(FIELD_ID, "hello");
  EXPECT_EQ(caret(), 5u);
  // Home then Right puts the caret at 1, which neither the preset nor setting the text would give,
  // as both leave 5. Surviving the rebuild therefore proves that the slot was kept and the preset
  // was not applied again.
  key(gadra::KEY_HOME);
  key(gadra::KEY_RIGHT);
  form_rebuild();
  EXPECT_EQ(text(), "hello");
  EXPECT_EQ(caret(), 1u);
  // A rebuild makes the nodes anew, so the slot has to be bound to the current one.
  EXPECT_EQ(form_ctx().fields.nodes[slot()], form_find_node(FIELD_ID));
  // A build without the field: the node is gone, the text stays.
  with_field = false;
  form_rebuild();
  EXPECT_TRUE(form_is_none(form_ctx().fields.nodes[slot()]));
  EXPECT_EQ(text(), "hello");
  EXPECT_EQ(form_field_slot_of_node(form_find_node(FIELD_ID)), FORM_NONE);
}

// The cap is 255 bytes and a character crossing it is dropped whole. 254 + 2 = 256 crosses it, so
// 254 bytes stay; 253 + 2 = 255 just fits; 254 + 3 = 257 falls back to 254. The caret lands at the
// end of what was kept.
TEST_F(FormFields, PresetsAreCutToWholeCharacters) {
  struct {
    const char* what;
    std::string text;
    std::string want;
  } const cases[] = {
      {"300 ASCII bytes", std::string(300, 'a'), std::string(255, 'a')},
      {"256 bytes ending in a two-byte character", std::string(254, 'a') + E_ACUTE,
       std::string(254, 'a')},
      {"255 bytes ending in a two-byte character", std::string(253, 'a') + E_ACUTE,
       std::string(253, 'a') + E_ACUTE},
      {"a three-byte character across the cap", std::string(254, 'a') + "\xE2\x82\xAC",
       std::string(254, 'a')},
  };
  for (const auto& c : cases) {
    form_field_set_text(FIELD_ID, c.text.c_str());
    EXPECT_EQ(text(), c.want) << c.what;
    EXPECT_EQ(caret(), c.want.size()) << c.what;
  }
}

TEST_F(FormFields, TheTwentyFifthIdHasNoSlot) {
  // The fixture's field already holds one slot. Setting the text of an unknown id claims the next,
  // which is also what ends this loop.
  for (uint64_t id = 1; form_ctx().fields.count < FORM_MAX_FIELDS; id++) {
    form_field_set_text(1000 + id, "x");
  }
  form_field_set_text(2000, "lost");
  EXPECT_EQ(form_field_text(2000), nullptr);
  EXPECT_EQ(form_ctx().fields.count, FORM_MAX_FIELDS);
  // The node is still made; it has no slot of its own.
  const uint64_t node = form_add_field(form_content_root(), 2001, 100, "also lost");
  EXPECT_FALSE(form_is_none(node));
  EXPECT_EQ(form_field_slot_of_node(node), FORM_NONE);
  EXPECT_EQ(form_field_text(2001), nullptr);
}

TEST_F(FormFields, PlaceholdersOnlyForTheFirstEightSlots) {
  // Slot 0 is the fixture's field, so ids 1001 to 1008 take slots 1 to 8. Setting a placeholder
  // goes by id, reading one by slot index: 7 is the eighth slot and 8 the ninth.
  for (uint64_t id = 1; form_ctx().fields.count < 9; id++) form_field_set_text(1000 + id, "");
  const uint64_t eighth = form_ctx().fields.ids[7], ninth = form_ctx().fields.ids[8];
  form_field_set_placeholder(eighth, "eighth");
  form_field_set_placeholder(ninth, "ninth");
  form_field_set_placeholder(4242, "no slot");
  EXPECT_STREQ(form_field_placeholder(7), "eighth");
  EXPECT_EQ(form_field_placeholder(8), nullptr);
}

// A copy leaves select all on, and a cut that succeeds clears it along with the text. A cut that
// fails must keep text and selection, or the user would lose text that never reached the
// clipboard.
TEST_F(FormFields, CopyAndCut) {
  struct {
    const char* what;
    bool select_all, cut, clipboard_on, refuse;
    std::string want_text, want_clip;
    bool want_select_all;
  } const cases[] = {
      {"Ctrl-C without select all", false, false, true, false, "hello", "before", false},
      {"Ctrl-X without select all", false, true, true, false, "hello", "before", false},
      {"copy after select all", true, false, true, false, "hello", "hello", true},
      {"cut after select all", true, true, true, false, "", "hello", false},
      {"cut with the clipboard off", true, true, false, false, "hello", "before", true},
      {"cut the host refuses", true, true, true, true, "hello", "before", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::clipboard_set_text("before");
    form_field_set_text(FIELD_ID, "hello");
    clipboard(c.clipboard_on);
    // Refuses a put on either road with an error and passes other calls on to the host, so only
    // the refusal row differs from normal running.
    gadra_test::gate_recorder gate([&c](const test::host_call& call) -> int64_t {
      const bool put = call.nr == base::CALL_CLIP_LONG_PUT ||
                       (call.nr == base::CALL_SERVICE && call.a[0] == base::SERVICE_CLIP_PUT);
      return put && c.refuse ? -22 : test::PASS_ON;
    });
    // Select all outlives a row: the copy row leaves it on, and the next row must not inherit it.
    form_select_all_clear();
    if (c.select_all) key(gadra::KEY_CTRL_A);
    form_field_copy(slot(), c.cut);
    EXPECT_EQ(text(), c.want_text);
    EXPECT_EQ(host::clipboard_text(), c.want_clip);
    EXPECT_EQ(form_select_all_active(), c.want_select_all);
    // In these rows the host must not be asked at all, which the unchanged clipboard alone would
    // not show. The refused cut does ask.
    if (!c.select_all || !c.clipboard_on) {
      EXPECT_EQ(clip_calls(gate), 0u);
    }
  }
}

TEST_F(FormFields, CopyOfAPasswordSlotPutsNothing) {
  host::clipboard_set_text("before");
  // Select all and cut are both on, the pair that empties an ordinary field, so only the password
  // mark can hold the text back.
  form_ctx().fields.password[slot()] = 1;
  key(gadra::KEY_CTRL_A);
  form_field_copy(slot(), true);
  EXPECT_EQ(host::clipboard_text(), "before");
  EXPECT_EQ(text(), "start");
}

TEST_F(FormFields, Paste) {
  std::string x_and_acutes = "x";
  // One byte plus 125 pairs makes 251. The 250-byte paste limit falls inside the last pair,
  // leaving 1 + 124 * 2 = 249.
  for (int i = 0; i < 125; i++) x_and_acutes += E_ACUTE;
  struct {
    const char* what;
    std::string field, clip;
    bool select_all;
    std::string want;
  } const cases[] = {
      {"up to a newline", "", "ab\ncd", false, "ab"},
      {"a tab goes on and inserts nothing", "", "a\tb", false, "ab"},
      {"at the caret", "12", "ab", false, "12ab"},
      {"over a selected text", "12", "ab", true, "ab"},
      {"300 bytes give 250", "", std::string(300, 'p'), false, std::string(250, 'p')},
      {"a character cut at byte 250 is dropped", "", x_and_acutes, false,
       x_and_acutes.substr(0, 249)},
      {"an empty clipboard", "12", "", false, "12"},
      {"into a nearly full field", std::string(250, 'a'), "bcdefgh", false,
       std::string(250, 'a') + "bcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form_select_all_clear();
    // Setting the text puts the caret at its end, so a paste without select all appends. With 250
    // bytes present only 5 more fit under 255, hence "bcdef" out of seven letters.
    form_field_set_text(FIELD_ID, c.field.c_str());
    host::clipboard_set_text(c.clip);
    if (c.select_all) key(gadra::KEY_CTRL_A);
    form_field_paste(slot());
    EXPECT_EQ(text(), c.want);
    EXPECT_EQ(caret(), c.want.size());
  }
}

TEST_F(FormFields, PasteWithTheClipboardOffDoesNothing) {
  host::clipboard_set_text("ab");
  clipboard(false);
  // Without an answer function the recorder is used only to count the calls.
  gadra_test::gate_recorder gate;
  form_field_paste(slot());
  EXPECT_EQ(text(), "start");
  EXPECT_EQ(clip_calls(gate), 0u);
}

TEST_F(FormFields, ClipboardRoundTripsThroughTheHost) {
  for (const uint64_t n : {100u, 255u}) {
    SCOPED_TRACE(n);
    std::string long_text;
    // The running alphabet makes a lost or shifted piece show up, which one repeated letter would
    // hide.
    for (uint64_t i = 0; i < n; i++) long_text += static_cast<char>('a' + i % 26);
    form_field_set_text(FIELD_ID, long_text.c_str());
    gadra_test::gate_recorder gate;
    key(gadra::KEY_CTRL_A);
    form_field_copy(slot(), false);
    EXPECT_EQ(host::clipboard_text(), long_text);
    // The short call carries 192 bytes: a longer text takes the long road first.
    EXPECT_EQ(gate.host().count(base::CALL_CLIP_LONG_PUT), n > base::CLIP_SHORT_MAX ? 1u : 0u);
    form_select_all_clear();
    // Emptied so that the text read back can only come from the clipboard. The 255-byte text goes
    // out whole but returns as 250, the paste limit.
    form_field_set_text(FIELD_ID, "");
    form_field_paste(slot());
    EXPECT_EQ(text(), long_text.substr(0, FORM_FIELD_PASTE_BYTES));
  }
}

TEST_F(FormFields, ClickTakesTheNearestCharacterStartAndTheLeftOneOnATie) {
  // "a", a combining acute and a zero-width space, then "bc": character starts 1, 3 and 6 lie
  // at one width, a tie whatever the point; 7 and 8 follow.
  const std::string s = "a\xCC\x81\xE2\x80\x8B" "bc";
  form_field_set_text(FIELD_ID, s.c_str());
  step_frame();
  const uint64_t node = form_find_node(FIELD_ID);
  const scene_node* n = scene_node_of(form_tree(), node);
  scenepaint_ctx* ctx = frame_painter();
  field_measure_ctx m;
  scenepaint_field_measure_ctx(&m, ctx, n);
  // Width of the first i bytes, measured with the field's own context, so the click points below
  // follow the font instead of fixed pixels.
  const auto width = [&](uint64_t i) {
    return scenepaint_field_measure(&m, reinterpret_cast<const uint8_t*>(s.c_str()), i,
                                    &scenepaint_field_measure_cell);
  };
  // The tie has to be real, or the first case would prove nothing about choosing the left one.
  ASSERT_EQ(width(1), width(3));
  ASSERT_EQ(width(1), width(6));
  const double tx = scenepaint_text_x(ctx, n);
  const uint64_t y = form_node_y(node) + form_node_h(node) / 2;
  const auto at = [&](double w) { return static_cast<uint64_t>(std::lround(tx + w)); };
  struct {
    uint64_t x, want;
  } const cases[] = {
      {at(width(1)), 1},
      {at(width(7)), 7},
      {at(width(8)), 8},
      {form_node_x(node), 0},
      {form_node_x(node) + form_node_w(node) - 1, s.size()},
  };
  for (const auto& c : cases) {
    form_field_click(c.x, y);
    EXPECT_EQ(caret(), c.want) << "x " << c.x;
  }
}

TEST_F(FormFields, ClickOutsideEveryFieldChangesNothing) {
  const uint64_t node = form_find_node(FIELD_ID);
  // Hidden beforehand so that a click which shows the caret can be told from one that is ignored.
  form_ctx().fields.caret_visible = 0;
  // The left edge plus the width is the first pixel outside, as the right edge is exclusive.
  form_field_click(form_node_x(node) + form_node_w(node), form_node_y(node) + 4);
  EXPECT_EQ(caret(), 5u);
  EXPECT_EQ(form_ctx().fields.caret_visible, 0);
  form_field_click(form_node_x(node) + 2, form_node_y(node) + 4);
  EXPECT_EQ(caret(), 0u);
  EXPECT_EQ(form_ctx().fields.caret_visible, 1);
}

TEST_F(FormFields, ClickStopsAtCharacterStarts) {
  form_field_set_text(FIELD_ID, ("a" + E_ACUTE + E_ACUTE + E_ACUTE).c_str());
  step_frame();
  const uint64_t node = form_find_node(FIELD_ID);
  const uint64_t y = form_node_y(node) + 4;
  // Characters start at bytes 0, 1, 3 and 5 and the text ends at 7, so a valid caret is 0 or odd.
  // Trying each pixel catches a caret that lands inside a pair.
  for (uint64_t x = form_node_x(node); x < form_node_x(node) + 80; x++) {
    form_field_click(x, y);
    EXPECT_TRUE(caret() == 0 || caret() % 2 == 1) << "x " << x << " caret " << caret();
  }
}

}  // namespace
