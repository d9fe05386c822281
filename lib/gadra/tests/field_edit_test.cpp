// Text-field editing over the emulated host's clipboard: the keys of the line-edit record, the
// clipboard keys, and the two rules that keep text whole (a cut deletes only what the host took;
// no byte goes in that would leave half a character).
#include <array>
#include <cstring>
#include <string>

#include "base/osapi.h"
#include "gadra/focus.h"
#include "gadra_fixture.h"
#include "host/clipboard.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

// The numbers by which the host calls are recognised in the recorder. A short put is CALL_SERVICE
// with CLIP_PUT as its first argument, while the long put and the long get have numbers of their
// own.
constexpr uint64_t CALL_SERVICE = 1960, CLIP_PUT = 10, CALL_LONG_PUT = 1803, CALL_LONG_GET = 1804;
constexpr uint64_t FIELD_BYTES = 512;

// Characters of two and three bytes in UTF-8; carets, anchors and capacities in these tests count
// bytes.
const std::string E_ACUTE = "\xC3\xA9", EURO = "\xE2\x82\xAC";

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

class FieldEdit : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    window = win_create(10, 20, 400, 300, "fields", WTYPE_NORMAL);
    ASSERT_FALSE(win_is_none(window));
  }
  // A field over its own buffer of `capacity` bytes holding text, the caret at `caret` and the
  // anchor at `anchor` (the end when not given).
  uint64_t field(const std::string& text, uint64_t capacity = FIELD_BYTES, uint64_t flags = 0,
                 uint64_t caret = ~uint64_t{0}, uint64_t anchor = ~uint64_t{0}) {
    char* buffer = buffers[used++].data();
    // Copies the closing NUL as well, so the text may be at most FIELD_BYTES long to fit the
    // buffer.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    widget_set_next_flags(flags);
    const uint64_t id = widget_create(KIND_TEXT_FIELD, buffer, 200, 24, true);
    widget_set(id, WD_W, 200);
    widget_set(id, WD_H, 24);
    widget_set(id, WD_CAPACITY, capacity);
    // The default of all ones is cut down to the text's length, so that without arguments caret
    // and anchor both stand at the end and nothing is selected.
    widget_set(id, WD_CARET, std::min<uint64_t>(caret, text.size()));
    widget_set(id, WD_ANCHOR, std::min<uint64_t>(anchor, text.size()));
    return id;
  }
  static std::string text(uint64_t id) { return reinterpret_cast<const char*>(widget_get(id, WD_TEXT)); }
  static void keys(uint64_t id, std::initializer_list<uint64_t> codes) {
    for (uint64_t k : codes) wevent_field_key(id, k);
  }
  static void type(uint64_t id, const std::string& bytes) {
    // The loop variable is unsigned so that a byte such as 0xC3 arrives as 195; a signed char
    // would widen to a huge key code. A character of several bytes arrives as several keys.
    for (unsigned char b : bytes) wevent_field_key(id, b);
  }
  // The caret comes first, then the anchor. Equal values mean that nothing is selected.
  static std::array<uint64_t, 2> selection(uint64_t id) {
    return {widget_get(id, WD_CARET), widget_get(id, WD_ANCHOR)};
  }
  uint64_t window = WIN_NONE;
  // One buffer for each field, so a test can have four at a time. Tests that loop over cases set
  // the index back to 0 after each one, when its field is no longer used.
  std::array<std::array<char, FIELD_BYTES + 1>, 4> buffers{};
  uint64_t used = 0;
};

TEST_F(FieldEdit, KeysEditAndMoveWithoutExtending) {
  // Deleting back over a two-byte character takes the caret from 3 to 1. An arrow key on a
  // selection goes to the end of it on that side and does not move a step further. Select all
  // leaves the caret at the end and the anchor at 0. A lone 0xC3 goes in, since the byte that
  // completes it can still follow.
  struct {
    const char* what;
    std::string text;
    uint64_t caret, anchor, key;
    std::string after;
    uint64_t caret_after, anchor_after;
  } const cases[] = {
      {"backspace", "abc", 3, 3, KEY_BACKSPACE, "ab", 2, 2},
      {"delete back", "a" + E_ACUTE, 3, 3, KEY_DELETE_BACK, "a", 1, 1},
      {"backspace at 0", "abc", 0, 0, KEY_BACKSPACE, "abc", 0, 0},
      {"delete forwards", "abc", 1, 1, KEY_DELETE, "ac", 1, 1},
      {"delete forwards deletes the selection", "abcd", 1, 3, KEY_DELETE, "ad", 1, 1},
      {"left over a character", "a" + E_ACUTE, 3, 3, KEY_LEFT, "a" + E_ACUTE, 1, 1},
      {"left collapses a selection", "abcd", 3, 1, KEY_LEFT, "abcd", 1, 1},
      {"right collapses a selection", "abcd", 1, 3, KEY_RIGHT, "abcd", 3, 3},
      {"home", "abcd", 2, 3, KEY_HOME, "abcd", 0, 0},
      {"end", "abcd", 2, 1, KEY_END, "abcd", 4, 4},
      {"select all", "abcd", 2, 2, KEY_CTRL_A, "abcd", 4, 0},
      {"typing replaces the selection", "abcd", 1, 3, 'x', "axd", 2, 2},
      {"a byte above 127", "ab", 1, 1, 0xC3, "a\xC3" "b", 2, 2},
      {"tab is not printable", "ab", 1, 1, 9, "ab", 1, 1},
      {"enter is not printable", "ab", 1, 1, KEY_ENTER, "ab", 1, 1},
      {"127 deletes, not types", "ab", 2, 2, 127, "a", 1, 1},
      {"keys past 255", "ab", 1, 1, KEY_PAGE_DOWN, "ab", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = field(c.text, FIELD_BYTES, 0, c.caret, c.anchor);
    wevent_field_key(id, c.key);
    EXPECT_EQ(text(id), c.after);
    EXPECT_EQ(selection(id), (std::array{c.caret_after, c.anchor_after}));
    used = 0;
  }
}

TEST_F(FieldEdit, StoredAndDamagedAlsoWhenNothingChanged) {
  const uint64_t id = field("ab");
  // Creating the field may already have damaged the window, so the count is reset first and
  // whatever is found afterwards comes from the key. Page down changes no text, as the table above
  // shows.
  damage_forget_for_tests();
  win_set(window, WIN_DAMAGE_COUNT, 0);
  wevent_field_key(id, KEY_PAGE_DOWN);
  EXPECT_NE(win_get(window, WIN_DAMAGE_COUNT), 0u);
}

TEST_F(FieldEdit, FieldsWithoutBufferOrCapacityTakeNothing) {
  const uint64_t no_buffer = widget_create(KIND_TEXT_FIELD, nullptr, 200, 24, true);
  widget_set(no_buffer, WD_CAPACITY, 8);
  const uint64_t no_room = field("ab", 0);
  base::lineedit_state e{};
  // A mark to show that a load that returns false leaves the caller's record as it was.
  e.length = 77;
  EXPECT_FALSE(wevent_field_load(no_buffer, &e));
  EXPECT_FALSE(wevent_field_load(no_room, &e));
  EXPECT_EQ(e.length, 77u);
  damage_forget_for_tests();
  win_set(window, WIN_DAMAGE_COUNT, 0);
  wevent_field_key(no_room, 'x');
  EXPECT_EQ(text(no_room), "ab");
  // A field that cannot be loaded is not redrawn either, unlike a working field that is given a
  // key without effect.
  EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u);
}

TEST_F(FieldEdit, FullFieldTakesOnlyWholeCharacters) {
  // Capacity 9: 8 bytes of text and the NUL.
  const uint64_t id = field("abcdef", 9);
  // Six of the eight bytes are used. The euro sign needs three, so none of its bytes may stay,
  // although they arrive one by one and the first two would fit. The two-byte character after it
  // fills the field exactly.
  type(id, EURO);
  EXPECT_EQ(text(id), "abcdef");
  type(id, E_ACUTE);
  EXPECT_EQ(text(id), "abcdef" + E_ACUTE);
  EXPECT_EQ(selection(id), (std::array<uint64_t, 2>{8, 8}));
  // A continuation byte that continues nothing.
  const uint64_t other = field("ab");
  wevent_field_key(other, 0xA9);
  EXPECT_EQ(text(other), "ab");
  // A selection makes room for a whole character.
  const uint64_t selected = field("abcdefgh", 9, 0, 8, 5);
  type(selected, EURO);
  EXPECT_EQ(text(selected), "abcde" + EURO);
}

TEST_F(FieldEdit, PasteInsertsPrintableBytesAndNoHalfCharacter) {
  // In the second case the clipboard holds 64 characters of two bytes, 128 bytes in all, and 126
  // arrive: when the read ends inside the last character, its first byte is left out as well.
  struct {
    const char* what;
    std::string clipboard;
    std::string after;
  } const cases[] = {
      {"a tab between", "a\tb", "ab"},
      {"cut at the read's end", repeat(E_ACUTE, 64), repeat(E_ACUTE, 63)},
      {"a stray continuation byte", "a\xA9" "b", "ab"},
      {"an empty clipboard", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::clipboard_set_text(c.clipboard);
    const uint64_t id = field("");
    wevent_field_key(id, KEY_CTRL_V);
    EXPECT_EQ(text(id), c.after);
    used = 0;
  }
}

TEST_F(FieldEdit, CopyPastesIntoAnotherField) {
  // Caret 5 and anchor 0 select "hello". The other field has its caret at the end, so the paste is
  // appended there.
  const uint64_t from = field("hello world", FIELD_BYTES, 0, 5, 0);
  const uint64_t to = field("say ");
  wevent_field_key(from, KEY_CTRL_C);
  EXPECT_EQ(host::clipboard_text(), "hello");
  EXPECT_EQ(text(from), "hello world");
  wevent_field_key(to, KEY_CTRL_V);
  EXPECT_EQ(text(to), "say hello");
}

TEST_F(FieldEdit, LongCutIsDeletedAndReadBackWhole) {
  const std::string long_text(300, 'q');
  // The extra character lies outside the selection of 300 bytes and must survive the cut.
  const uint64_t id = field(long_text + "!");
  widget_set(id, WD_ANCHOR, 0);
  widget_set(id, WD_CARET, 300);
  wevent_field_key(id, KEY_CTRL_X);
  EXPECT_EQ(text(id), "!");
  // Made only after the cut, so that it counts the calls of the read alone. The 300 bytes must
  // come back through a single long get.
  gate_recorder gate;
  char read[4096];
  ASSERT_EQ(base::osapi_clip_get(read, sizeof read), 300);
  EXPECT_EQ(std::string(read, 300), long_text);
  EXPECT_EQ(gate.host().count(CALL_LONG_GET), 1u);
}

TEST_F(FieldEdit, PasswordFieldCopiesAndCutsNothing) {
  // Known text in the clipboard makes an unwanted put visible. The cut must leave the field alone
  // too, since nothing was copied from it.
  host::clipboard_set_text("before");
  const uint64_t id = field("secret", FIELD_BYTES, WF_PASSWORD, 6, 0);
  keys(id, {KEY_CTRL_C, KEY_CTRL_X});
  EXPECT_EQ(host::clipboard_text(), "before");
  EXPECT_EQ(text(id), "secret");
}

TEST_F(FieldEdit, CutKeepsTheTextTheHostDidNotTake) {
  const std::string long_text(300, 'q');
  // In the last case the short put passes and the long one fails, so the clipboard does change.
  // The cut must still delete nothing, or the part that was not taken would be lost.
  struct {
    const char* what;
    std::string text;
    bool clipboard_off;
    bool refuse_short, refuse_long;
  } const cases[] = {
      {"clipboard off", "hello", true, false, false},
      {"a refused put", "hello", false, true, true},
      {"a long put of which only the short half was kept", long_text, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    base::surface_get().no_clipboard = c.clipboard_off ? 1 : 0;
    // Answers the chosen puts with an error and passes all other calls on to the emulated host. It
    // holds a reference to the case, which outlives it, as the recorder goes at the end of each
    // round.
    gate_recorder gate([&c](const test::host_call& call) -> int64_t {
      if (call.nr == CALL_SERVICE && call.a[0] == CLIP_PUT && c.refuse_short) return -22;
      if (call.nr == CALL_LONG_PUT && c.refuse_long) return -22;
      return test::PASS_ON;
    });
    // The whole text is selected, so a cut that went through would leave the field empty.
    const uint64_t id = field(c.text, FIELD_BYTES, 0, c.text.size(), 0);
    wevent_field_key(id, KEY_CTRL_X);
    EXPECT_EQ(text(id), c.text);
    used = 0;
  }
  // The setting belongs to the shared surface, not to this test, so it is put back.
  base::surface_get().no_clipboard = 0;
}

TEST(FieldSmallOperations, Utf8StepIsAtLeastOne) {
  // The characters start at offsets 0, 1, 3 and 6, and the last lacks its third byte. At 6 the
  // step is therefore 2, up to the end of the text. Inside a character, at the end and beyond it
  // the step is 1, so a loop that adds it keeps moving.
  const std::string s = "a" + E_ACUTE + EURO + "\xE2\x82";
  struct {
    uint64_t offset, step;
  } const cases[] = {{0, 1}, {1, 2}, {3, 3}, {2, 1}, {6, 2}, {8, 1}, {100, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(wevent_utf8_step(s.c_str(), s.size(), c.offset), c.step) << "offset " << c.offset;
  }
}

TEST(FieldSmallOperations, PrintableBytesAre32To255But127) {
  // Bytes from 128 up count as printable because the bytes of a UTF-8 character come in one at a
  // time; 127 does not, as it acts as a delete key.
  for (uint64_t b : {32u, 126u, 128u, 255u}) EXPECT_TRUE(wevent_is_printable(b)) << b;
  for (uint64_t b : {0u, 9u, 31u, 127u, 256u, 259u}) EXPECT_FALSE(wevent_is_printable(b)) << b;
}

}  // namespace
