// The window table through the program's own calls: shared buffers handed over at creation or
// attached later, rectangles shown from them, band pushes, properties and the compositor.
#include <sys/mman.h>

#include "base/osapi.h"
#include "host/compositor.h"
#include "host/input.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

constexpr uint64_t CALL_WIN_CREATE = 2100;
constexpr uint64_t CALL_WIN_SET_PROP = 2109;

struct shm {
  uint32_t* pixels = nullptr;
  int64_t fd = -1;
};

// A shared buffer of w x rows pixels filled with `colour`, its descriptor still open.
shm make_buffer(uint64_t w, uint64_t rows, uint32_t colour) {
  shm s;
  s.pixels = static_cast<uint32_t*>(base::osapi_shm_create(w * rows * 4));
  if (!s.pixels) return s;
  s.fd = base::osapi_shm_last_fd();
  for (uint64_t i = 0; i < w * rows; i++) s.pixels[i] = colour;
  return s;
}

// Creates a window as the program does: the descriptor travels + 1 and is closed at once.
int64_t create(uint64_t x, uint64_t y, uint64_t w, uint64_t h, int64_t fd) {
  // Position and size each travel in one word, the first value in the upper 16 bits: (10, 20)
  // becomes 10 * 65536 + 20 = 655380. The descriptor goes + 1 so that 0 can mean no buffer while
  // descriptor 0 stays expressible.
  const int64_t handle = base::sys_trap5(CALL_WIN_CREATE, x << 16 | y, w << 16 | h,
                                         base::sys_word("test window"), 0,
                                         fd >= 0 ? static_cast<uint64_t>(fd) + 1 : 0);
  if (fd >= 0) base::osapi_close_fd(fd);
  return handle;
}

uint32_t screen_at(const std::vector<uint32_t>& screen, uint64_t x, uint64_t y) {
  return screen[y * host::display_width() + x];
}

class Windows : public HostTest {
 protected:
  // The fixture's own setup comes first, then the screen size the tests' numbers rest on: with 150
  // rows the taskbar starts at row 110 at scale 1.
  void SetUp() override {
    HostTest::SetUp();
    host::display_set_screen(200, 150);
  }
};

// Updates columns 5 to 14 and rows 6 to 9 of a window at (10, 20), that is screen columns 15 to 24
// and rows 26 to 29. The points looked at are the first and last pixel of that block and the ones
// just beside it, where an off-by-one in the copy would show.
TEST_F(Windows, SharedBufferShowsOnlyTheUpdatedRectangle) {
  shm buf = make_buffer(40, 30, 0x00ABCDEF);
  ASSERT_NE(buf.pixels, nullptr);
  const int64_t h = create(10, 20, 40, 30, buf.fd);
  ASSERT_FALSE(base::sys_is_error(h));
  ASSERT_NE(h, 0);
  EXPECT_TRUE(base::osapi_win_buffer_used(h));
  // The host holds its own mapping: the program's descriptor is already closed.
  EXPECT_EQ(base::osapi_win_update(h, 5, 6, 10, 4), 0);
  const auto screen = host::compositor_screen();
  EXPECT_EQ(screen_at(screen, 10 + 5, 20 + 6), 0x00ABCDEFu);
  EXPECT_EQ(screen_at(screen, 10 + 14, 20 + 9), 0x00ABCDEFu);
  EXPECT_EQ(screen_at(screen, 10 + 15, 20 + 9), 0u);  // in the window, not shown yet
  EXPECT_EQ(screen_at(screen, 10 + 4, 20 + 6), 0u);
  EXPECT_EQ(screen_at(screen, 9, 20), host::DESKTOP_COLOUR);
  // Writes after the update are not shown until the next one.
  buf.pixels[0] = 0x00111111;
  EXPECT_EQ(screen_at(host::compositor_screen(), 10, 20), 0u);
  base::osapi_win_update(h, 0, 0, 1, 1);
  EXPECT_EQ(screen_at(host::compositor_screen(), 10, 20), 0x00111111u);
}

// The update asks for 65535 x 65535 and must be cut twice: to the window's 16 x 20 and to the
// buffer's 10 rows. Element 159 of the surface is the last pixel the buffer has; element 160, the
// next row's first, stays black.
TEST_F(Windows, UpdateIsClippedToTheWindowAndTheBuffer) {
  // A buffer of 10 rows for a window of 20: the host knows its size and reads no further.
  shm buf = make_buffer(16, 10, 0x00224466);
  const int64_t h = create(0, 0, 16, 20, buf.fd);
  ASSERT_TRUE(base::osapi_win_buffer_used(h));
  EXPECT_EQ(base::osapi_win_update(h, 0, 0, 65535, 65535), 0);
  const host::host_window* w = host::window_by_handle(h);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->surface[9 * 16 + 15], 0x00224466u);
  EXPECT_EQ(w->surface[10 * 16], 0u);
  // A rectangle wholly outside shows nothing and is no error.
  EXPECT_EQ(base::osapi_win_update(h, 16, 0, 5, 5), 0);
}

TEST_F(Windows, BandPushIsClippedToTheWindow) {
  const int64_t h = create(50, 50, 8, 4, -1);
  ASSERT_FALSE(base::osapi_win_buffer_used(h));
  // The band is wider and taller than the window; only what lands inside is copied.
  std::vector<uint32_t> band(20 * 10, 0x00FF0000);
  // The arguments are handle, position, size, pixel address and the source's stride in pixels. At
  // (6, 2) in an 8 x 4 window the 20 x 10 band leaves only columns 6 and 7 of rows 2 and 3.
  EXPECT_EQ(base::sys_trap5(1800, h, 6u << 16 | 2, 20u << 16 | 10, base::sys_word(band.data()), 20),
            0);
  const host::host_window* w = host::window_by_handle(h);
  EXPECT_EQ(w->surface[2 * 8 + 6], 0x00FF0000u);
  EXPECT_EQ(w->surface[3 * 8 + 7], 0x00FF0000u);
  EXPECT_EQ(w->surface[1 * 8 + 7], 0u);
  EXPECT_EQ(w->surface[2 * 8 + 5], 0u);
  // A stride narrower than the row would read rows into each other.
  EXPECT_LT(base::sys_trap5(1800, h, 0, 20u << 16 | 1, base::sys_word(band.data()), 10), 0);
  EXPECT_LT(base::sys_trap5(1800, h, 0, 1u << 16 | 1, 0, 1), 0);
}

TEST_F(Windows, AttachReplacesTheBuffer) {
  const int64_t h = create(0, 0, 8, 8, -1);
  EXPECT_FALSE(base::osapi_win_buffer_used(h));
  EXPECT_LT(base::osapi_win_update(h, 0, 0, 8, 8), 0);  // no buffer: the band path must follow
  shm buf = make_buffer(8, 8, 0x00010203);
  EXPECT_TRUE(base::osapi_win_attach(h, buf.fd));
  base::osapi_close_fd(buf.fd);
  EXPECT_TRUE(base::osapi_win_buffer_used(h));
  EXPECT_EQ(base::osapi_win_update(h, 0, 0, 8, 8), 0);
  EXPECT_EQ(host::window_by_handle(h)->surface[63], 0x00010203u);
  // Refused buffers (a descriptor that is not open, one too short for a row) leave the window
  // the one it had, still shown and still copied from.
  shm tiny = make_buffer(1, 1, 0x00FFFFFF);
  // Descriptor 1000 is taken not to be open in the test process; the other buffer's 4 bytes fall
  // short of the 8 * 4 = 32 a row needs.
  for (const int64_t fd : {int64_t{1000}, tiny.fd}) {
    EXPECT_LT(base::sys_trap3(2140, h, static_cast<uint64_t>(fd), 0), 0) << fd;
    EXPECT_EQ(base::sys_trap3(2104, h, 30, 0), 1) << fd;
  }
  buf.pixels[0] = 0x00040506;
  EXPECT_EQ(base::osapi_win_update(h, 0, 0, 1, 1), 0);
  EXPECT_EQ(host::window_by_handle(h)->surface[0], 0x00040506u);
}

TEST_F(Windows, CreationErrors) {
  struct row {
    const char* what;
    uint64_t size;
    bool ok;
  } rows[] = {{"zero width", 0u << 16 | 10, false},
              {"zero height", 10u << 16 | 0, false},
              {"one pixel", 1u << 16 | 1, true}};
  for (const row& r : rows) {
    const int64_t h = base::sys_trap5(CALL_WIN_CREATE, 0, r.size, 0, 0, 0);
    EXPECT_EQ(!base::sys_is_error(h) && h != 0, r.ok) << r.what;
  }
  // A buffer too small for one row is not used; the window opens without it.
  shm tiny = make_buffer(1, 1, 0);
  const int64_t h = create(0, 0, 8, 8, tiny.fd);
  ASSERT_FALSE(base::sys_is_error(h));
  EXPECT_FALSE(base::osapi_win_buffer_used(h));
}

TEST_F(Windows, ErrorRules) {
  const uint64_t h = static_cast<uint64_t>(create(0, 0, 8, 8, -1));
  constexpr uint64_t UNKNOWN = 12345;
  uint64_t record[2] = {};
  const uint64_t rec = base::sys_word(record);
  // The null and unknown-property rows use a live handle, so that the handle cannot be the cause
  // of the error. The rows run in order on one window, and the last one needs its event queue
  // empty: neither creating it nor the refused calls may queue anything.
  struct row {
    const char* what;
    uint64_t nr, a0, a1, a2, a3, a4;
    int64_t want;
  } rows[] = {
      {"2103 unknown handle", 2103, UNKNOWN, rec, 0, 0, 0, -9},
      {"2104 unknown handle", 2104, UNKNOWN, 30, 0, 0, 0, -9},
      {"2106 unknown handle", 2106, UNKNOWN, 0, 0, 0, 0, -9},
      {"2107 unknown handle", 2107, UNKNOWN, 0, 0, 0, 0, -9},
      {"2109 unknown handle", 2109, UNKNOWN, 1, 0, 0, 0, -9},
      {"2116 unknown handle", 2116, UNKNOWN, 0, 1, 0, 0, -9},
      {"2140 unknown handle", 2140, UNKNOWN, 0, 0, 0, 0, -9},
      {"2141 unknown handle", 2141, UNKNOWN, 0, 1u << 16 | 1, 0, 0, -9},
      {"1800 unknown handle", 1800, UNKNOWN, 0, 1u << 16 | 1, rec, 1, -9},
      {"2103 null record", 2103, h, 0, 0, 0, 0, -14},
      {"1800 null rows", 1800, h, 0, 1u << 16 | 1, 0, 1, -14},
      {"2104 unknown property", 2104, h, 99, 0, 0, 0, -22},
      {"2109 unknown property", 2109, h, 99, 0, 0, 0, -22},
      {"1806 past the last shape", 1806, 4, 0, 0, 0, 0, -22},
      {"1806 column resize", 1806, 3, 0, 0, 0, 0, 0},
      {"2103 nothing queued", 2103, h, rec, 0, 0, 0, 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(base::sys_trap5(r.nr, r.a0, r.a1, r.a2, r.a3, r.a4), r.want) << r.what;
  }
  EXPECT_EQ(host::display_pointer_shape(), 3u);
}

TEST_F(Windows, TableFillsSilently) {
  std::vector<int64_t> handles;
  for (uint64_t i = 0; i < host::MAX_WINDOWS; i++) {
    handles.push_back(create(0, 0, 1, 1, -1));
    ASSERT_GT(handles.back(), 0);
  }
  // The refused window must not use up a number either: the next one that is made gets MAX_WINDOWS
  // + 1.
  EXPECT_TRUE(base::sys_is_error(create(0, 0, 1, 1, -1)));
  // A destroyed window frees its row, not its handle.
  ASSERT_EQ(base::sys_trap1(2107, handles[3]), 0);
  const int64_t again = create(0, 0, 1, 1, -1);
  ASSERT_GT(again, 0);
  // Compared with every handle given out, the destroyed one included, so a stale handle cannot
  // come to mean the new window.
  for (const int64_t old : handles) EXPECT_NE(again, old);
  EXPECT_EQ(host::window_by_handle(again)->number, host::MAX_WINDOWS + 1);
}

// Every row writes with 2109 and then reads with 2104, on one window and in order, so a row sees
// what the earlier ones left: "shown" has to undo "hidden" before "active" can read 1. A refused
// write must leave the read value as it was.
TEST_F(Windows, PropertyTableBothWays) {
  const int64_t a = create(30, 40, 10, 10, -1);
  struct row {
    const char* what;
    uint64_t property;
    uint64_t value;      // written first
    int64_t set_result;  // 0, or -22 for a property 2109 does not take
    int64_t read;        // 2104 afterwards, -22 for a property it does not give
  } rows[] = {
      {"type", 0, 4, 0, 4},
      {"hidden", 1, 1, 0, 1},
      {"shown", 1, 0, 0, 0},
      {"x: a flag that never moves", 2, 0, 0, 30},
      {"y", 3, 0, -22, 40},
      {"accessibility value", 4, 1, 0, 1},
      {"accessibility value, a boolean", 4, 7, 0, 1},
      {"no size property", 5, 0, -22, -22},
      {"input-method caret, written only", 6, 5ull << 32 | 7, 0, -22},
      {"active", 8, 0, -22, 1},
      {"steady caret", 10, 0, -22, 0},
      {"area top", 12, 0, -22, 0},
      {"area height", 14, 0, -22, 0},
      {"client x", 16, 0, -22, 0},
      {"client y", 17, 0, -22, 0},
      {"own buffer", 30, 0, -22, 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(base::sys_trap3(CALL_WIN_SET_PROP, a, r.property, r.value), r.set_result) << r.what;
    EXPECT_EQ(base::sys_trap3(2104, a, r.property, 0), r.read) << r.what;
  }
  const host::host_window* w = host::window_by_handle(a);
  // Read from the host's side: 2109 took the 0 for x without moving the window, and the caret has
  // no reading through 2104. The caret's word holds 5 above and 7 below: 5 * 2^32 + 7 =
  // 21474836487.
  EXPECT_EQ(w->x, 30);
  EXPECT_EQ(w->ime_caret, 5ull << 32 | 7);
  // The desktop's own state, the same for every window.
  host::windows_set_area(300, 40);
  host::windows_set_caret_steady(true);
  EXPECT_EQ(base::sys_trap3(2104, a, 12, 0), 300);
  EXPECT_EQ(base::sys_trap3(2104, a, 14, 0), 40);
  EXPECT_EQ(base::sys_trap3(2104, a, 10, 0), 1);
}

// The move's word holds x above y, so 100u << 16 | 7 puts the 10 x 6 window on columns 100 to 109
// and rows 7 to 12. The band is pushed only once, before the move, so the pixels have to travel
// with the window, and its old place has to show the desktop again.
TEST_F(Windows, MoveKeepsTheSize) {
  const int64_t h = create(30, 40, 10, 6, -1);
  std::vector<uint32_t> red(60, 0x00FF0000);
  base::sys_trap5(1800, h, 0, 10u << 16 | 6, base::sys_word(red.data()), 10);
  EXPECT_EQ(base::sys_trap2(2106, h, 100u << 16 | 7), 0);
  EXPECT_EQ(base::sys_trap3(2104, h, 2, 0), 100);
  EXPECT_EQ(base::sys_trap3(2104, h, 3, 0), 7);
  const auto screen = host::compositor_screen();
  EXPECT_EQ(screen_at(screen, 100, 7), 0x00FF0000u);
  EXPECT_EQ(screen_at(screen, 109, 12), 0x00FF0000u);
  EXPECT_EQ(screen_at(screen, 110, 12), host::DESKTOP_COLOUR);
  EXPECT_EQ(screen_at(screen, 30, 40), host::DESKTOP_COLOUR);
}

// A title holds at most 63 bytes and must not end in part of a UTF-8 character. With 40 two-byte
// characters byte 63 is the first half of the 32nd, so the title stops after 31 whole ones, 62
// bytes.
TEST_F(Windows, TitlesAreCutOnACharacterBoundary) {
  std::string e_acutes;
  for (int i = 0; i < 40; i++) e_acutes += "\xC3\xA9";
  const std::string long_ascii(70, 'a');
  // The length travels + 1, so 9 stands for the 8 bytes of "launcher" and 1 for an empty title. A
  // length of 2 over a, C3, A9 leaves a lone lead byte, which is dropped; E2 opens a three-byte
  // character and goes too when only one more byte follows.
  struct row {
    const char* what;
    const char* text;
    uint64_t length_plus_one;
    std::string want;
  } rows[] = {
      {"the launcher's title", "launcher", 9, "launcher"},
      {"null", nullptr, 9, ""},
      {"length 0", "launcher", 1, ""},
      {"the length cuts", "launcher", 4, "lau"},
      {"a NUL ends it", "ab\0cd", 6, "ab"},
      {"63 bytes at most", long_ascii.c_str(), 71, std::string(63, 'a')},
      {"the 63rd byte inside a character", e_acutes.c_str(), 81, e_acutes.substr(0, 62)},
      {"the length inside a character", "a\xC3\xA9", 3, "a"},
      {"a NUL inside a character", "a\xE2\x82", 4, "a"},
  };
  const int64_t h = create(0, 0, 8, 8, -1);
  for (const row& r : rows) {
    EXPECT_EQ(base::sys_trap3(2116, h, base::sys_word(r.text), r.length_plus_one), 0) << r.what;
    EXPECT_EQ(std::string(host::window_by_handle(h)->title), r.want) << r.what;
  }
  // Creation cuts the same way.
  const int64_t made =
      base::sys_trap5(CALL_WIN_CREATE, 0, 8u << 16 | 8, base::sys_word(e_acutes.c_str()), 0, 0);
  EXPECT_EQ(std::string(host::window_by_handle(made)->title), e_acutes.substr(0, 62));
}

TEST_F(Windows, DestroyedHandleIsUnknownFromThenOn) {
  shm buf = make_buffer(10, 10, 0x00ABCDEF);
  const int64_t h = create(20, 20, 10, 10, buf.fd);
  ASSERT_EQ(base::osapi_win_update(h, 0, 0, 10, 10), 0);
  const uint8_t key = 'k';
  // A key arrives while the window is active; 2103 further down must still answer -9 and not hand
  // out its event.
  host::input_key(&key, 1);
  EXPECT_EQ(base::sys_trap1(2107, h), 0);
  EXPECT_EQ(screen_at(host::compositor_screen(), 25, 25), host::DESKTOP_COLOUR);
  uint64_t record[2] = {};
  EXPECT_EQ(base::sys_trap3(2103, h, base::sys_word(record), 0), -9);
  EXPECT_EQ(base::sys_trap3(2104, h, 30, 0), -9);
  EXPECT_EQ(base::osapi_win_update(h, 0, 0, 10, 10), -9);
  EXPECT_EQ(base::sys_trap1(2107, h), -9);
  EXPECT_EQ(host::window_by_number(1), nullptr);
  EXPECT_EQ(host::window_active_number(), 0u);
}

TEST_F(Windows, ResizeKeepsTheOldBufferUntilTheNextAttach) {
  shm old_buf = make_buffer(40, 30, 0x00111111);
  const int64_t h = create(0, 0, 40, 30, old_buf.fd);
  ASSERT_EQ(base::osapi_win_update(h, 0, 0, 40, 30), 0);
  // The host's resize goes by the window's number, 1 for the first one made, and not by its
  // handle. It queues one event with the new size; the program can answer with a larger buffer,
  // and until then the old one serves.
  ASSERT_TRUE(host::window_resize(1, 60, 50));
  EXPECT_EQ(host_test::take_batch(h), (std::vector<host_test::event_record>{{7, 60, 50, 0}}));
  const host::host_window* w = host::window_by_handle(h);
  EXPECT_EQ(w->width, 60u);
  EXPECT_EQ(w->height, 50u);
  EXPECT_EQ(base::sys_trap3(2104, h, 30, 0), 1);
  // The old buffer shows clipped to its own 40 x 30; the rest of the window is black.
  EXPECT_EQ(base::osapi_win_update(h, 0, 0, 60, 50), 0);
  const std::vector<host::host_rect> shown = host::window_presented(*w);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().w, 40u);
  EXPECT_EQ(shown.back().h, 30u);
  auto screen = host::compositor_screen();
  EXPECT_EQ(screen_at(screen, 39, 29), 0x00111111u);
  EXPECT_EQ(screen_at(screen, 45, 10), 0u);
  EXPECT_EQ(screen_at(screen, 10, 40), 0u);
  // A buffer too short for a row of the new width is refused: the old one stays and shows.
  shm short_buf = make_buffer(50, 1, 0x00333333);
  EXPECT_LT(base::sys_trap3(2140, h, static_cast<uint64_t>(short_buf.fd), 0), 0);
  EXPECT_EQ(base::sys_trap3(2104, h, 30, 0), 1);
  // The new value can only reach the screen from the old buffer's memory, so the refusal did not
  // unmap it.
  old_buf.pixels[0] = 0x00444444;
  EXPECT_EQ(base::osapi_win_update(h, 0, 0, 60, 50), 0);
  EXPECT_EQ(screen_at(host::compositor_screen(), 0, 0), 0x00444444u);
  // A buffer of the new size is taken whole.
  shm new_buf = make_buffer(60, 50, 0x00222222);
  EXPECT_EQ(base::sys_trap3(2140, h, static_cast<uint64_t>(new_buf.fd), 0), 0);
  base::osapi_close_fd(new_buf.fd);
  EXPECT_EQ(base::osapi_win_update(h, 0, 0, 60, 50), 0);
  EXPECT_EQ(host::window_presented(*w).back().w, 60u);
  screen = host::compositor_screen();
  EXPECT_EQ(screen_at(screen, 59, 49), 0x00222222u);
  EXPECT_EQ(screen_at(screen, 0, 0), 0x00222222u);
  // Sizes past the host's limits are refused, and so is a window never made.
  EXPECT_FALSE(host::window_resize(1, 0, 10));
  EXPECT_FALSE(host::window_resize(1, 65536, 10));
  EXPECT_FALSE(host::window_resize(1, 65535, 65535));
  EXPECT_FALSE(host::window_resize(2, 10, 10));
}

// Twenty 1 x 1 pushes at x = 0 to 19 leave x = 4 to 19, oldest first. The extra push at x = 100
// lies just past the right edge; had it been kept, the front would be 5 and the back 100.
TEST_F(Windows, PresentedRectanglesKeepTheLastSixteen) {
  const int64_t h = create(0, 0, 100, 100, -1);
  std::vector<uint32_t> band(100 * 100, 0x00FF0000);
  for (uint64_t i = 0; i < 20; i++) {
    base::sys_trap5(1800, h, i << 16 | 0, 1u << 16 | 1, base::sys_word(band.data()), 1);
  }
  // Wholly outside: nothing shown, nothing kept.
  base::sys_trap5(1800, h, 100u << 16, 1u << 16 | 1, base::sys_word(band.data()), 1);
  const std::vector<host::host_rect> kept = host::window_presented(*host::window_by_handle(h));
  ASSERT_EQ(kept.size(), 16u);
  EXPECT_EQ(kept.front().x, 4u);
  EXPECT_EQ(kept.back().x, 19u);
}

TEST_F(Windows, StackingDrawsTheRaisedWindowAboveAndTooltipsOnTop) {
  // a covers (30, 40) to (49, 59), tip (45, 55) to (64, 74) and b (35, 45) to (54, 64). So (40,
  // 50) lies in a and b, and (50, 60) in tip and b: these two points tell the whole order.
  const int64_t a = create(30, 40, 20, 20, -1);
  const int64_t tip = create(45, 55, 20, 20, -1);
  const int64_t b = create(35, 45, 20, 20, -1);
  std::vector<uint32_t> red(400, 0x00FF0000), green(400, 0x0000FF00), blue(400, 0x000000FF);
  base::sys_trap5(1800, a, 0, 20u << 16 | 20, base::sys_word(red.data()), 20);
  base::sys_trap5(1800, tip, 0, 20u << 16 | 20, base::sys_word(green.data()), 20);
  base::sys_trap5(1800, b, 0, 20u << 16 | 20, base::sys_word(blue.data()), 20);
  EXPECT_EQ(screen_at(host::compositor_screen(), 40, 50), 0x000000FFu);
  EXPECT_EQ(screen_at(host::compositor_screen(), 50, 60), 0x000000FFu);
  // A tooltip, made before b, is drawn above it.
  base::sys_trap3(CALL_WIN_SET_PROP, tip, 0, 6);
  EXPECT_EQ(screen_at(host::compositor_screen(), 50, 60), 0x0000FF00u);
  // A press raises a above b, still below the tooltip.
  host::input_press(31, 41, host::INPUT_PRIMARY, 0);
  host::input_release(31, 41, host::INPUT_PRIMARY, 0);
  EXPECT_EQ(screen_at(host::compositor_screen(), 40, 50), 0x00FF0000u);
  EXPECT_EQ(screen_at(host::compositor_screen(), 50, 60), 0x0000FF00u);
  // Hidden windows are not drawn.
  base::sys_trap3(CALL_WIN_SET_PROP, a, 1, 1);
  EXPECT_EQ(screen_at(host::compositor_screen(), 40, 50), 0x000000FFu);
  EXPECT_EQ(screen_at(host::compositor_screen(), 31, 41), host::DESKTOP_COLOUR);
}

TEST_F(Windows, FocusedHiddenWindowStaysHiddenAndShowRaises) {
  const int64_t a = create(30, 40, 20, 20, -1);
  const int64_t b = create(35, 45, 20, 20, -1);
  base::sys_trap3(CALL_WIN_SET_PROP, a, 1, 1);
  ASSERT_TRUE(host::window_focus(1));
  EXPECT_EQ(base::sys_trap3(2104, a, 1, 0), 1);
  EXPECT_EQ(base::sys_trap3(2104, a, 8, 0), 1);
  EXPECT_EQ(base::sys_trap3(2104, b, 8, 0), 0);
  std::vector<uint32_t> red(400, 0x00FF0000);
  base::sys_trap5(1800, a, 0, 20u << 16 | 20, base::sys_word(red.data()), 20);
  // Black is b's surface, which nothing has been pushed to; a's red would show here if focus or
  // the push had revealed it.
  EXPECT_EQ(screen_at(host::compositor_screen(), 40, 50), 0u);
  base::sys_trap3(CALL_WIN_SET_PROP, a, 1, 0);
  // No second push: the pixels sent while hidden were kept, and showing also put a above the newer
  // b.
  EXPECT_EQ(screen_at(host::compositor_screen(), 40, 50), 0x00FF0000u);
  EXPECT_FALSE(host::window_focus(3));
}

// The focus rules as scenarios: after every step, which window reads property 8 as 1.
enum focus_op {
  MAKE,
  HIDE,
  SHOW,
  TOOLTIP,
  LAUNCHER,
  DESTROY,
  CLOSE,
  FOCUS,
  FOCUS_NONE,
  PRESS_ON,
  PRESS_DESKTOP,
  PRESS_TASKBAR,
  PRESS_START,
};
constexpr int NONE = -1;

// One action and the window that must be active after it. Operations that need no window, such as
// FOCUS_NONE and the presses on the desktop, still name one already made, because run() looks its
// handle up first.
struct focus_step {
  focus_op op;
  int window;  // index in creation order; MAKE makes the next one
  int active;  // afterwards, or NONE
};

// The name becomes part of the test's name in GoogleTest, so it must be unique and hold only
// letters, digits and underscores.
struct focus_case {
  const char* name;
  std::vector<focus_step> steps;
};

void PrintTo(const focus_case& c, std::ostream* os) { *os << c.name; }

// Built on the first call, which the suite's instantiation makes. In
// DestroyHandsToTheLastActiveOther windows 0, 1 and 2 are made and a press activates 0; the latest
// to be active are then 0, 2, 1, so destroying 0 must hand over to 2. In
// StartSquareActivatesTheNewestLauncher windows 0 and 1 are launchers, and 1 wins although it is
// hidden.
const std::vector<focus_case>& focus_cases() {
  static const std::vector<focus_case> table = {
      {"NewWindowIsActive", {{MAKE, 0, 0}, {MAKE, 1, 1}}},
      {"HidingTheActiveHandsBack", {{MAKE, 0, 0}, {MAKE, 1, 1}, {HIDE, 1, 0}}},
      {"HidingAnotherKeepsTheActive", {{MAKE, 0, 0}, {MAKE, 1, 1}, {HIDE, 0, 1}}},
      {"ShowActivates", {{MAKE, 0, 0}, {MAKE, 1, 1}, {HIDE, 0, 1}, {SHOW, 0, 0}}},
      {"ShowingAShownWindowLeavesTheActive", {{MAKE, 0, 0}, {MAKE, 1, 1}, {SHOW, 0, 1}}},
      {"TooltipGivesBackTheWindowBeforeIt", {{MAKE, 0, 0}, {MAKE, 1, 1}, {TOOLTIP, 1, 0}}},
      {"TooltipShownIsNotActive",
       {{MAKE, 0, 0}, {MAKE, 1, 1}, {TOOLTIP, 1, 0}, {HIDE, 1, 0}, {SHOW, 1, 0}}},
      {"TooltipCannotBeFocused", {{MAKE, 0, 0}, {MAKE, 1, 1}, {TOOLTIP, 1, 0}, {FOCUS, 1, 0}}},
      {"DestroyHandsToTheLastActiveOther",
       {{MAKE, 0, 0}, {MAKE, 1, 1}, {MAKE, 2, 2}, {PRESS_ON, 0, 0}, {DESTROY, 0, 2}}},
      {"DestroySkipsHiddenWindows", {{MAKE, 0, 0}, {MAKE, 1, 1}, {HIDE, 0, 1}, {DESTROY, 1, NONE}}},
      {"DestroyOfAnotherKeepsTheActive", {{MAKE, 0, 0}, {MAKE, 1, 1}, {DESTROY, 0, 1}}},
      {"CloseHandsBack", {{MAKE, 0, 0}, {MAKE, 1, 1}, {CLOSE, 1, 0}}},
      {"HiddenWindowFocusedStaysHidden", {{MAKE, 0, 0}, {HIDE, 0, NONE}, {FOCUS, 0, 0}}},
      {"FocusNone", {{MAKE, 0, 0}, {FOCUS_NONE, 0, NONE}}},
      {"DesktopPressTakesTheActivity", {{MAKE, 0, 0}, {PRESS_DESKTOP, 0, NONE}}},
      {"TaskbarPressTakesTheActivity", {{MAKE, 0, 0}, {PRESS_TASKBAR, 0, NONE}}},
      {"StartSquareActivatesTheNewestLauncher",
       {{MAKE, 0, 0},
        {LAUNCHER, 0, 0},
        {MAKE, 1, 1},
        {LAUNCHER, 1, 1},
        {MAKE, 2, 2},
        {HIDE, 1, 2},
        {PRESS_START, 0, 1}}},
      {"StartSquareWithoutLauncherChangesNothing", {{MAKE, 0, 0}, {PRESS_START, 0, 0}}},
      {"PressOnAWindowActivatesIt", {{MAKE, 0, 0}, {MAKE, 1, 1}, {PRESS_ON, 0, 0}}},
  };
  return table;
}

struct FocusRules : HostTest, ::testing::WithParamInterface<focus_case> {
  void SetUp() override {
    HostTest::SetUp();
    host::display_set_screen(200, 150);
  }
  // Window i lies at (10 + 40 i, 10), 30 x 30: none overlaps another.
  static uint64_t left(int i) { return static_cast<uint64_t>(10 + 40 * i); }
  static void click(uint64_t x, uint64_t y) {
    host::input_press(static_cast<int64_t>(x), static_cast<int64_t>(y), host::INPUT_PRIMARY, 0);
    host::input_release(static_cast<int64_t>(x), static_cast<int64_t>(y), host::INPUT_PRIMARY, 0);
  }
  void run(const focus_step& s) {
    const uint64_t h = s.op == MAKE ? 0 : static_cast<uint64_t>(handles.at(s.window));
    // Numbers count the windows made from 1 and are not reused, so creation index 0 is number 1.
    const uint64_t number = static_cast<uint64_t>(s.window) + 1;
    switch (s.op) {
      // push_back puts the handle at the next index, so a table's MAKE steps have to count up from
      // 0.
      case MAKE: handles.push_back(host_test::make_window(left(s.window), 10, 30, 30)); break;
      case HIDE: base::sys_trap3(CALL_WIN_SET_PROP, h, 1, 1); break;
      case SHOW: base::sys_trap3(CALL_WIN_SET_PROP, h, 1, 0); break;
      case TOOLTIP: base::sys_trap3(CALL_WIN_SET_PROP, h, 0, 6); break;
      case LAUNCHER: base::sys_trap3(CALL_WIN_SET_PROP, h, 0, 4); break;
      case DESTROY: base::sys_trap1(2107, h); break;
      case CLOSE: host::window_close(number); break;
      case FOCUS: host::window_focus(number); break;
      case FOCUS_NONE: host::window_focus(0); break;
      case PRESS_ON: click(left(s.window) + 5, 15); break;
      // Row 80 is under the windows, which end at row 39, and above the taskbar, which starts at
      // row 110; row 140 is in the taskbar, where column 100 is past the 40-wide Start square and
      // column 5 inside it.
      case PRESS_DESKTOP: click(100, 80); break;
      case PRESS_TASKBAR: click(100, 140); break;
      case PRESS_START: click(5, 140); break;
    }
  }
  std::vector<int64_t> handles;
};

// Checks each step from both sides, the property as the program reads it and the host's active
// number. Reading every window also catches two that claim to be active at once.
TEST_P(FocusRules, PropertyEightFollowsTheTable) {
  int k = 0;
  for (const focus_step& s : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(k++));
    run(s);
    for (int i = 0; i < static_cast<int>(handles.size()); i++) {
      const int64_t active = base::sys_trap3(2104, handles[i], 8, 0);
      if (active == -9) continue;  // destroyed
      EXPECT_EQ(active, i == s.active ? 1 : 0) << "window " << i;
    }
    EXPECT_EQ(host::window_active_number(),
              s.active == NONE ? 0u : static_cast<uint64_t>(s.active) + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusRules, ::testing::ValuesIn(focus_cases()),
                         [](const ::testing::TestParamInfo<focus_case>& p) {
                           return std::string(p.param.name);
                         });

// Only the window's first 5 x 5 pixels lie on the screen, over the taskbar: (199, 149) is its
// pixel (4, 4), element 44, and (195, 145) its element 0, whose marked top byte must vanish.
TEST_F(Windows, CompositorClipsAtTheScreenEdgeAndDrawsTheTaskbar) {
  const int64_t h = create(195, 145, 10, 10, -1);
  // The top byte is no alpha: 0xFF and the keep-opaque mark alike are dropped.
  std::vector<uint32_t> green(100, 0xFF00FF00);
  green[0] = 0x0100FF00;
  base::sys_trap5(1800, h, 0, 10u << 16 | 10, base::sys_word(green.data()), 10);
  // The points sit on both sides of each edge. At scale 1 the taskbar is the last 40 rows, 110 to
  // 149, and the Start square columns 0 to 39; at scale 2 both double, so the taskbar starts at
  // 150 - 80 = 70 and the square ends at column 79. The screen keeps its size.
  struct point {
    uint64_t scale, x, y;
    uint32_t colour;
  } points[] = {{1, 199, 149, 0x0000FF00},
                {1, 195, 145, 0x0000FF00},
                {1, 0, 149, host::START_COLOUR},
                {1, 39, 110, host::START_COLOUR},
                {1, 40, 110, host::TASKBAR_COLOUR},
                {1, 0, 109, host::DESKTOP_COLOUR},
                {2, 79, 70, host::START_COLOUR},
                {2, 80, 70, host::TASKBAR_COLOUR},
                {2, 0, 69, host::DESKTOP_COLOUR}};
  for (const point& p : points) {
    host::display_set_scale(p.scale);
    const auto screen = host::compositor_screen();
    ASSERT_EQ(screen.size(), 200u * 150u);
    EXPECT_EQ(screen_at(screen, p.x, p.y), p.colour)
        << "scale " << p.scale << " at " << p.x << "," << p.y;
  }
}

// Reads the PNG back and compares single pixels: the mark in 0x01123456 is gone, and (2, 0), the
// first pixel past the 2 x 1 window, is desktop.
TEST_F(Windows, ShotWritesThePngWithTheMarkDropped) {
  const int64_t h = create(0, 0, 2, 1, -1);
  const uint32_t px[2] = {0x01123456, 0x00ABCDEF};
  base::sys_trap5(1800, h, 0, 2u << 16 | 1, base::sys_word(px), 2);
  const std::string path = root + "/shot.png";
  ASSERT_TRUE(host::compositor_shot(path.c_str()));
  const host_test::image img = host_test::read_png(path);
  ASSERT_EQ(img.width, 200u);
  ASSERT_EQ(img.height, 150u);
  EXPECT_EQ(img.at(0, 0), 0x00123456u);
  EXPECT_EQ(img.at(1, 0), 0x00ABCDEFu);
  EXPECT_EQ(img.at(2, 0), host::DESKTOP_COLOUR);
  EXPECT_FALSE(host::compositor_shot("/nonexistent-dir/x.png"));
}

}  // namespace
