// Seeded random key, pointer and load sequences through the classic editor beside the plain
// reference editor: after every step their texts, cursors, anchors, views, modified flags,
// sticky columns and undo positions and counts agree.
#include <random>
#include <sstream>
#include <string>

#include "editor_keys_fixture.h"
#include "editor_reference.h"
#include "gadra/events.h"
#include "gadra/paint_ops.h"
#include "host/clipboard.h"

namespace {

using namespace gadra;
using namespace editor_test;

// The random sequence restarts with each seed and both editors start afresh; a full pass makes 20
// * 2000 = 40,000 comparisons.
constexpr uint64_t SEEDS = 20;
constexpr uint64_t STEPS = 2000;

// Every key of the table, and a few that mean nothing to the editor.
constexpr uint64_t TABLE_KEYS[] = {1,   3,   24,  22,  26,  25,  8,   127, 265, 266, 13, 9,
                                   257, 258, 263, 264, 259, 260, 261, 262, 0,   2,   27, 267};
// random_text() glues these together, so "a\r" before a newline gives a CR LF ending, and "\x80"
// is a continuation byte that may have no lead byte before it.
const char* const PIECES[] = {"foo", "  bar", "\tx", "a\r", "\xC3\xA9", "\xE2\x82\xAC", "_9",
                              "#", "", " ", "\x80", "end"};

// Drives the same random step through the live editor and the plain one and compares their state
// after it. step() chooses an action, one_key() and pointer() apply it to both sides and describe
// it, and compare() checks the result. Text, read-only and tab width have to be set on both sides
// before the next comparison.
class EditorRandom : public EditorWidgetTest {
 protected:
  std::mt19937_64 rng;
  reference_editor ref;
  // True between a press and its release. The reference has no notion of a drag, so this decides
  // whether a move reaches it.
  bool held = false;

  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng); }

  std::string random_text() {
    std::string t;
    const uint64_t parts = pick(30);
    for (uint64_t k = 0; k < parts; k++) {
      t += PIECES[pick(std::size(PIECES))];
      if (pick(3) == 0) t += '\n';
    }
    return t;
  }

  // A failed ASSERT leaves only this function, so the test's loop has to look for the fatal
  // failure itself.
  void compare(const std::string& step) {
    ASSERT_EQ(text(), ref.text()) << step;
    const uint64_t got[] = {cursor(), anchor(), word(ED_FIRST_LINE), word(ED_FIRST_COLUMN),
                            word(ED_MODIFIED), word(ED_STICKY), word(ED_UNDO_POSITION),
                            word(ED_SNAPSHOTS)};
    const uint64_t want[] = {editor_pack(ref.cl, ref.cc), editor_pack(ref.al, ref.ac), ref.fl,
                             ref.fc, ref.modified, ref.sticky, ref.P, ref.C()};
    const char* names[] = {"cursor", "anchor", "first line", "first column",
                           "modified", "sticky", "P", "C"};
    for (size_t k = 0; k < std::size(got); k++) {
      ASSERT_EQ(got[k], want[k]) << names[k] << " after " << step;
    }
  }

  void one_key(uint64_t k, bool shift, bool ctrl, std::ostringstream& step) {
    step << "key " << k << (shift ? " shift" : "") << (ctrl ? " ctrl" : "");
    ref.key(k, shift, ctrl, true);
    editor_key(classic(), 0, {k, shift, ctrl, rows()});
  }

  void pointer(std::ostringstream& step) {
    const uint64_t x = WIDGET_X + pick(WIDGET_W), y = WIDGET_Y + pick(WIDGET_H);
    switch (pick(3)) {
      case 0: {
        const bool shift = pick(3) == 0;
        step << "press " << x << "," << y << (shift ? " shift" : "");
        if (held) wevent_release(window, x, y);
        const uint64_t flags = shift ? base::WIN_FLAG_PRIMARY | base::WIN_FLAG_SHIFT
                                     : uint64_t{base::WIN_FLAG_PRIMARY};
        wevent_press(window, x, y, flags);
        ref.place(x, y);
        if (!shift) ref.al = ref.cl, ref.ac = ref.cc;
        held = true;
        return;
      }
      case 1:
        step << "drag " << x << "," << y;
        // The move is sent even with no press held; the reference then stays put, which checks
        // that such a move changes nothing.
        wevent_move(window, x, y, base::WIN_FLAG_PRIMARY);
        if (held) ref.place(x, y);
        return;
      default:
        step << "release";
        wevent_release(window, x, y);
        held = false;
    }
  }

  void step(uint64_t n) {
    std::ostringstream step;
    step << "step " << n << ": ";
    const uint64_t what = pick(100);
    if (what < 40) {
      // Word characters more often than the rest, so that words form undo steps.
      const uint64_t k = pick(4) == 0 ? 32 + pick(95) : "abcxyz_19"[pick(9)];
      one_key(k, false, false, step);
    } else if (what < 45) {
      const std::string c = pick(2) ? "\xC3\xA9" : "\xE2\x82\xAC";
      // The bytes of one character arrive as separate keys, and the comparison comes only after
      // the last of them. One time in five a stray byte from 128 to 255 follows.
      for (unsigned char b : c) one_key(b, false, false, step);
      if (pick(5) == 0) one_key(128 + pick(128), false, false, step);
    } else if (what < 88) {
      one_key(TABLE_KEYS[pick(std::size(TABLE_KEYS))], pick(2) == 0, pick(4) == 0, step);
    } else if (what < 97) {
      pointer(step);
    } else if (what < 99) {
      const std::string t = random_text();
      step << "load \"" << t << "\"";
      load(t);
      ref.load(t);
    } else {
      const uint64_t on = pick(2);
      step << "read-only " << on;
      set(ED_READ_ONLY, on);
      ref.read_only = on;
    }
    compare(step.str());
  }
};

TEST_F(EditorRandom, KeysPointerAndLoadsAgreeWithTheReference) {
  for (uint64_t seed = 1; seed <= SEEDS; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    rng.seed(seed);
    editor_forget_for_tests();
    editor_widget_set(0, widget);
    editor_use_widget_view();
    // The new reference starts with an empty clipboard, so text copied under the previous seed
    // must not remain on the host.
    host::clipboard_reset();
    if (held) wevent_release(window, 0, 0);
    held = false;
    ref = reference_editor{};
    // Line height, character width and scrollbar width are asked of the live code, so both sides
    // divide the widget into the same rows and columns.
    ref.g = {WIDGET_X, WIDGET_Y, WIDGET_W, WIDGET_H, editor_line_height(), editor_char_width(),
             wpaint_scrollbar_width()};
    // The range 0 to 10 includes widths outside 1 to 8, for which the reference inserts 4 spaces.
    const uint64_t tab = pick(11);
    set(ED_TAB_WIDTH, tab);
    ref.tab_width = tab;
    const std::string t = random_text();
    load(t);
    ref.load(t);
    for (uint64_t n = 0; n < STEPS; n++) {
      step(n);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
