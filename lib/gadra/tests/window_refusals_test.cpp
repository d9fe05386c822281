// Host windows when the host says no: a gate wrapper over the emulated host refuses one call
// (or answers it oddly) and hands every other on, so that each refusal meets a real window table.
// Also the words the window calls pack.
#include "base/osapi.h"
#include "gadra_fixture.h"
#include "host/compositor.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;
using test::host_call;
using test::PASS_ON;

// The tests open a window at 100,80 through open_with_buffer and judge it by the window rows, the
// emulated host's own table and the calls a gate_recorder has noted. A gate built before the
// opening also refuses and counts calls made during it; one built afterwards touches only the
// later step. Refused calls are noted too, so a count of 1 means tried, not granted.
constexpr int64_t REFUSED = -22;
constexpr uint64_t NR_CLOSE = 3, NR_MUNMAP = 11, NR_MEMFD = 319;
// Opening with type 1 writes no property 0, while type 4 does, as the table of openings below
// checks.
constexpr uint64_t LAUNCHER = 4, UNTYPED = 1;

using answer = int64_t (*)(const host_call&);

int64_t pass(const host_call&) { return PASS_ON; }
int64_t create_fails(const host_call& c) { return c.nr == 2100 ? -12 : PASS_ON; }
int64_t create_gives_zero(const host_call& c) { return c.nr == 2100 ? 0 : PASS_ON; }
// The read of property 30 succeeds but answers 0, so the window must stay open while its buffer is
// given up.
int64_t buffer_not_shown(const host_call& c) {
  return c.nr == 2104 && c.a[1] == 30 ? 0 : PASS_ON;
}
int64_t flag_refused(const host_call& c) { return c.nr == 2109 && c.a[1] == 2 ? REFUSED : PASS_ON; }
int64_t type_refused(const host_call& c) { return c.nr == 2109 && c.a[1] == 0 ? REFUSED : PASS_ON; }
int64_t attach_refused(const host_call& c) { return c.nr == 2140 ? REFUSED : PASS_ON; }
int64_t memfd_fails(const host_call& c) { return c.nr == NR_MEMFD ? -24 : PASS_ON; }
int64_t offsets_unknown(const host_call& c) {
  return c.nr == 2104 && (c.a[1] == 16 || c.a[1] == 17) ? REFUSED : PASS_ON;
}

// Counts the recorded calls of one number whose argument word at index arg equals value; each
// match adds 1.
uint64_t calls(const gate_recorder& gate, uint64_t nr, int arg, uint64_t value) {
  uint64_t n = 0;
  for (const host_call& c : gate.host().calls_of(nr)) n += c.a[arg] == value;
  return n;
}

// Walks the host's table until window_row answers null. A row with handle 0 counts as not open.
uint64_t open_host_windows() {
  uint64_t n = 0;
  for (uint64_t i = 0; const host::host_window* w = host::window_row(i); i++) n += w->handle != 0;
  return n;
}

class WindowRefusals : public gadra_test::GadraHostTest {
 protected:

  // The wish for an own buffer is a switch that outlives the call, so it is turned off again
  // before returning; otherwise a later opening would inherit it.
  static uint64_t open_with_buffer(uint64_t w, uint64_t h, uint64_t host_type) {
    win_want_own_buffer(true);
    const uint64_t window = win_open(100, 80, w, h, "Start", host_type);
    win_want_own_buffer(false);
    return window;
  }
};

// The buffer is made before the host window, so a refused 2100 has to unmap it and takes no row. A
// refusal after creation destroys the host window, yet its row stays taken: win_count is 1
// although the opening answers WIN_NONE.
TEST_F(WindowRefusals, OpeningRefusedOrWithoutABuffer) {
  struct row {
    const char* what;
    answer refuse;
    uint64_t w, h, host_type;
    bool made;        // the index is 0, else WIN_NONE
    uint64_t rows;    // window rows taken
    bool buffer;      // an own buffer kept
    bool memfd;       // a buffer was made (and its descriptor closed)
    bool unmapped;    // and given back
    bool destroyed;   // 2107 called
    bool type_set;    // property 0 written
  } rows[] = {
      {"shown with its buffer", pass, 320, 200, LAUNCHER, true, 1, true, true, false, false, true},
      {"2100 refused", create_fails, 320, 200, LAUNCHER, false, 0, false, true, true, false, false},
      {"2100 answers 0", create_gives_zero, 320, 200, LAUNCHER, false, 0, false, true, true, false,
       false},
      {"property 30 answers 0", buffer_not_shown, 320, 200, LAUNCHER, true, 1, false, true, true,
       false, true},
      {"property 2 refused", flag_refused, 320, 200, LAUNCHER, false, 1, false, true, true, true,
       false},
      {"property 0 refused", type_refused, 320, 200, LAUNCHER, false, 1, false, true, true, true,
       true},
      {"31 x 100 is too narrow", pass, 31, 100, LAUNCHER, true, 1, false, false, false, false, true},
      {"100 x 15 is too low", pass, 100, 15, LAUNCHER, true, 1, false, false, false, false, true},
      {"host type 1 sets no type", pass, 320, 200, UNTYPED, true, 1, true, true, false, false,
       false},
  };
  for (const row& r : rows) {
    // Both sides start empty for each row, since the checks below look at index 0 and at absolute
    // counts.
    gadra_test::forget_gadra();
    host::windows_reset();
    gate_recorder gate(r.refuse);
    const uint64_t window = open_with_buffer(r.w, r.h, r.host_type);
    const uint64_t bytes = r.w * r.h * 4;
    EXPECT_EQ(window, r.made ? 0 : WIN_NONE) << r.what;
    EXPECT_EQ(win_count(), r.rows) << r.what;
    EXPECT_EQ(win_own_buffer(0) != nullptr, r.buffer) << r.what;
    EXPECT_EQ(win_get(0, WIN_BUFFER_BYTES), r.buffer ? bytes : 0) << r.what;
    EXPECT_EQ(gate.host().count(NR_MEMFD), r.memfd ? 1u : 0u) << r.what;
    EXPECT_EQ(gate.host().count(NR_CLOSE), r.memfd ? 1u : 0u) << r.what;
    // The unmapping is recognised by its length: 320 x 200 x 4 = 256000 bytes.
    EXPECT_EQ(calls(gate, NR_MUNMAP, 1, bytes), r.unmapped ? 1u : 0u) << r.what;
    EXPECT_EQ(gate.host().count(2107), r.destroyed ? 1u : 0u) << r.what;
    EXPECT_EQ(calls(gate, 2109, 1, 0), r.type_set ? 1u : 0u) << r.what;
    EXPECT_EQ(open_host_windows(), r.made ? 1u : 0u) << r.what;
    EXPECT_EQ(win_handle(0) != 0, r.made) << r.what;
  }
}

// The old buffer stays mapped and shown when no new one can take its place.
TEST_F(WindowRefusals, FailedBufferReplacementKeepsTheOldOne) {
  constexpr uint32_t AFTER = 0x00C01020;
  // The two refusals strike at different stages: memfd_fails before a new buffer exists,
  // attach_refused once it has been made.
  for (const answer refuse : {attach_refused, memfd_fails}) {
    gadra_test::forget_gadra();
    host::windows_reset();
    const uint64_t window = open_with_buffer(320, 200, LAUNCHER);
    uint32_t* old = win_own_buffer(window);
    ASSERT_NE(old, nullptr);
    // Built after the opening, so that the first buffer is made and shown unhindered.
    gate_recorder gate(refuse);
    EXPECT_EQ(win_resize_buffer(window, 400, 300), nullptr);
    EXPECT_EQ(win_own_buffer(window), old);
    EXPECT_EQ(win_get(window, WIN_BUFFER_BYTES), 320u * 200 * 4);
    EXPECT_EQ(calls(gate, NR_MUNMAP, 1, 320u * 200 * 4), 0u);
    // A made buffer the host refused is given back.
    EXPECT_EQ(calls(gate, NR_MUNMAP, 1, 400u * 300 * 4), refuse == attach_refused ? 1u : 0u);
    for (uint64_t i = 0; i < 320 * 200; i++) old[i] = AFTER;
    EXPECT_EQ(base::osapi_win_update(win_handle(window), 0, 0, 320, 200), 0);
    // The window's last pixel: row 80 + 199 = 279 and column 100 + 319 = 419 of a screen 640 wide,
    // index 178979.
    EXPECT_EQ(host::compositor_screen()[(80 + 199) * 640 + 100 + 319], AFTER);
  }
}

// With properties 16 and 17 refused the client area is taken to lie 2 right of and 22 below the
// window's corner: 100 + 2 = 102 and 80 + 22 = 102.
TEST_F(WindowRefusals, UnknownClientOffsetsAreTheClassicFrame) {
  const uint64_t window = open_with_buffer(320, 200, LAUNCHER);
  gate_recorder gate(offsets_unknown);
  EXPECT_EQ(win_client_x(window), 102u);
  EXPECT_EQ(win_client_y(window), 102u);
  EXPECT_EQ(win_client_x(WIN_NONE), 0u);
}

TEST_F(WindowRefusals, CallsPackTheirWords) {
  gate_recorder gate;
  const uint64_t window = open_with_buffer(320, 200, LAUNCHER);
  const auto creates = gate.host().calls_of(2100);
  ASSERT_EQ(creates.size(), 1u);
  // The first coordinate sits above bit 16 and the second below it: 100 x 65536 + 80 = 6553680.
  // The size is packed the same way.
  EXPECT_EQ(creates[0].a[0], 100u << 16 | 80);
  EXPECT_EQ(creates[0].a[1], 320u << 16 | 200);
  EXPECT_STREQ(reinterpret_cast<const char*>(creates[0].a[2]), "Start");
  EXPECT_EQ(creates[0].a[3], 0u);  // no parent
  const auto memfds = gate.host().calls_of(NR_CLOSE);
  ASSERT_EQ(memfds.size(), 1u);
  EXPECT_EQ(creates[0].a[4], memfds[0].a[0] + 1);  // the closed descriptor + 1
  win_os_move(win_handle(window), 100, 80);
  EXPECT_EQ(gate.host().calls_of(2106)[0].a[1], 100u << 16 | 80);
  win_set_title(window, "Menu");
  win_set_title(window, nullptr);
  const auto titles = gate.host().calls_of(2116);
  ASSERT_EQ(titles.size(), 2u);
  // The length counts the closing zero, so "Menu" gives 5. A null title goes out as pointer 0 with
  // length 1 and leaves the host's title empty.
  EXPECT_EQ(titles[0].a[2], 5u);
  EXPECT_EQ(titles[1].a[1], 0u);
  EXPECT_EQ(titles[1].a[2], 1u);
  EXPECT_STREQ(host::window_by_handle(win_handle(window))->title, "");
}

}  // namespace
