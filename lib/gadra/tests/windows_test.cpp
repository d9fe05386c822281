// Host windows through the emulated host: an own buffer shown at the window's place on the
// screen (read back from a screenshot), the trace lines byte for byte, moves, properties, the
// host's resize followed by a new buffer, and destruction.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/osapi.h"
#include "gadra_fixture.h"
#include "host/compositor.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

// Each test opens the same 320 x 200 window with open_filled, acts on it through the window calls,
// and compares three views: the library's row, the host's window and the pixels of a screenshot.
// Where trace lines or calls matter, a gate_recorder is built first or the earlier records are
// cleared, so that only the step under test is counted. Pixels just outside the window must show
// the desktop colour, which pins its edges.
constexpr uint64_t X = 100, Y = 80, W = 320, H = 200;
constexpr uint64_t LAUNCHER = 4;
// Two colours, so that the last pixel can be told from the rest; a wrong row length or a cut
// update would misplace or lose it.
constexpr uint32_t FILL = 0x00336699, CORNER = 0x00FF8800;
const std::string OPEN_LINE = "x=100 y=80 w=320 h=200 cx=100 cy=80\n";

// Takes the bytes as they are, whitespace included. A file that can't be opened gives an empty
// string, so the searches in it fail.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The screen as a PNG file, written where a person can look at it, and read back.
host_test::image shot(const char* name) {
  const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  // An EXPECT, because the ASSERT macros return without a value and can't be used in a function
  // that returns an image.
  EXPECT_TRUE(host::compositor_shot(path.c_str()));
  return host_test::read_png(path);
}

class HostWindows : public gadra_test::GadraHostTest {
 protected:

  // The launcher's window as the app frame opens it: with its own buffer, filled, shown whole.
  uint64_t open_filled(bool tracing) {
    // Set before win_open, since the opening itself writes trace lines.
    wconf_set_trace(tracing);
    win_want_own_buffer(true);
    const uint64_t window = win_open(X, Y, W, H, "Start", LAUNCHER);
    win_want_own_buffer(false);
    // A window without a buffer is returned unfilled instead of crashing here; the caller's own
    // checks then report it.
    if (uint32_t* pixels = win_own_buffer(window)) {
      for (uint64_t i = 0; i < W * H; i++) pixels[i] = FILL;
      pixels[W * H - 1] = CORNER;
      EXPECT_EQ(base::osapi_win_update(win_handle(window), 0, 0, W, H), 0);
    }
    return window;
  }

  // The handle is given out by the host, so the expected line is put together at run time.
  static std::string trace_line(uint64_t window, const std::string& rest) {
    return "gadra: win id=" + std::to_string(win_handle(window)) + " " + rest;
  }
};

TEST_F(HostWindows, OpenShowsItsOwnBufferAndTracesTwice) {
  gate_recorder gate;
  const uint64_t window = open_filled(true);
  ASSERT_EQ(window, 0u);
  ASSERT_NE(win_own_buffer(window), nullptr);
  EXPECT_TRUE(win_os_uses_buffer(window));
  EXPECT_EQ(win_get(window, WIN_BUFFER_BYTES), W * H * 4);
  EXPECT_EQ(gate.writes(), (std::vector<std::string>{trace_line(window, OPEN_LINE),
                                                     trace_line(window, OPEN_LINE)}));
  EXPECT_EQ(win_count(), 1u);
  EXPECT_EQ(widget_current_window(), window);
  // The update in open_filled goes straight to the host and leaves the library's damage alone: the
  // whole window is still marked.
  EXPECT_EQ(damage_rect_at(window, 0), (wrect{0, 0, W, H}));
  EXPECT_STREQ(a11y_window_title(window), "Start");

  const std::string dump = root + "/windows.txt";
  ASSERT_TRUE(host::windows_dump(dump.c_str()));
  const std::string text = read_text(dump);
  EXPECT_NE(text.find("handle=" + std::to_string(win_handle(window)) +
                      " open=1 type=4 x=100 y=80 w=320 h=200 hidden=0 active=1 prop2=0"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("buffer=1 queued=0 [Start]"), std::string::npos) << text;

  const host_test::image screen = shot("gadra_window_open.png");
  ASSERT_EQ(screen.width, 640u);
  EXPECT_EQ(screen.at(X, Y), FILL);
  // The last buffer pixel, index 63999, lands at 419,279 on the screen; the column to its right,
  // 420, is already desktop.
  EXPECT_EQ(screen.at(X + W - 1, Y + H - 1), CORNER);
  EXPECT_EQ(screen.at(X - 1, Y), host::DESKTOP_COLOUR);
  EXPECT_EQ(screen.at(X + W, Y + H - 1), host::DESKTOP_COLOUR);
}

TEST_F(HostWindows, UntracedOpenWritesNothing) {
  gate_recorder gate;
  const uint64_t window = open_filled(false);
  EXPECT_EQ(window, 0u);
  // The move changes the position, so the refresh after it has something to trace, and only the
  // switch keeps it silent.
  win_os_move(win_handle(window), 10, 10);
  win_refresh_pos(window);
  EXPECT_TRUE(gate.writes().empty());
}

TEST_F(HostWindows, MoveIsTracedOnce) {
  gate_recorder gate;
  const uint64_t window = open_filled(true);
  // Drops the two lines of the opening, so that the comparison below sees the move's line alone.
  gate.clear();
  EXPECT_EQ(win_os_move(win_handle(window), 150, 90), 0);
  // The packed position of the move call.
  EXPECT_EQ(gate.host().calls_of(2106)[0].a[1], 150u << 16 | 90);
  EXPECT_EQ(win_screen_x(window), 150u);
  EXPECT_EQ(win_screen_y(window), 90u);
  // The position has already been asked for twice by now; this further refresh finds nothing new
  // and must not add a second line.
  win_refresh_pos(window);
  EXPECT_EQ(gate.writes(),
            std::vector<std::string>{trace_line(window, "x=150 y=90 w=320 h=200 cx=150 cy=90\n")});
  EXPECT_EQ(win_client_x(window), 150u);
  EXPECT_EQ(win_client_y(window), 90u);
  EXPECT_EQ(shot("gadra_window_moved.png").at(150, 90), FILL);
}

TEST_F(HostWindows, PropertiesReachTheHost) {
  const uint64_t window = open_filled(false);
  const uint64_t handle = win_handle(window);
  // Points at the host's own row, so the checks below see each change without another lookup while
  // the window is open.
  const host::host_window* w = host::window_by_handle(handle);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->host_type, LAUNCHER);
  EXPECT_TRUE(win_is_active(window));

  win_set_hidden(window, true);
  EXPECT_TRUE(w->hidden);
  // A hidden window no longer counts as active, though no other window has taken its place.
  EXPECT_FALSE(win_is_active(window));
  EXPECT_EQ(shot("gadra_window_hidden.png").at(X, Y), host::DESKTOP_COLOUR);
  win_set_hidden(window, false);
  EXPECT_FALSE(w->hidden);

  EXPECT_TRUE(win_set_ime_caret(window, 12, 34));
  // The caret's y fills the upper 32 bits and its x the lower: 34 x 2^32 + 12.
  EXPECT_EQ(w->ime_caret, 34ull << 32 | 12);
  win_set_prop4(window, true);
  EXPECT_EQ(w->a11y_value, 1u);
  EXPECT_EQ(win_set_title(window, "Menu"), 0);
  EXPECT_STREQ(w->title, "Menu");
  // Width and height differ, so properties 12 and 14 can't be mistaken for each other.
  host::windows_set_area(900, 40);
  EXPECT_EQ(win_os_prop12(handle), 900);
  EXPECT_EQ(win_os_prop14(handle), 40);
}

TEST_F(HostWindows, DestroyedWindowKeepsItsRowAndItsWidgetsAreRemoved) {
  const uint64_t window = open_filled(false);
  // Kept from before the destruction, because win_handle answers 0 afterwards.
  const uint64_t handle = win_handle(window);
  widget_begin_column(window, 0, 0, W, H, 0, 0);
  const uint64_t id = widget_create(KIND_BUTTON, nullptr, 0, 0, true);
  win_destroy(window);
  EXPECT_EQ(host::window_by_handle(handle), nullptr);
  EXPECT_EQ(win_handle(window), 0u);
  EXPECT_EQ(win_own_buffer(window), nullptr);
  EXPECT_EQ(win_get(window, WIN_BUFFER_BYTES), 0u);
  EXPECT_EQ(win_count(), 1u);
  // The flags are compared whole: removal adds its mark and leaves the focusable flag standing.
  EXPECT_EQ(widget_get(id, WD_FLAGS), uint64_t{WF_FOCUSABLE | WF_REMOVED});
  // Closed: the index calls answer nothing and call nothing.
  gate_recorder gate;
  EXPECT_EQ(win_width(window), 0u);
  EXPECT_EQ(win_set_title(window, "x"), 0);
  EXPECT_FALSE(win_is_active(window));
  win_destroy(window);
  EXPECT_TRUE(gate.host().calls().empty());
  EXPECT_EQ(shot("gadra_window_destroyed.png").at(X, Y), host::DESKTOP_COLOUR);
}

TEST_F(HostWindows, ResizeByTheHostThenANewBufferIsShown) {
  constexpr uint64_t W2 = 400, H2 = 240;
  constexpr uint32_t GROWN = 0x0000AA44;
  const uint64_t window = open_filled(false);
  const uint32_t* old = win_own_buffer(window);
  // The host's resize takes the window's number, not its handle. It stands for a change made from
  // the host's side, before the library supplies a buffer to match.
  ASSERT_TRUE(host::window_resize(host::window_by_handle(win_handle(window))->number, W2, H2));
  uint32_t* pixels = win_resize_buffer(window, W2, H2);
  ASSERT_NE(pixels, nullptr);
  // The old pointer serves only for this comparison and is not read through after the replacement.
  EXPECT_NE(pixels, old);
  EXPECT_EQ(win_own_buffer(window), pixels);
  EXPECT_EQ(win_get(window, WIN_BUFFER_BYTES), W2 * H2 * 4);
  EXPECT_EQ(win_width(window), W);  // the pump stores the new size, not this call
  for (uint64_t i = 0; i < W2 * H2; i++) pixels[i] = GROWN;
  EXPECT_EQ(base::osapi_win_update(win_handle(window), 0, 0, W2, H2), 0);
  const host_test::image screen = shot("gadra_window_resized.png");
  EXPECT_EQ(screen.at(X, Y), GROWN);
  // The new far corner, 499,319, lies outside the old 320 x 200 area, so it shows this colour only
  // if the larger buffer is in use.
  EXPECT_EQ(screen.at(X + W2 - 1, Y + H2 - 1), GROWN);
  EXPECT_EQ(screen.at(X + W2, Y), host::DESKTOP_COLOUR);
}

}  // namespace
