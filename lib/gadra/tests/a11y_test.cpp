// The parts of the accessibility records: window titles and text fields cut to whole UTF-8
// sequences, roles by kind, overrides, the fill hook's room and the hash.
#include <cstring>
#include <string>

#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;
using gadra_test::gate_recorder;

class WindowTitles : public GadraTest {};

TEST_F(WindowTitles, CutToWholeSequencesWithin39Bytes) {
  // The lengths put a sequence on either side of the limit: 37 + 2 and 35 + 4 make 39 and are
  // kept, 38 + 2, 37 + 3 and 36 + 4 make 40 and are dropped as a whole.
  const std::string a38(38, 'a'), a37(37, 'a'), a36(36, 'a'), a35(35, 'a');
  struct row {
    const char* what;
    std::string title;
    std::string stored;
  } rows[] = {
      {"short", "Start", "Start"},
      {"39 bytes whole", std::string(39, 'b'), std::string(39, 'b')},
      {"45 bytes cut to 39", std::string(45, 'c'), std::string(39, 'c')},
      {"e-acute at bytes 38-39 is dropped", a38 + "\xC3\xA9" + "12345", a38},
      {"e-acute at bytes 37-38 is kept", a37 + "\xC3\xA9" + "12345", a37 + "\xC3\xA9"},
      {"euro sign across the cut", a37 + "\xE2\x82\xAC" + "x", a37},
      {"four-byte sequence across the cut", a36 + "\xF0\x9F\x98\x80" + "x", a36},
      {"four-byte sequence ending at byte 39 is kept", a35 + "\xF0\x9F\x98\x80" + "x",
       a35 + "\xF0\x9F\x98\x80"},
  };
  for (const row& r : rows) {
    a11y_set_window_title(2, r.title.c_str());
    EXPECT_EQ(a11y_window_title(2), r.stored) << r.what;
  }
}

TEST_F(WindowTitles, NullIsEmptyAndWindowsPastTheTableAreIgnored) {
  a11y_set_window_title(0, "old");
  a11y_set_window_title(0, nullptr);
  EXPECT_STREQ(a11y_window_title(0), "");
  a11y_set_window_title(WIN_NONE, "x");
  EXPECT_STREQ(a11y_window_title(WIN_NONE), "");
  EXPECT_STREQ(a11y_window_title(5), "");
}

using A11yField = GadraTest;

// The field is filled with a marker first: every byte must be written, the padding included.
TEST_F(A11yField, StopsAtTabNewlineOrNulAndCutsWholeSequences) {
  const std::string n38(38, 'n');
  struct row {
    const char* what;
    const char* text;
    // The size of the field with its closing NUL, so n - 1 bytes of text at most: 39 of 40, 31 of
    // 32, none of 1.
    uint64_t n;
    std::string kept;
  } rows[] = {
      {"tab", "ab\tcd", 40, "ab"},
      {"newline", "File\nEdit", 40, "File"},
      {"NUL", "short", 40, "short"},
      {"null", nullptr, 40, ""},
      {"39 of 45 bytes", "0123456789012345678901234567890123456789abcde", 40,
       "012345678901234567890123456789012345678"},
      {"e-acute at bytes 38-39", nullptr, 40, n38},
      {"description: 31 bytes", "abcdefghijklmnopqrstuvwxyz0123456789", 32,
       "abcdefghijklmnopqrstuvwxyz01234"},
      {"one byte: only the NUL", "x", 1, ""},
  };
  // Two literals, since a hex escape takes every hex digit after it and would swallow 12345. The
  // string must outlive the loop, because the row holds just the pointer.
  const std::string cut = n38 + "\xC3\xA9" + "12345";
  rows[5].text = cut.c_str();
  for (const row& r : rows) {
    uint8_t field[48];
    memset(field, 0xAA, sizeof field);
    a11y_copy_field(field, r.text, r.n);
    // For the tab row this is ab and 38 NULs. Both sides are strings of exactly n bytes, so the
    // comparison goes on past the first NUL.
    const std::string expected = r.kept + std::string(r.n - r.kept.size(), '\0');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), r.n), expected) << r.what;
    EXPECT_EQ(field[r.n], 0xAA) << r.what << ": written past n";
  }
}

// A masked or password text field and a password editor change from 5 to 6, while a masked label
// stays 2. Role 0 is the answer for kinds that have none, the bare numbers 18 and 0 among them.
TEST_F(A11yField, RoleOfEachKind) {
  struct row {
    uint64_t kind, flags, role;
  } rows[] = {
      {KIND_LABEL, 0, 2},
      {KIND_BUTTON, 0, 3},
      {KIND_CHECKBOX, 0, 4},
      {KIND_TEXT_FIELD, 0, 5},
      {KIND_TEXT_FIELD, WF_MASKED, 6},
      {KIND_TEXT_FIELD, WF_PASSWORD, 6},
      {KIND_EDITOR, 0, 5},
      {KIND_EDITOR, WF_PASSWORD, 6},
      {KIND_LIST, 0, 7},
      {KIND_TABLE, 0, 8},
      {KIND_TAB_STRIP, 0, 9},
      {KIND_MENU_BAR, 0, 10},
      {KIND_DROPDOWN, 0, 11},
      {KIND_SEPARATOR, 0, 12},
      {KIND_SCROLLBAR, 0, 13},
      {KIND_TILE, 0, 3},
      {KIND_CARD, 0, 0},
      {KIND_CHART, 0, 0},
      {KIND_CANVAS, 0, 0},
      {KIND_IMAGE_VIEW, 0, 0},
      {KIND_SLIDER, 0, 16},
      {KIND_LABEL, WF_MASKED, 2},
      {18, 0, 0},
      {0, 0, 0},
  };
  for (const row& r : rows) {
    widget_set(0, WD_KIND, r.kind);
    widget_set(0, WD_FLAGS, r.flags);
    EXPECT_EQ(a11y_role_of(0), r.role) << "kind " << r.kind << " flags " << r.flags;
  }
}

// An entry is keyed by table and widget together: a second text for the pair replaces the first,
// and a pair without an entry, an unknown table or WIDGET_NONE gives nullptr.
TEST_F(A11yField, OverridesByWidgetAndTable) {
  a11y_set_override_for_tests(A11Y_NAMES, 3, "three");
  a11y_set_override_for_tests(A11Y_DESCRIPTIONS, 3, "about three");
  a11y_set_override_for_tests(A11Y_NAMES, 0, "zero");
  a11y_set_override_for_tests(A11Y_NAMES, 3, "three again");
  EXPECT_STREQ(a11y_find_override(A11Y_NAMES, 3), "three again");
  EXPECT_STREQ(a11y_find_override(A11Y_DESCRIPTIONS, 3), "about three");
  EXPECT_STREQ(a11y_find_override(A11Y_NAMES, 0), "zero");
  EXPECT_EQ(a11y_find_override(A11Y_DESCRIPTIONS, 0), nullptr);
  EXPECT_EQ(a11y_find_override(A11Y_NAMES, 1), nullptr);
  EXPECT_EQ(a11y_find_override(2, 3), nullptr);
  EXPECT_EQ(a11y_find_override(A11Y_NAMES, WIDGET_NONE), nullptr);
}

// Records with byte i of record k = 7 (96 k + i) + 3, written by a fill hook.
uint64_t fill_pattern(a11y_record* next, uint64_t, uint64_t room, a11y_fill_hook*) {
  const uint64_t n = room < 3 ? room : 3;
  for (uint64_t k = 0; k < n; k++) {
    for (uint64_t i = 0; i < base::A11Y_RECORD_BYTES; i++) {
      // The cast keeps the low byte: byte 0 of record 1 is 96 * 7 + 3 = 675, stored as 163.
      next[k].bytes[i] = static_cast<uint8_t>((k * 96 + i) * 7 + 3);
    }
  }
  return n;
}

TEST_F(A11yField, HashOfAFixedRecordSet) {
  a11y_fill_hook hook{fill_pattern};
  a11y_set_hooks(&hook, nullptr);
  // No window or widget exists, so all three records come from the hook. The hash below is of
  // these bytes alone, hence the stop here on another count.
  ASSERT_EQ(a11y_build(), 3u);
  // From a few lines of Python over the same bytes: FNV-1a over little-endian words, XOR n.
  EXPECT_EQ(a11y_hash(3), 0x3c581932185c3d1aull);
  // With no words and an XOR of 0, what remains is the 64-bit FNV-1a start value.
  EXPECT_EQ(a11y_hash(0), 0xcbf29ce484222325ull);
}

struct counting_fill {
  // First member, so the pointer the hook receives can be cast back to the whole struct.
  a11y_fill_hook cell;
  uint64_t calls, count, room, answer;
};

// Writes no record and returns answer even beyond the room, which leaves the limiting to
// a11y_build.
uint64_t count_fill(a11y_record*, uint64_t count, uint64_t room, a11y_fill_hook* cell) {
  auto* self = reinterpret_cast<counting_fill*>(cell);
  self->calls++;
  self->count = count;
  self->room = room;
  return self->answer;
}

class A11yBuild : public GadraTest {
 protected:
  // The 2104 reads of the window records answered without a host.
  gate_recorder gate{
      [](const test::host_call& c) -> int64_t { return c.nr == 2104 ? 0 : test::PASS_ON; }};
};

TEST_F(A11yBuild, FillHookGetsTheRoomLeftAndIsHeldToIt) {
  fake_window(100, 100);
  for (int i = 0; i < 5; i++) widget_create(KIND_LABEL, "x", 0, 0, false);
  counting_fill hook{{count_fill}, 0, 0, 0, 2};
  a11y_set_hooks(&hook.cell, nullptr);
  EXPECT_EQ(a11y_build(), 8u);
  EXPECT_EQ(hook.count, 6u);
  EXPECT_EQ(hook.room, A11Y_MAX_RECORDS - 6);
  hook.answer = 1000;
  EXPECT_EQ(a11y_build(), A11Y_MAX_RECORDS);
}

TEST_F(A11yBuild, SixWindowsAndAFullWidgetTableFillEveryRecord) {
  for (uint64_t w = 0; w < WIN_MAX; w++) fake_window(100, 100);
  for (uint64_t i = 0; i < MAXWD; i++) widget_create(KIND_BUTTON, "b", 0, 0, false);
  counting_fill hook{{count_fill}, 0, 0, 0, 1};
  a11y_set_hooks(&hook.cell, nullptr);
  EXPECT_EQ(a11y_build(), A11Y_MAX_RECORDS);
  // With no room left the hook is not even asked.
  EXPECT_EQ(hook.calls, 0u);
  // The last record is the last widget that fits: widgets past the room are left out.
  const a11y_record& last = a11y_records()[A11Y_MAX_RECORDS - 1];
  // Windows come first, so widget 0 is at index WIN_MAX and the last index holds widget
  // A11Y_MAX_RECORDS - 1 - WIN_MAX. Its number is compared with the first id byte alone.
  EXPECT_EQ(last.bytes[base::A11Y_ID_OFFSET], A11Y_MAX_RECORDS - WIN_MAX - 1);
}

}  // namespace
