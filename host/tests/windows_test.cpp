// The window table through the program's own calls: shared buffers handed over at creation or
// attached later, rectangles shown from them, band pushes, properties and the compositor.
#include <sys/mman.h>

#include "base/osapi.h"
#include "host/compositor.h"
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
  void SetUp() override {
    HostTest::SetUp();
    host::display_set_screen(200, 150);
  }
};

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
  // Unknown handles.
  EXPECT_LT(base::sys_trap3(2104, 0, 30, 0), 0);
  EXPECT_LT(base::osapi_win_update(12345, 0, 0, 1, 1), 0);
}

TEST_F(Windows, TableFillsSilently) {
  for (uint64_t i = 0; i < host::MAX_WINDOWS; i++) ASSERT_GT(create(0, 0, 1, 1, -1), 0);
  EXPECT_TRUE(base::sys_is_error(create(0, 0, 1, 1, -1)));
}

TEST_F(Windows, PropertiesAndHiddenWindows) {
  const int64_t a = create(30, 40, 10, 10, -1);
  const int64_t b = create(35, 45, 10, 10, -1);
  EXPECT_EQ(base::sys_trap3(2104, a, 2, 0), 30);
  EXPECT_EQ(base::sys_trap3(2104, a, 3, 0), 40);
  EXPECT_EQ(base::sys_trap3(2104, a, 16, 0), 0);
  EXPECT_EQ(base::sys_trap3(CALL_WIN_SET_PROP, a, 4, 1), 0);
  EXPECT_EQ(base::sys_trap3(2104, a, 4, 0), 1);
  EXPECT_EQ(base::sys_trap3(CALL_WIN_SET_PROP, a, 0, 4), 0);
  EXPECT_EQ(host::window_by_handle(a)->host_type, 4u);
  // Setting the x property does not move the window.
  EXPECT_EQ(base::sys_trap3(CALL_WIN_SET_PROP, a, 2, 0), 0);
  EXPECT_EQ(base::sys_trap3(2104, a, 2, 0), 30);
  EXPECT_LT(base::sys_trap3(2104, a, 99, 0), 0);

  std::vector<uint32_t> red(100, 0x00FF0000), blue(100, 0x000000FF);
  base::sys_trap5(1800, a, 0, 10u << 16 | 10, base::sys_word(red.data()), 10);
  base::sys_trap5(1800, b, 0, 10u << 16 | 10, base::sys_word(blue.data()), 10);
  // Later windows lie above earlier ones; hidden ones are not drawn.
  EXPECT_EQ(screen_at(host::compositor_screen(), 36, 46), 0x000000FFu);
  EXPECT_EQ(screen_at(host::compositor_screen(), 31, 41), 0x00FF0000u);
  base::sys_trap3(CALL_WIN_SET_PROP, b, 1, 1);
  EXPECT_EQ(base::sys_trap3(2104, b, 1, 0), 1);
  EXPECT_EQ(screen_at(host::compositor_screen(), 36, 46), 0x00FF0000u);
}

TEST_F(Windows, CompositorClipsAtTheScreenEdgeAndDrawsTheTaskbar) {
  const int64_t h = create(195, 145, 10, 10, -1);
  // The top byte is no alpha: 0xFF and the keep-opaque mark alike are dropped.
  std::vector<uint32_t> green(100, 0xFF00FF00);
  green[0] = 0x0100FF00;
  base::sys_trap5(1800, h, 0, 10u << 16 | 10, base::sys_word(green.data()), 10);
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
    EXPECT_EQ(screen_at(screen, p.x, p.y), p.colour) << "scale " << p.scale << " at " << p.x << "," << p.y;
  }
}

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
