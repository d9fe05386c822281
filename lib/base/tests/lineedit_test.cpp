// The single-line edit buffer: its documented cases as a table, the clipboard and measuring
// paths, and a seeded random run against a plain reference model built on std::string.
#include "base/lineedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace base {
namespace {

// Exercises the line editor on records laid over buffers that the tests own, with positions given
// as byte offsets into UTF-8 text. Tables give the expected result, text, cursor, anchor and
// composition range for single operations, and further tests cover snapping, length changes, the
// clipboard and width measuring. The last test applies the same random operations to a record and
// to a plain model and compares their state after each one. The model also tracks which offsets
// may rest before a stray continuation byte, because the boundary checks have to exempt exactly
// those.
constexpr uint64_t BUFFER = 64;

// A record over its own buffer, set up the way every caller does it.
struct field {
  uint8_t buffer[BUFFER + 1] = {};
  // The record refers to the buffer of this same object, so a field must stay where it was built:
  // a copy's record would still edit the first object's bytes.
  lineedit_state e;

  field(const std::string& text, uint64_t capacity, uint64_t cursor, uint64_t anchor,
        uint64_t comp_start = 0, uint64_t comp_end = 0) {
    // Clearing has to come before init, because init keeps the secret flag and the record's memory
    // starts out uninitialised.
    lineedit_clear(&e);
    lineedit_init(&e, buffer, capacity);
    // The whole text is copied whatever the capacity, so it must fit the array itself; a text
    // longer than the capacity is cut later by set_length.
    std::memcpy(buffer, text.data(), text.size());
    // The composition is written straight into the record before the length is declared, because
    // set_length is what clamps, snaps and orders these two offsets.
    e.comp_start = comp_start;
    e.comp_end = comp_end;
    lineedit_set_length(&e, text.size());
    // The selection comes last because it is clamped to the length: set before the length is
    // known, both ends would fall to 0.
    lineedit_set_selection(&e, cursor, anchor);
  }
  std::string text() const { return std::string(reinterpret_cast<const char*>(buffer), e.length); }
};

const uint8_t* bytes_of(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

struct edit_case {
  const char* name;
  std::string text;
  uint64_t capacity, cursor, anchor, comp_start, comp_end;
  // A plain function pointer accepts a lambda only if it captures nothing, so each operation
  // carries its arguments as constants.
  uint64_t (*op)(lineedit_state*);
  // Edits give 1 when applied and 0 when not, while movements give the new cursor offset. The
  // select-all row returns a fixed 0 of its own, so only its state columns count.
  uint64_t want_result;
  std::string want_text;
  uint64_t want_cursor, want_anchor, want_comp_start, want_comp_end;
};

uint64_t type_x(lineedit_state* e) { return lineedit_insert(e, bytes_of("x"), 1); }

TEST(LineEdit, EditingCases) {
  // For example, "replace snaps both ends" passes 3 and 2 in reverse order: 3 is the start of z
  // and stays, 2 lies inside the accented letter and falls to 1, so bytes 1 to 3 become "-" and
  // the cursor lands at 2. In the full buffer, typing over one selected byte works because 3 - 1 +
  // 1 still fits the capacity of 3.
  const edit_case cases[] = {
      {"backspace removes a whole accented letter", "a\xC3\xA9", 10, 3, 3, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_backspace(e); }, 1, "a", 1, 1, 0, 0},
      {"backspace at 0 does nothing", "ab", 10, 0, 0, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_backspace(e); }, 0, "ab", 0, 0, 0, 0},
      {"backspace deletes the selection", "abcd", 10, 3, 1, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_backspace(e); }, 1, "ad", 1, 1, 0, 0},
      {"delete forward over a 4-byte character", "\xF0\x9F\x98\x80z", 10, 0, 0, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_delete_forward(e); }, 1, "z", 0, 0, 0, 0},
      {"delete forward at the end does nothing", "ab", 10, 2, 2, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_delete_forward(e); }, 0, "ab", 2, 2, 0, 0},
      {"delete selection without one", "ab", 10, 1, 1, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_delete_selection(e); }, 0, "ab", 1, 1, 0, 0},
      {"typing into a full buffer fails", "abc", 3, 1, 1, 0, 0, type_x, 0, "abc", 1, 1, 0, 0},
      {"typing over a one-byte selection of a full buffer", "abc", 3, 2, 1, 0, 0, type_x, 1, "axc", 2, 2, 0, 0},
      {"typing replaces a backward selection", "abcd", 10, 1, 3, 0, 0, type_x, 1, "axd", 2, 2, 0, 0},
      {"insert too long for the room changes nothing", "ab", 4, 1, 1, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_insert(e, bytes_of("xyz"), 3); }, 0, "ab", 1, 1, 0, 0},
      {"insert filling the room exactly", "ab", 5, 1, 1, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_insert(e, bytes_of("xyz"), 3); }, 1, "axyzb", 4, 4, 0, 0},
      {"replace snaps both ends", "a\xC3\xA9z", 10, 0, 0, 0, 0,
       [](lineedit_state* e) -> uint64_t { return lineedit_replace(e, 3, 2, bytes_of("-"), 1); }, 1, "a-z", 2, 2, 0, 0},
      {"left collapses a selection to its start", "abcd", 10, 3, 1, 0, 0,
       [](lineedit_state* e) { return lineedit_left(e, false); }, 1, "abcd", 1, 1, 0, 0},
      {"right collapses a selection to its end", "abcd", 10, 1, 3, 0, 0,
       [](lineedit_state* e) { return lineedit_right(e, false); }, 3, "abcd", 3, 3, 0, 0},
      {"left with extend moves the cursor only", "abcd", 10, 3, 1, 0, 0,
       [](lineedit_state* e) { return lineedit_left(e, true); }, 2, "abcd", 2, 1, 0, 0},
      {"left steps over a whole character", "a\xE2\x82\xAC", 10, 4, 4, 0, 0,
       [](lineedit_state* e) { return lineedit_left(e, false); }, 1, "a\xE2\x82\xAC", 1, 1, 0, 0},
      {"right steps over a whole character", "\xE2\x82\xAC" "b", 10, 0, 0, 0, 0,
       [](lineedit_state* e) { return lineedit_right(e, true); }, 3, "\xE2\x82\xAC" "b", 3, 0, 0, 0},
      {"home with extend keeps the anchor", "abcd", 10, 3, 3, 0, 0,
       [](lineedit_state* e) { return lineedit_home(e, true); }, 0, "abcd", 0, 3, 0, 0},
      {"end without extend", "abcd", 10, 1, 2, 0, 0,
       [](lineedit_state* e) { return lineedit_end(e, false); }, 4, "abcd", 4, 4, 0, 0},
      {"move_to snaps into a character", "a\xC3\xA9", 10, 0, 0, 0, 0,
       [](lineedit_state* e) { return lineedit_move_to(e, 2, false); }, 1, "a\xC3\xA9", 1, 1, 0, 0},
      {"select all", "abcd", 10, 2, 2, 0, 0,
       [](lineedit_state* e) -> uint64_t { lineedit_select_all(e); return 0; }, 0, "abcd", 4, 0, 0, 0},
      {"composition after an insert is kept", "abcdefgh", 20, 5, 5, 2, 4, type_x, 1, "abcdexfgh", 6, 6, 2, 4},
      {"composition moves with an insert before it", "abcdefgh", 20, 1, 1, 2, 4, type_x, 1, "axbcdefgh", 2, 2, 3, 5},
      {"composition moves back after a delete before it", "abcdefgh", 20, 1, 1, 3, 5,
       [](lineedit_state* e) -> uint64_t { return lineedit_backspace(e); }, 1, "bcdefgh", 0, 0, 2, 4},
      {"replacing across the composition clears it", "abcdefgh", 20, 0, 0, 2, 4,
       [](lineedit_state* e) -> uint64_t { return lineedit_replace(e, 3, 6, bytes_of("x"), 1); }, 1, "abcxgh", 4, 4, 0, 0},
      {"insert at the composition end keeps it", "abcdefgh", 20, 4, 4, 2, 4, type_x, 1, "abcdxefgh", 5, 5, 2, 4},
      {"insert at the composition start clears it", "abcdefgh", 20, 2, 2, 2, 4, type_x, 1, "abxcdefgh", 3, 3, 0, 0},
  };
  for (const edit_case& c : cases) {
    field f(c.text, c.capacity, c.cursor, c.anchor, c.comp_start, c.comp_end);
    EXPECT_EQ(c.op(&f.e), c.want_result) << c.name;
    EXPECT_EQ(f.text(), c.want_text) << c.name;
    EXPECT_EQ(f.e.cursor, c.want_cursor) << c.name;
    EXPECT_EQ(f.e.anchor, c.want_anchor) << c.name;
    EXPECT_EQ(f.e.comp_start, c.want_comp_start) << c.name;
    EXPECT_EQ(f.e.comp_end, c.want_comp_end) << c.name;
  }
}

TEST(LineEdit, PositionsSnapToBoundaries) {
  field f("a\xC3\xA9\xE2\x82\xAC", 10, 0, 0);  // a, e-acute (1..2), euro sign (3..5)
  struct position_case {
    uint64_t i, snap, prev, next;
  };
  // The columns are the offset asked about, then its snapped, previous and next boundary. Previous
  // and next are strict: from 3, itself a boundary, they give 1 and 6.
  const position_case cases[] = {
      {0, 0, 0, 1}, {1, 1, 0, 3}, {2, 1, 1, 3}, {3, 3, 1, 6}, {4, 3, 3, 6},
      {5, 3, 3, 6}, {6, 6, 3, 6}, {9, 6, 8, 6},  // past the length every offset is a boundary
  };
  for (const position_case& c : cases) {
    EXPECT_EQ(lineedit_snap(&f.e, c.i), c.snap) << c.i;
    // The previous boundary is searched from the offset as given, without clamping to the length
    // first: 9 gives 8 although the text ends at 6, while snap and next both give 6.
    EXPECT_EQ(lineedit_prev_boundary(&f.e, c.i), c.prev) << c.i;
    EXPECT_EQ(lineedit_next_boundary(&f.e, c.i), c.next) << c.i;
  }
  // The cursor 99 is cut to the length 6, and the anchor 4, inside the euro sign, falls back to
  // its start at 3.
  EXPECT_EQ(lineedit_set_selection(&f.e, 99, 4), 3u);
  EXPECT_EQ(f.e.cursor, 6u);
  EXPECT_EQ(lineedit_byte(&f.e, 1), 0xC3u);
  EXPECT_EQ(lineedit_byte(&f.e, 6), 0u);

  field g("abc", 10, 99, 2);
  EXPECT_EQ(g.e.cursor, 3u);
  EXPECT_EQ(g.e.anchor, 2u);
}

TEST(LineEdit, SetLengthClampsAndSnapsEveryOffset) {
  field f("abcdefgh", 6, 0, 0);
  EXPECT_EQ(f.e.length, 6u) << "capped at the capacity";

  // The caller rewrites the text (euro sign 0..2, e-acute 3..4) and declares its length.
  field g("abcdef", 10, 4, 2, 1, 4);
  std::memcpy(g.buffer, "\xE2\x82\xAC\xC3\xA9", 5);
  // Writing to the buffer directly leaves the old offsets in place, and this call brings them in
  // line with the new bytes: cursor 4 falls to 3, anchor 2 to 0, and the composition 1 to 4
  // becomes 0 to 3.
  lineedit_set_length(&g.e, 5);
  EXPECT_EQ(g.e.cursor, 3u);
  EXPECT_EQ(g.e.anchor, 0u);
  EXPECT_EQ(g.e.comp_start, 0u);
  EXPECT_EQ(g.e.comp_end, 3u);
  // Length 2 cuts the euro sign apart. The cursor at 3 is clamped to 2 and stays there, since the
  // end of the text counts as a boundary even after a partial character.
  lineedit_set_length(&g.e, 2);
  EXPECT_EQ(g.e.cursor, 2u) << "offsets at or past the length are boundaries";
  EXPECT_EQ(g.e.comp_end, 2u);

  field h("abcdef", 10, 0, 0, 5, 2);  // an end below its start is raised to the start
  EXPECT_EQ(h.e.comp_start, 5u);
  EXPECT_EQ(h.e.comp_end, 5u);
  EXPECT_FALSE(lineedit_has_composition(&h.e));
}

TEST(LineEdit, SecretFlag) {
  lineedit_state e;
  uint8_t buffer[8];
  lineedit_clear(&e);
  lineedit_set_secret(&e, 0x100);  // only the low byte counts
  EXPECT_FALSE(lineedit_is_secret(&e));
  lineedit_set_secret(&e, 0x101);
  EXPECT_EQ(e.secret, 1u);
  // Pointing a record at another buffer is therefore not enough to make it copyable again; that
  // takes a clear or setting the flag to 0.
  lineedit_init(&e, buffer, 7);
  EXPECT_TRUE(lineedit_is_secret(&e)) << "init keeps the flag";
  lineedit_clear(&e);
  EXPECT_FALSE(lineedit_is_secret(&e));
}

struct clip_case {
  const char* name;
  std::string text;
  uint64_t cursor, anchor;
  bool secret;
  uint64_t max;
  std::string want_copied;
  std::string want_after_cut;
  uint64_t want_cursor_after_cut;
};

TEST(LineEdit, CopyAndCut) {
  // In the row with the limit inside a character, the selection runs from 1 to 6 and the limit 4
  // would end the copy at 5, inside the euro sign. The end steps back to 3, so only the two bytes
  // of the accented letter are copied and cut.
  const clip_case cases[] = {
      {"whole selection", "abcdefg", 1, 4, false, 10, "bcd", "aefg", 1},
      {"limit shorter than the selection cuts only what it copied", "abcdefg", 1, 6, false, 2, "bc", "adefg", 1},
      {"limit inside a character stops before it", "a\xC3\xA9\xE2\x82\xAC" "b", 6, 1, false, 4, "\xC3\xA9",
       "a\xE2\x82\xAC" "b", 1},
      {"limit smaller than the first character copies nothing", "\xE2\x82\xAC", 0, 3, false, 2, "", "\xE2\x82\xAC", 0},
      {"limit 0", "abc", 0, 3, false, 0, "", "abc", 3},
      {"no selection", "abc", 2, 2, false, 10, "", "abc", 2},
      {"secret text is never copied", "abc", 0, 3, true, 10, "", "abc", 3},
  };
  for (const clip_case& c : cases) {
    field f(c.text, 20, c.cursor, c.anchor);
    lineedit_set_secret(&f.e, c.secret);
    uint8_t out[16];
    // The filler occurs in none of the texts, so finding it right after the copied bytes shows
    // that the copy stopped where its count says.
    std::memset(out, 0xEE, sizeof out);
    const uint64_t copied = lineedit_copy(&f.e, out, c.max);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), copied), c.want_copied) << c.name;
    EXPECT_EQ(out[copied], 0xEE) << c.name << ": wrote past the count";
    EXPECT_EQ(f.text(), c.text) << c.name << ": copy changed the text";

    // Copy changed nothing, so the cut starts from the same state and must take the same bytes.
    const uint64_t cut = lineedit_cut(&f.e, out, c.max);
    EXPECT_EQ(cut, copied) << c.name;
    EXPECT_EQ(f.text(), c.want_after_cut) << c.name;
    // A cut that takes nothing leaves the selection as it was, so the collapsed cursor is checked
    // only when bytes were removed.
    if (cut > 0) {
      EXPECT_EQ(f.e.cursor, c.want_cursor_after_cut) << c.name;
      EXPECT_EQ(f.e.anchor, c.want_cursor_after_cut) << c.name;
    }
  }
}

// A selection longer than the caller's cut buffer comes out in pieces with nothing lost.
TEST(LineEdit, RepeatedCutsOfALongSelectionLoseNothing) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "\xC3\xA9" "x";  // 36 bytes
  field f(text, 60, 0, 36);
  std::string pasted;
  uint8_t out[5];
  // The cuts alternate between 5 and 4 bytes: the first takes letter, x, letter, and the next
  // takes x, letter, x, because a fifth byte would split the following letter. Eight cuts use up
  // the 36 bytes.
  while (lineedit_has_selection(&f.e) || f.e.length > 0) {
    lineedit_select_all(&f.e);
    const uint64_t n = lineedit_cut(&f.e, out, sizeof out);
    // This also guards the loop: a cut that made no progress would otherwise repeat for ever.
    ASSERT_GT(n, 0u);
    pasted.append(reinterpret_cast<char*>(out), n);
  }
  EXPECT_EQ(pasted, text);
}

// Found by the fuzz target (corpus: selection_end_before_stray_continuation). Typing at offset 0
// of a text that starts with a stray continuation byte leaves the cursor right before that byte,
// inside what the boundary rule sees as one character; a later edit over a selection ending there
// snaps the end back and replaces only up to the character's start, keeping the bytes after it.
TEST(LineEdit, SelectionEndBeforeAStrayContinuationByte) {
  field f("\xAB", 8, 0, 0);
  // The length is passed by hand because the inserted bytes start with a NUL, which would end a C
  // string at once.
  ASSERT_TRUE(lineedit_insert(&f.e, bytes_of("\x00\x01"), 2));
  EXPECT_EQ(f.text(), std::string("\x00\x01\xAB", 3));
  EXPECT_EQ(f.e.cursor, 2u);
  EXPECT_FALSE(lineedit_is_boundary(&f.e, 2));
  lineedit_home(&f.e, true);
  // Inserting no bytes deletes the selection. It runs from 0 to 2, but 2 lies before 0xAB and
  // snaps to 1, so only the first byte goes and "\x01\xAB" is left.
  ASSERT_TRUE(lineedit_insert(&f.e, nullptr, 0));
  EXPECT_EQ(f.text(), std::string("\x01\xAB", 2));
  EXPECT_EQ(f.e.length, 2u);
  EXPECT_EQ(f.e.cursor, 0u);
  EXPECT_EQ(f.e.anchor, 0u);
}

// Found by the fuzz target (corpus: cut_from_before_stray_continuation): a selection starting
// right before a stray continuation byte is copied from the start an edit snaps it to, so the cut
// deletes exactly the bytes that went to the clipboard.
TEST(LineEdit, CutFromBeforeAStrayContinuationByteLosesNothing) {
  field f("\xAB", 8, 0, 0);
  ASSERT_TRUE(lineedit_insert(&f.e, bytes_of("\x00\x01"), 2));  // the cursor stops before 0xAB
  // The selection now runs from 2 to 3. Its start snaps back to 1, so both the copy and the
  // deletion cover the two bytes from 1 to 3.
  lineedit_end(&f.e, true);
  uint8_t out[8];
  const uint64_t n = lineedit_cut(&f.e, out, sizeof out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), std::string("\x01\xAB", 2));
  EXPECT_EQ(f.text(), std::string("\x00", 1));
}

struct measure_log {
  uint64_t calls = 0;
  uint64_t last_n = 0;
  const lineedit_measure* last_cell = nullptr;
};

double measure_bytes(void* context, const uint8_t* text, uint64_t n, const lineedit_measure* cell) {
  auto* log = static_cast<measure_log*>(context);
  ++log->calls;
  log->last_n = n;
  log->last_cell = cell;
  // A fixed width of 10 for each byte lets a test read the measured offset straight off the width.
  return 10.0 * static_cast<double>(n);
}

TEST(LineEdit, PrefixWidthMeasuresUpToABoundary) {
  field f("a\xC3\xA9z", 10, 0, 0);
  const lineedit_measure cell = {measure_bytes};
  measure_log log;
  EXPECT_EQ(lineedit_prefix_width(&f.e, 0, &cell, &log), 0.0);
  EXPECT_EQ(log.calls, 0u) << "offset 0 is not measured";
  // Offset 2 is the second byte of the accented letter, so only the 1 byte before that letter is
  // measured.
  EXPECT_EQ(lineedit_prefix_width(&f.e, 2, &cell, &log), 10.0);  // inside the e-acute
  EXPECT_EQ(log.last_n, 1u);
  EXPECT_EQ(log.last_cell, &cell);
  // An offset past the end is cut to the length, 4 bytes here.
  EXPECT_EQ(lineedit_prefix_width(&f.e, 50, &cell, &log), 40.0);
  EXPECT_EQ(log.calls, 2u);
}

// ---- Seeded random operations against a plain model -----------------------------------------

struct model {
  std::string text;
  uint64_t capacity = 0, cursor = 0, anchor = 0, comp_start = 0, comp_end = 0;
  bool secret = false;
  // The boundary rule looks only at each byte's top bits, so in ill-formed text the rules can
  // leave an offset right before a stray continuation byte. Two cases, both kept as they are:
  // typing at offset 0 of a text that starts with a stray continuation byte puts the cursor before
  // that byte; and a kept composition that ends where bytes starting with a continuation byte go
  // in still covers exactly its own bytes. These flags mark offsets placed that way.
  bool cursor_free = false, anchor_free = false, comp_free = false;

  // A continuation byte has the top bits 10: 0xA9 & 0xC0 is 0x80 and matches, while the lead byte
  // 0xC3 gives 0xC0 and does not.
  static bool continuation(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }
  // Offset 0 and offsets from the end on count as boundaries whatever the bytes are, which is also
  // what stops the searches in snap and next.
  bool boundary(uint64_t i) const { return i == 0 || i >= text.size() || !continuation(text[i]); }
  uint64_t snap(uint64_t i) const {
    uint64_t j = std::min<uint64_t>(i, text.size());
    while (!boundary(j)) --j;
    return j;
  }
  uint64_t prev(uint64_t i) const {
    // The test comes before the decrement, so j runs from i - 1 down to 1, and an i of 0 or 1
    // skips the loop and gives 0.
    for (uint64_t j = i; j-- > 1;) {
      if (boundary(j)) return j;
    }
    return 0;
  }
  uint64_t next(uint64_t i) const {
    if (i >= text.size()) return text.size();
    for (uint64_t j = i + 1;; ++j) {
      if (boundary(j)) return j;
    }
  }
  uint64_t lo() const { return std::min(cursor, anchor); }
  uint64_t hi() const { return std::max(cursor, anchor); }

  bool replace(uint64_t a, uint64_t b, const std::string& bytes) {
    // The ends may come in either order and are snapped first, so from here on s and t are
    // boundaries of the old text with s <= t.
    const uint64_t s = std::min(snap(a), snap(b)), t = std::max(snap(a), snap(b));
    // The room is checked before anything changes, so a refused edit leaves the model as it was.
    // The subtraction cannot wrap, since t is at most the text size.
    if (text.size() - (t - s) + bytes.size() > capacity) return false;
    // This must look at the old text, before the next line replaces it. The cursor ends up just
    // before the old byte at t, and as t is snapped, that byte can be a continuation byte only
    // when t is 0.
    cursor_free = anchor_free = t == 0 && !bytes.empty() && !text.empty() && continuation(text[0]);
    text = text.substr(0, s) + bytes + text.substr(t);
    cursor = anchor = s + bytes.size();
    // The start is compared with <= and the end with a strict >, so a composition from 2 to 4 is
    // cleared by an insert at 2 but kept by an insert at 4.
    if (comp_end > s && comp_start <= t) {
      comp_start = comp_end = 0;
      comp_free = false;
    } else if (comp_start > t) {
      // The composition lies wholly after the edit and moves by the change in length: one byte
      // inserted at 1 turns 2 to 4 into 3 to 5. Adding before subtracting keeps the unsigned
      // values from wrapping.
      comp_start = comp_start + bytes.size() - (t - s);
      comp_end = comp_end + bytes.size() - (t - s);
    } else if (s > 0 && (comp_start == s || comp_end == s) && !bytes.empty() && continuation(bytes[0])) {
      // The flag then stays through later edits until the composition is cleared or set_length
      // snaps it.
      comp_free = true;
    }
    return true;
  }
  std::string copy(uint64_t max) const {
    if (secret || cursor == anchor) return "";
    // The start is snapped just as an edit would snap it, so a cut deletes the same range that was
    // copied. It can only move down, which keeps hi() - start from wrapping.
    const uint64_t start = snap(lo());
    uint64_t end = start + std::min(max, hi() - start);
    while (end > start && !boundary(end)) --end;
    return text.substr(start, end - start);
  }
  void set_length(uint64_t n, const std::string& buffer) {
    text = buffer.substr(0, std::min(n, capacity));
    // The text has to be replaced first, because snap reads the new bytes and the new length.
    cursor = snap(cursor), anchor = snap(anchor), comp_start = snap(comp_start), comp_end = snap(comp_end);
    // Both ends are snapped before this comparison, so an end below its start is raised to a real
    // boundary.
    comp_end = std::max(comp_end, comp_start);
    cursor_free = anchor_free = comp_free = false;
  }
};

// Continuation bytes are frequent on purpose: they are what every boundary rule is about.
constexpr uint8_t ALPHABET[] = {'a', 'b', ' ', 0x00, 0xC3, 0xA9, 0x80, 0xBF, 0xE2, 0x82, 0xAC, 0xF0, 0x9F};

std::string random_bytes(std::mt19937_64& rng, uint64_t max) {
  std::string s(rng() % (max + 1), '\0');
  for (char& ch : s) ch = static_cast<char>(ALPHABET[rng() % sizeof ALPHABET]);
  return s;
}

TEST(LineEdit, RandomOperationsMatchThePlainModel) {
  constexpr uint64_t OPERATIONS = 100000;
  constexpr uint64_t OPS_PER_RECORD = 400;
  constexpr uint64_t GUARD = 8;
  const uint64_t capacities[] = {0, 1, 2, 3, 5, 8, 16, 40};
  // The fixed seed repeats the same operations in each run, so the operation number in a failure
  // message is enough to find the case again.
  std::mt19937_64 rng(0x11ed17);

  // Room for the largest capacity plus the guard; with smaller capacities the guard checked below
  // starts right after the capacity in use.
  uint8_t storage[40 + GUARD];
  lineedit_state e;
  model m;
  std::string buffer;  // the model's view of the whole caller buffer, for set_length
  uint64_t applied = 0, checks = 0, free_offsets = 0;

  for (uint64_t op_index = 0; op_index < OPERATIONS; ++op_index) {
    // A record lives for 400 operations, which gives 250 records going round the eight capacities.
    // Operation 0 also enters here, and that is what first sets up the record.
    if (op_index % OPS_PER_RECORD == 0) {
      const uint64_t cap = capacities[(op_index / OPS_PER_RECORD) % std::size(capacities)];
      std::memset(storage, 0xEE, sizeof storage);
      lineedit_clear(&e);
      lineedit_init(&e, storage, cap);
      m = model{};
      m.capacity = cap;
      buffer.assign(reinterpret_cast<char*>(storage), cap);
    }
    const uint64_t len = m.text.size();
    // Offsets reach up to 3 past the end, so clamping is tested along with snapping.
    const uint64_t i = rng() % (len + 4), j = rng() % (len + 4);
    const bool extend = rng() & 1;
    const uint64_t op = rng() % 19;
    SCOPED_TRACE(testing::Message() << "operation " << op_index << " kind " << op << " i=" << i << " j=" << j);
    // Movements leave both false, so for them the check comes from the state comparison after the
    // switch.
    bool got = false, want = false;
    // Every movement stores a snapped or stepped offset, which is a boundary, except that a
    // selection collapsing keeps one of its own ends.
    const bool was_cursor_free = m.cursor_free, was_anchor_free = m.anchor_free;
    const bool collapse = (op == 6 || op == 7) && m.cursor != m.anchor && !extend;
    // Left keeps the lower end of the selection and right the upper one. With anchor 1 and cursor
    // 3, left keeps the anchor and right the cursor.
    const bool keeps_anchor = op == 6 ? m.anchor < m.cursor : m.anchor > m.cursor;
    if (op >= 6 && op <= 11) {
      m.cursor_free = false;
      if (!extend || op == 10 || op == 11) m.anchor_free = false;
    }
    switch (op) {
      case 0: {
        const std::string s = random_bytes(rng, 5);
        got = lineedit_insert(&e, bytes_of(s.c_str()), s.size());
        want = m.replace(m.lo(), m.hi(), s);
        break;
      }
      case 1: {
        const std::string s = random_bytes(rng, 4);
        got = lineedit_replace(&e, i, j, bytes_of(s.c_str()), s.size());
        want = m.replace(i, j, s);
        break;
      }
      case 2: got = lineedit_delete_range(&e, i, j), want = m.replace(i, j, ""); break;
      case 3:
        got = lineedit_delete_selection(&e);
        // Without a selection the model must not be touched: replacing an empty range would still
        // move its cursor and could clear its composition.
        want = m.cursor != m.anchor && m.replace(m.lo(), m.hi(), "");
        break;
      case 4:
        got = lineedit_backspace(&e);
        // A selection is deleted as a whole. Otherwise the character before the cursor goes, and
        // at offset 0 the model is left alone and expects failure.
        want = m.cursor != m.anchor ? m.replace(m.lo(), m.hi(), "") : m.cursor != 0 && m.replace(m.prev(m.cursor), m.cursor, "");
        break;
      case 5:
        got = lineedit_delete_forward(&e);
        want = m.cursor != m.anchor ? m.replace(m.lo(), m.hi(), "")
                                    : m.cursor < len && m.replace(m.cursor, m.next(m.cursor), "");
        break;
      case 6:
        lineedit_left(&e, extend);
        if (m.cursor != m.anchor && !extend) m.cursor = m.anchor = m.lo();
        else m.cursor = m.prev(m.cursor), m.anchor = extend ? m.anchor : m.cursor;
        break;
      case 7:
        lineedit_right(&e, extend);
        if (m.cursor != m.anchor && !extend) m.cursor = m.anchor = m.hi();
        else m.cursor = m.next(m.cursor), m.anchor = extend ? m.anchor : m.cursor;
        break;
      case 8:
        if (rng() & 1) lineedit_home(&e, extend), m.cursor = 0;
        else lineedit_end(&e, extend), m.cursor = len;
        if (!extend) m.anchor = m.cursor;
        break;
      case 9:
        lineedit_move_to(&e, i, extend);
        m.cursor = m.snap(i);
        if (!extend) m.anchor = m.cursor;
        break;
      case 10:
        lineedit_set_selection(&e, i, j);
        m.cursor = m.snap(i), m.anchor = m.snap(j);
        break;
      case 11: lineedit_select_all(&e), m.anchor = 0, m.cursor = len; break;
      case 12:
      case 13: {
        // The limit is at most 6 and the array holds 8 bytes, so the byte after the copied ones
        // can be checked without leaving it.
        const uint64_t max = rng() % 7;
        uint8_t out[8];
        std::memset(out, 0xEE, sizeof out);
        const uint64_t n = op == 12 ? lineedit_copy(&e, out, max) : lineedit_cut(&e, out, max);
        const std::string want_copy = m.copy(max);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(out), n), want_copy);
        ASSERT_EQ(out[n], 0xEE);
        // An empty result must skip the model's edit, because replacing an empty range would
        // collapse a selection that the real cut leaves alone.
        if (op == 13 && !want_copy.empty()) {
          const uint64_t start = m.snap(m.lo());
          const std::string old_text = m.text;
          m.replace(start, start + want_copy.size(), "");
          // Nothing is lost: the clipboard holds exactly what left the text.
          ASSERT_EQ(m.text.substr(0, start) + want_copy + m.text.substr(start), old_text);
        }
        got = want = n > 0;
        break;
      }
      case 14: {
        // The caller writes new bytes after the text, then declares the new length.
        const uint64_t n = rng() % (m.capacity + 3);
        for (uint64_t k = len; k < std::min(n, m.capacity); ++k) {
          storage[k] = ALPHABET[rng() % sizeof ALPHABET];
          buffer[k] = static_cast<char>(storage[k]);
        }
        lineedit_set_length(&e, n);
        m.set_length(n, buffer);
        break;
      }
      case 15:
        // No interface sets a composition; callers would write the fields and re-snap them.
        e.comp_start = i, e.comp_end = j;
        m.comp_start = i, m.comp_end = j;
        // Declaring the same length again keeps the text but snaps the composition and raises an
        // end below its start. It snaps the cursor and anchor too, so the model drops their
        // exemptions as well.
        lineedit_set_length(&e, len);
        m.set_length(len, buffer);
        break;
      case 16: {
        // One draw in three is 0x100, whose low byte is 0 and must therefore turn the flag off.
        const uint64_t on = rng() % 3 == 0 ? 0x100 : rng() % 2;
        lineedit_set_secret(&e, on);
        m.secret = (on & 0xFF) != 0;
        break;
      }
      case 17: {
        const lineedit_measure cell = {measure_bytes};
        measure_log log;
        const double w = lineedit_prefix_width(&e, i, &cell, &log);
        ASSERT_EQ(w, 10.0 * static_cast<double>(m.snap(i)));
        ASSERT_EQ(log.calls, m.snap(i) == 0 ? 0u : 1u);
        break;
      }
      default:
        ASSERT_EQ(lineedit_snap(&e, i), m.snap(i));
        ASSERT_EQ(lineedit_prev_boundary(&e, i), m.prev(i));
        ASSERT_EQ(lineedit_next_boundary(&e, i), m.next(i));
        ASSERT_EQ(lineedit_is_boundary(&e, i), m.boundary(i));
        break;
    }
    // A collapse puts cursor and anchor on the end that was kept, so both take over that end's
    // flag as it was before the move.
    if (collapse) m.cursor_free = m.anchor_free = keeps_anchor ? was_anchor_free : was_cursor_free;
    ASSERT_EQ(got, want);
    // A copy that returned bytes counts here too, because it shares its result with the cut.
    applied += got;
    // Keep the model's picture of the buffer in step with the bytes the record now holds.
    buffer.replace(0, m.text.size(), m.text);

    ASSERT_LE(e.length, e.capacity);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(storage), e.length), m.text);
    // The guard is checked after each operation, so a write past the capacity is pinned to the
    // step that made it.
    for (uint64_t k = e.capacity; k < e.capacity + GUARD; ++k) ASSERT_EQ(storage[k], 0xEE) << "wrote past the capacity";
    ASSERT_EQ(e.cursor, m.cursor);
    ASSERT_EQ(e.anchor, m.anchor);
    ASSERT_EQ(e.comp_start, m.comp_start);
    ASSERT_EQ(e.comp_end, m.comp_end);
    ASSERT_EQ(lineedit_is_secret(&e), m.secret);
    ASSERT_TRUE(e.cursor <= e.length && e.anchor <= e.length);
    ASSERT_TRUE(e.comp_start <= e.length && e.comp_end <= e.length);
    // Offsets must rest on a boundary unless the model has flagged them, so a stray offset outside
    // the two known cases still fails.
    ASSERT_TRUE(m.cursor_free || lineedit_is_boundary(&e, e.cursor)) << testing::PrintToString(m.text);
    ASSERT_TRUE(m.anchor_free || lineedit_is_boundary(&e, e.anchor)) << testing::PrintToString(m.text);
    ASSERT_TRUE(m.comp_free || lineedit_is_boundary(&e, e.comp_start)) << testing::PrintToString(m.text);
    ASSERT_TRUE(m.comp_free || lineedit_is_boundary(&e, e.comp_end)) << testing::PrintToString(m.text);
    free_offsets += m.cursor_free || m.anchor_free || m.comp_free;
    ++checks;
  }
  EXPECT_EQ(checks, OPERATIONS);
  EXPECT_GT(applied, OPERATIONS / 10);  // the run did edit, not only fail
  std::printf("%llu operations, %llu applied edits, %llu states with an offset before a stray continuation byte\n",
              static_cast<unsigned long long>(checks), static_cast<unsigned long long>(applied),
              static_cast<unsigned long long>(free_offsets));
}

}  // namespace
}  // namespace base
