// Input routing and the event queue through the program's own call 2103: pointer records, the
// pressed window holding the pointer, keys to the active window, batches, close and act.
#include "host/input.h"

#include <string>
#include <vector>

#include "host/compositor.h"
#include "host_fixture.h"

namespace {

using host_test::event_record;
using host_test::HostTest;
using host_test::take_batch;
using batch = std::vector<event_record>;

// The first word of each record that call 2103 fills in. The tests below compare it together with
// the payload, which take_batch splits into x, y and flags.
constexpr uint64_t KEY = 1, PRESS = 2, RELEASE = 3, MOVE = 4, CLOSED = 5, ACTION = 8, WHEEL = 9,
                   HWHEEL = 10;
// What the tests pass to the input calls. The flags expected back are written as plain numbers
// instead: 1 for the primary button, 2 for the secondary, 8 for Shift and 0x10 for Ctrl.
constexpr uint64_t PRIMARY = host::INPUT_PRIMARY, SECONDARY = host::INPUT_SECONDARY;
constexpr uint64_t SHIFT = host::INPUT_SHIFT, CTRL = host::INPUT_CTRL;

// Window 1 at (WX, WY), 100 x 80, on a 400 x 300 screen.
constexpr int64_t WX = 50, WY = 60;

// Gives each test a known screen and one window. The fixture resets the window list, so this
// window is number 1 and the next one made is number 2. The calls in host:: take that number,
// while the traps take the handle in win.
class Input : public HostTest {
 protected:
  // The base must run first: it installs the host entry that make_window traps into, and its
  // display reset would otherwise come after the screen size chosen here.
  void SetUp() override {
    HostTest::SetUp();
    host::display_set_screen(400, 300);
    win = host_test::make_window(WX, WY, 100, 80);
    // A failed creation comes back as a negative error, and every later trap on win would then
    // fail for the wrong reason.
    ASSERT_GT(win, 0);
  }
  // Each character goes in as a key of its own, so a batch may end between any two of them.
  static void type(const std::string& text) {
    for (const char c : text) {
      const auto byte = static_cast<uint8_t>(c);
      host::input_key(&byte, 1);
    }
  }
  // All the bytes go in as one key, which a batch must not split. The batch tests depend on this
  // difference from type().
  static void key(std::vector<uint8_t> bytes) { host::input_key(bytes.data(), bytes.size()); }
  // The cast keeps a byte above 127 from being sign-extended into the 64-bit word.
  static event_record key_event(char c) { return {KEY, static_cast<uint8_t>(c), 0, 0}; }
  int64_t win = 0;
};

// The rows share one window and run in order, because the buttons held carry over from row to row.
// A release still reports the button being let go: with both held, releasing the secondary gives
// 0x3, and the last release gives 0x1. The point (99, 79) is the last pixel inside the 100 x 80
// window.
TEST_F(Input, PointerRecordWords) {
  // Wheel steps travel as a signed 16-bit number in the flags field: -3 becomes 0xFFFD, and
  // -100000 is clamped to -32768, which is 0x8000. The action is a plain function pointer, so the
  // lambdas can capture nothing and use only constants.
  struct row {
    const char* what;
    void (*act)();
    batch want;
  } rows[] = {
      {"press with shift",
       [] { host::input_press(WX + 10, WY + 20, PRIMARY, SHIFT); },
       {{PRESS, 10, 20, 0x9}}},
      {"move while held, with ctrl",
       [] { host::input_move(WX + 11, WY + 21, CTRL); },
       {{MOVE, 11, 21, 0x11}}},
      {"second button while the first is held",
       [] { host::input_press(WX + 12, WY + 22, SECONDARY, 0); },
       {{PRESS, 12, 22, 0x3}}},
      {"release of one of two",
       [] { host::input_release(WX + 12, WY + 22, SECONDARY, 0); },
       {{RELEASE, 12, 22, 0x3}}},
      {"release of the last",
       [] { host::input_release(WX + 13, WY + 23, PRIMARY, 0); },
       {{RELEASE, 13, 23, 0x1}}},
      {"move with nothing held", [] { host::input_move(WX + 1, WY + 2, 0); }, {{MOVE, 1, 2, 0}}},
      {"wheel down three",
       [] { host::input_wheel(WX + 5, WY + 6, -3, false); },
       {{WHEEL, 5, 6, 0xFFFD}}},
      {"wheel right two", [] { host::input_wheel(WX + 5, WY + 6, 2, true); }, {{HWHEEL, 5, 6, 2}}},
      {"wheel past 16 bits",
       [] { host::input_wheel(WX, WY, -100000, false); },
       {{WHEEL, 0, 0, 0x8000}}},
      {"secondary press",
       [] { host::input_press(WX + 99, WY + 79, SECONDARY, CTRL | SHIFT); },
       {{PRESS, 99, 79, 0x1A}}},
      {"its release",
       [] { host::input_release(WX + 99, WY + 79, SECONDARY, 0); },
       {{RELEASE, 99, 79, 0x2}}},
  };
  for (const row& r : rows) {
    r.act();
    // Emptying the queue after each row means that a row is compared with its own events alone.
    EXPECT_EQ(take_batch(win), r.want) << r.what;
  }
}

TEST_F(Input, CaptureHoldsThePointerUntilTheRelease) {
  // Covers x 200 to 299, clear of window 1, which ends at x 149.
  const int64_t other = host_test::make_window(200, 60, 100, 80);
  host::input_press(WX + 10, WY + 10, PRIMARY, 0);  // raises and activates window 1
  take_batch(win);
  // Left of and above the window: clamped at 0. Over the other window: still ours.
  host::input_move(WX - 30, WY - 5, 0);
  // The raw offsets would be -30 and -5. The flag 0x1 shows that the primary button is still held.
  EXPECT_EQ(take_batch(win), (batch{{MOVE, 0, 0, 0x1}}));
  host::input_move(210, 70, 0);
  host::input_release(WX - 30, WY + 10, PRIMARY, 0);
  // There is no clamp on the far side: 210 - 50 gives 160, although the window is only 100 wide.
  EXPECT_EQ(take_batch(win), (batch{{MOVE, 160, 10, 0x1}, {RELEASE, 0, 10, 0x1}}));
  EXPECT_EQ(take_batch(other), batch{});
  // Once released, the pointer goes to whatever lies under it; a release nobody pressed is lost.
  host::input_move(210, 70, 0);
  host::input_release(210, 70, PRIMARY, 0);
  EXPECT_EQ(take_batch(other), (batch{{MOVE, 10, 10, 0}}));
  EXPECT_EQ(take_batch(win), batch{});
  // A pressed window that goes away lets go of the pointer.
  host::input_press(210, 70, PRIMARY, 0);
  // The window is destroyed between press and release, with the button still down.
  base::sys_trap1(2107, static_cast<uint64_t>(other));
  host::input_move(WX + 1, WY + 1, 0);
  host::input_release(WX + 1, WY + 1, PRIMARY, 0);
  // The move reaches the window under the pointer and still carries the held button, but the
  // release is not delivered to a window that never had the press.
  EXPECT_EQ(take_batch(win), (batch{{MOVE, 1, 1, 0x1}}));
}

TEST_F(Input, PointerSkipsTooltipsAndHiddenWindows) {
  // Made last and at the same corner, so it would take the press at (5, 5) if its type were not
  // skipped.
  const int64_t tip = host_test::make_window(WX, WY, 50, 50);
  // Property 0 is the window's type, and 6 is the type that the pointer passes through. Property
  // 1, used further down, hides the window.
  base::sys_trap3(2109, tip, 0, 6);
  host::input_press(WX + 5, WY + 5, PRIMARY, 0);
  host::input_release(WX + 5, WY + 5, PRIMARY, 0);
  EXPECT_EQ(take_batch(tip), batch{});
  EXPECT_EQ(take_batch(win), (batch{{PRESS, 5, 5, 1}, {RELEASE, 5, 5, 1}}));
  // Hidden: the press falls through to the desktop, which takes the activity.
  base::sys_trap3(2109, win, 1, 1);
  host::input_press(WX + 5, WY + 5, PRIMARY, 0);
  host::input_move(WX + 6, WY + 6, 0);
  host::input_wheel(WX + 6, WY + 6, 1, false);
  EXPECT_EQ(take_batch(win), batch{});
  // Query 8 answers whether the window is active. It is 0 here because the press on the desktop
  // took the activity away.
  EXPECT_EQ(base::sys_trap3(2104, win, 8, 0), 0);
}

TEST_F(Input, PressOnTheLowerOfTwoWindowsRaisesIt) {
  // Covers x 100 to 199, so the two windows share x 100 to 149. The point at x 110 lies in both,
  // the one at x 55 in window 1 alone.
  const int64_t upper = host_test::make_window(WX + 50, WY, 100, 80);
  host::input_press(WX + 60, WY + 5, PRIMARY, 0);
  host::input_release(WX + 60, WY + 5, PRIMARY, 0);
  // The newer window starts on top and gets both the press and the release.
  EXPECT_EQ(take_batch(upper).size(), 2u);
  host::input_press(WX + 5, WY + 5, PRIMARY, 0);
  host::input_release(WX + 5, WY + 5, PRIMARY, 0);
  take_batch(win);
  // Window 1 is now on top where the two overlap.
  host::input_press(WX + 60, WY + 5, PRIMARY, 0);
  EXPECT_EQ(take_batch(win), (batch{{PRESS, 60, 5, 1}}));
  EXPECT_EQ(take_batch(upper), batch{});
}

// Six calls leave four records. (1, 1) gives way to (2, 2), and (3, 3) to (4, 4) once Shift has
// changed the flags. The last move carries the held button and stays behind the press, so the
// order of moves and presses survives.
TEST_F(Input, MovesOfTheSameFlagsReplaceEachOther) {
  host::input_move(WX + 1, WY + 1, 0);
  host::input_move(WX + 2, WY + 2, 0);
  host::input_move(WX + 3, WY + 3, SHIFT);
  host::input_move(WX + 4, WY + 4, SHIFT);
  host::input_press(WX + 4, WY + 4, PRIMARY, 0);
  host::input_move(WX + 5, WY + 5, 0);
  EXPECT_EQ(take_batch(win),
            (batch{{MOVE, 2, 2, 0}, {MOVE, 4, 4, 0x8}, {PRESS, 4, 4, 1}, {MOVE, 5, 5, 1}}));
}

TEST_F(Input, KeysGoToTheActiveWindowHiddenOrNot) {
  const int64_t other = host_test::make_window(200, 60, 100, 80);
  type("a");
  // A new window becomes active when it is made, so the key goes to it and not to window 1.
  EXPECT_EQ(take_batch(other), (batch{key_event('a')}));
  base::sys_trap3(2109, other, 1, 1);  // hands the activity back to window 1
  type("b");
  // Takes the window's number, not its handle.
  ASSERT_TRUE(host::window_focus(2));  // hidden and active
  type("c");
  EXPECT_EQ(take_batch(win), (batch{key_event('b')}));
  EXPECT_EQ(take_batch(other), (batch{key_event('c')}));
  // With no window active, keys are dropped.
  host::window_focus(0);
  type("d");
  EXPECT_EQ(take_batch(win), batch{});
  EXPECT_EQ(take_batch(other), batch{});
}

// A batch is what one pump turn takes: the first of these batches, then the next, and so on.
TEST_F(Input, BatchesKeepKeysWholeAndEndAfterALoneEscape) {
  // A batch holds at most 64 events. With 62 letters queued, a key of three bytes would make 65,
  // so it waits whole for the next batch; with 61 it fits exactly. Raw bytes carry no key
  // boundaries, so they split at 64 and their escape ends nothing.
  struct row {
    const char* what;
    void (*act)();
    std::vector<uint64_t> sizes;  // of the batches that follow, up to the empty one
  } rows[] = {
      {"70 letters", [] { type(std::string(70, 'x')); }, {64, 6}},
      {"62 letters and a key of three bytes",
       [] {
         type(std::string(62, 'x'));
         key({27, '[', 'A'});
       },
       {62, 3}},
      {"61 letters and a key of three bytes",
       [] {
         type(std::string(61, 'x'));
         key({27, '[', 'A'});
       },
       {64}},
      {"escape then a letter",
       [] {
         key({27});
         type("x");
       },
       {1, 1}},
      {"raw escape then a letter: no rule",
       [] {
         const uint8_t bytes[] = {27, 'x'};
         host::input_raw_bytes(bytes, 2);
       },
       {2}},
      {"62 letters and three raw bytes",
       [] {
         type(std::string(62, 'x'));
         const uint8_t bytes[] = {27, '[', 'A'};
         host::input_raw_bytes(bytes, 3);
       },
       {64, 1}},
  };
  for (const row& r : rows) {
    r.act();
    std::vector<uint64_t> sizes;
    // An empty batch means the queue is drained, which also leaves it clean for the next row.
    for (batch b = take_batch(win); !b.empty(); b = take_batch(win)) sizes.push_back(b.size());
    EXPECT_EQ(sizes, r.sizes) << r.what;
  }
}

// Only an escape that is a whole key ends its batch. The one that opens a six-byte key does not,
// so the letter and that key arrive together as seven events.
TEST_F(Input, EscapeEndsItsBatchWithItsBytesInOrder) {
  key({27});
  type("x");
  key({27, '[', '5', ';', '1', '~'});
  EXPECT_EQ(take_batch(win), (batch{key_event(27)}));
  EXPECT_EQ(take_batch(win), (batch{key_event('x'), key_event(27), key_event('['), key_event('5'),
                                    key_event(';'), key_event('1'), key_event('~')}));
}

TEST_F(Input, FullQueueDropsNewEventsButNotTheClose) {
  std::vector<uint8_t> bytes(70000, 'q');
  host::input_raw_bytes(bytes.data(), bytes.size());  // refused whole: more than the queue holds
  EXPECT_EQ(host::window_by_number(1)->queue.events.size(), 0u);
  // One short of the 65536 events the queue holds, which leaves room for a single key.
  host::input_raw_bytes(bytes.data(), 65535);
  type("ab");  // one fits, one is dropped
  EXPECT_EQ(host::window_by_number(1)->queue.events.size(), 65536u);
  ASSERT_TRUE(host::window_close(1));
  // The close goes in past the limit, since a program that never saw it would not learn that its
  // window is gone.
  EXPECT_EQ(host::window_by_number(1)->queue.events.size(), 65537u);
  EXPECT_EQ(host::window_by_number(1)->queue.events.back().type, CLOSED);
}

TEST_F(Input, CloseQueuesTheLastEventAndTheHandleGoesWithIt) {
  type("k");
  ASSERT_TRUE(host::window_close(1));
  // Off screen and inactive at once; nothing more is queued.
  EXPECT_EQ(base::sys_trap3(2104, win, 8, 0), 0);
  EXPECT_EQ(host::compositor_screen()[(WY + 5) * 400 + WX + 5], host::DESKTOP_COLOUR);
  // Each of these is refused once the window is closing, so nothing can be queued behind the close
  // record.
  EXPECT_FALSE(host::window_act(1, 3));
  EXPECT_FALSE(host::window_resize(1, 10, 10));
  EXPECT_FALSE(host::window_close(1));
  host::input_press(WX + 5, WY + 5, PRIMARY, 0);
  EXPECT_EQ(take_batch(win), (batch{key_event('k'), {CLOSED, 0, 0, 0}}));
  // Taking the close record released the handle, so the same query now gives -9, EBADF.
  EXPECT_EQ(base::sys_trap3(2104, win, 8, 0), -9);
  EXPECT_EQ(host::window_by_number(1), nullptr);
}

TEST_F(Input, ActQueuesTheAccessibilityAction) {
  EXPECT_TRUE(host::window_act(1, 17));
  // The action travels in a 16-bit field of the payload, so 65535 is the largest that fits.
  EXPECT_FALSE(host::window_act(1, 65536));
  EXPECT_FALSE(host::window_act(2, 1));
  EXPECT_EQ(take_batch(win), (batch{{ACTION, 17, 0, 0}}));
}

TEST_F(Input, DumpListsWindowsThePointerAndTheStacking) {
  const int64_t tip = host_test::make_window(10, 20, 30, 40);
  base::sys_trap3(2109, tip, 0, 6);
  // The length of 9 counts the terminating zero after the eight letters.
  base::sys_trap3(2116, win, base::sys_word("launcher"), 9);
  base::sys_trap3(2109, win, 0, 4);
  // A value wider than 32 bits, to show that the dump prints it whole: 3 * 2^32 + 4 is
  // 12884901892.
  base::sys_trap3(2109, win, 6, 3ull << 32 | 4);
  std::vector<uint32_t> band(4, 0);
  // Position and size are packed as two 16-bit halves: x 1, y 2, then 2 by 2. The dump lists the
  // same four numbers under the window as presented.
  base::sys_trap5(1800, win, 1u << 16 | 2, 2u << 16 | 2, base::sys_word(band.data()), 2);
  base::sys_trap1(1806, 2);
  // Both keys wait in the active window's queue and appear as queued=2. They must not be taken
  // before the dump.
  type("zz");
  const std::string path = root + "/windows.txt";
  ASSERT_TRUE(host::windows_dump(path.c_str()));
  FILE* f = fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[512];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  fclose(f);
  EXPECT_EQ(text,
            "window 1 handle=256 open=1 type=4 x=50 y=60 w=100 h=80 hidden=0 active=1 prop2=0 "
            "prop4=0 prop6=12884901892 buffer=0 queued=2 [launcher]\n"
            "presented 1 1,2,2,2\n"
            "window 2 handle=257 open=1 type=6 x=10 y=20 w=30 h=40 hidden=0 active=0 prop2=0 "
            "prop4=0 prop6=0 buffer=0 queued=0 [test window]\n"
            "presented 2\n"
            "pointer 2\n"
            "stacking 1 2\n");
  // A file that cannot be opened is reported as false.
  EXPECT_FALSE(host::windows_dump("/nonexistent-dir/windows.txt"));
}

}  // namespace
