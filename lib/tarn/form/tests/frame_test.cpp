// The frame's window and binding (its standard output lines, tracing off), its saved state,
// its input events and its keep-opaque marks.
#include "base/page_alloc.h"
#include "base/host_calls.h"
#include "base/file.h"
#include "frame_fixture.h"
#include "gadra/conf.h"
#include "gadra/focus.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "host/drag.h"

namespace {

using form_test::FrameHost;
using gadra_test::gate_recorder;
using namespace tarn;

constexpr uint64_t W = 64, H = 32;

// The frame's own lines in what was written; other layers may say something once per process.
std::string tarnapp_lines(const std::string& output) {
  std::string lines;
  for (size_t at = output.find("tarnapp: "); at != std::string::npos;
       at = output.find("tarnapp: ", at + 1)) {
    lines += output.substr(at, output.find('\n', at) + 1 - at);
  }
  return lines;
}

TEST_F(FrameHost, OpenedFrameHoldsItsWindowAndCanvas) {
  screen(640, 480);
  gate_recorder gate;
  open(10, 20, W, H, true);
  EXPECT_EQ(tarnapp_lines(gate.output()), "tarnapp: canvas w=64 h=32\n");
  const frame_state s = state();
  EXPECT_EQ(s.window, 0u);
  EXPECT_EQ(s.own_window, 1u);
  EXPECT_TRUE(frame_owns_window());
  EXPECT_EQ(s.bound, 1u);
  EXPECT_EQ(s.front, gadra::win_own_buffer(s.window));
  EXPECT_NE(s.pixels, s.front);
  EXPECT_EQ(gadra::widget_get(s.canvas, gadra::WD_KIND), uint64_t{gadra::KIND_CANVAS});
  EXPECT_EQ(gadra::widget_focused(), s.canvas);
  EXPECT_TRUE(gadra::wevent_canvas_tab());  // Tab reaches the app
  EXPECT_EQ(frame_painter(), gadra::bridge_app_context());
  EXPECT_EQ(frame_theme(), gadra::bridge_theme());
  EXPECT_TRUE(frame_main_open());
  const uint64_t t0 = frame_clock_ms();
  base::sys_sleep_ms(20);
  EXPECT_GE(frame_clock_ms(), t0 + 20);
  // Asked only around the frame's own window.
  gadra::win_open(0, 0, 100, 100, "other", form_test::LAUNCHER);
  EXPECT_EQ(gadra::win_own_buffer(1), nullptr);
}

TEST_F(FrameHost, ClockReadsZeroWhenTheCallFails) {
  gate_recorder clockless([](const test::host_call& c) {
    return c.nr == 228 ? int64_t{-22} : test::PASS_ON;
  });
  EXPECT_EQ(frame_clock_ms(), 0u);
}

// The lines go to standard output whether tracing is on or not; tracing is off here.
TEST_F(FrameHost, BindingFailuresSayWhy) {
  screen(640, 480);
  ASSERT_FALSE(gadra::wconf_trace_on());
  // Larger than any block the page cache keeps, so that no page freed by an earlier test in the
  // same process stands in for the mapping refused here.
  constexpr uint64_t BIG_W = 160, BIG_H = 120;
  static_assert(BIG_W * BIG_H * 4 > base::PAGE_CACHE_CLASSES * base::PAGE_SIZE);
  {
    // The host maps nothing: no shared buffer and no pages.
    gate_recorder gate([](const test::host_call& c) {
      return c.nr == form_test::NR_MMAP ? form_test::ENOMEM_RESULT : test::PASS_ON;
    });
    tarn::frame_set_double_buffer(true);
    EXPECT_FALSE(frame_open_window(0, 0, BIG_W, BIG_H, "Frame", form_test::LAUNCHER));
    EXPECT_EQ(tarnapp_lines(gate.output()), "tarnapp: no pixels for canvas\n");
  }
  form_test::forget_all();
  {
    // No band: the bridge cannot start and refuses.
    base::surface_forget_for_tests();
    gate_recorder gate;
    EXPECT_FALSE(frame_open_window(0, 0, BIG_W, BIG_H, "Frame", form_test::LAUNCHER));
    EXPECT_EQ(tarnapp_lines(gate.output()), "tarnapp: tarn refused the canvas (bind)\n");
    EXPECT_EQ(state().bound, 0u);
    EXPECT_FALSE(gadra::widget_is_none(state().canvas));  // what was made stays
  }
}

TEST_F(FrameHost, WindowTableFullRefusesTheFrame) {
  screen(640, 480);
  for (uint64_t i = 0; i < gadra::WIN_MAX; i++) gadra::win_take_row();
  gate_recorder gate;
  EXPECT_FALSE(frame_open_window(0, 0, W, H, "Frame", form_test::LAUNCHER));
  EXPECT_EQ(gate.output(), "");
  EXPECT_EQ(state().window, ~uint64_t{0});
}

TEST_F(FrameHost, InitialStateAndItsSaveAndLoad) {
  const frame_state initial = state();
  EXPECT_EQ(initial.window, ~uint64_t{0});
  EXPECT_EQ(initial.canvas, ~uint64_t{0});
  EXPECT_EQ(initial.pixels, nullptr);
  EXPECT_EQ(initial.bound, 0u);
  EXPECT_EQ(frame_changed_words(), ~uint64_t{0});
  EXPECT_FALSE(frame_load_state(&initial));  // unbound: nothing to bind

  screen(640, 480);
  open(0, 0, W, H, true);
  const frame_state opened = state();
  std::vector<uint32_t> other(32 * 16, 0);
  frame_state loaded = opened;
  loaded.pixels = other.data();
  loaded.width = 32;
  loaded.height = 16;
  EXPECT_TRUE(frame_load_state(&loaded));
  EXPECT_EQ(gadra::bridge_app_canvas()->pixels, other.data());
  EXPECT_EQ(frame_width(), 32u);
  loaded.bound = 0;
  EXPECT_FALSE(frame_load_state(&loaded));
  EXPECT_EQ(gadra::bridge_app_canvas()->pixels, other.data());  // not bound again
  EXPECT_TRUE(frame_load_state(&opened));
  EXPECT_EQ(gadra::bridge_app_canvas()->pixels, opened.pixels);
}

// ---- events ----

constexpr uint64_t KEPT = 0xAAAA;  // what the record held before

struct event_case {
  const char* name;
  uint64_t type, value, flags;
  form_event want;
};

void PrintTo(const event_case& c, std::ostream* os) { *os << c.name; }

class FrameEvents : public FrameHost, public ::testing::WithParamInterface<event_case> {};

TEST_P(FrameEvents, CanvasEventBecomesAFormEvent) {
  const event_case& c = GetParam();
  screen(640, 480);
  open(0, 0, W, H, true);
  gadra::wevent_queue_push(frame_canvas_widget(), c.type, c.value, c.flags);
  form_event ev{KEPT, KEPT, KEPT, KEPT, KEPT};
  ASSERT_TRUE(frame_next_event(&ev));
  EXPECT_EQ(ev.kind, c.want.kind);
  EXPECT_EQ(ev.key, c.want.key);
  EXPECT_EQ(ev.x, c.want.x);
  EXPECT_EQ(ev.y, c.want.y);
  EXPECT_EQ(ev.flags, c.want.flags);
  EXPECT_FALSE(frame_next_event(&ev));
  EXPECT_EQ(ev.kind, uint64_t{FORM_EVENT_NONE});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameEvents,
    ::testing::Values(
        event_case{"KeyKeepsPositionAndFlags", gadra::CANVAS_KEY, 13, 0,
                   {FORM_EVENT_KEY, 13, KEPT, KEPT, KEPT}},
        event_case{"Press", gadra::CANVAS_PRESS, 12 << 16 | 30, FORM_FLAG_PRIMARY | FORM_FLAG_SHIFT,
                   {FORM_EVENT_PRESS, KEPT, 12, 30, FORM_FLAG_PRIMARY | FORM_FLAG_SHIFT}},
        event_case{"Release", gadra::CANVAS_RELEASE, 63 << 16 | 0, 0,
                   {FORM_EVENT_RELEASE, KEPT, 63, 0, 0}},
        event_case{"Move", gadra::CANVAS_MOVE, 1 << 16 | 2, FORM_FLAG_SECONDARY,
                   {FORM_EVENT_MOVE, KEPT, 1, 2, FORM_FLAG_SECONDARY}},
        event_case{"WheelDownIsNegative", gadra::CANVAS_WHEEL_V, 5 << 16 | 6, 0xFFFD,
                   {FORM_EVENT_WHEEL_V, KEPT, 5, 6, static_cast<uint64_t>(-3)}},
        event_case{"HorizontalWheelTakesTheLowHalf", gadra::CANVAS_WHEEL_H, 0, 0x70002,
                   {FORM_EVENT_WHEEL_H, KEPT, 0, 0, 2}}),
    [](const ::testing::TestParamInfo<event_case>& p) { return std::string(p.param.name); });

TEST_F(FrameHost, EmptyQueueRunsOnePumpTurn) {
  screen(640, 480);
  open(0, 0, W, H, true);
  form_event ev{KEPT, KEPT, KEPT, KEPT, KEPT};
  gate_recorder gate;
  EXPECT_FALSE(frame_next_event(&ev));
  EXPECT_EQ(ev.kind, uint64_t{FORM_EVENT_NONE});
  EXPECT_EQ(gate.host().count(base::CALL_WIN_EVENT), 1u);  // the one window asked once
  frame_event_clear(&ev);
  EXPECT_EQ(ev.key | ev.x | ev.y | ev.flags, 0u);
}

// Through the pump and the key dispatch: typed keys, Tab among them, reach the focused canvas.
TEST_F(FrameHost, KeysTypedOnTheWindowReachTheApp) {
  screen(640, 480);
  open(0, 0, W, H, true);
  const uint8_t typed[] = {'a', '\t', 'b'};
  for (const uint8_t byte : typed) ASSERT_TRUE(host::window_send_key(host_window().number, &byte, 1));
  std::vector<uint64_t> keys;
  form_event ev{};
  for (int turn = 0; turn < 8 && keys.size() < 3; turn++) {
    while (frame_next_event(&ev)) {
      EXPECT_EQ(ev.kind, uint64_t{FORM_EVENT_KEY});
      keys.push_back(ev.key);
    }
  }
  EXPECT_EQ(keys, (std::vector<uint64_t>{'a', '\t', 'b'}));
}

TEST_F(FrameHost, PointerOnTheWindowReachesTheAppInCanvasPixels) {
  screen(640, 480);
  open(30, 40, W, H, true);
  ASSERT_TRUE(host::window_send(host_window().number, base::WIN_EVENT_PRESS,
                                base::win_payload{12, 30, FORM_FLAG_PRIMARY}));
  form_event ev{};
  ASSERT_TRUE(frame_next_event(&ev));
  EXPECT_EQ(ev.kind, uint64_t{FORM_EVENT_PRESS});
  EXPECT_EQ(ev.x, 12u);
  EXPECT_EQ(ev.y, 30u);
  EXPECT_EQ(ev.flags & FORM_FLAG_PRIMARY, uint64_t{FORM_FLAG_PRIMARY});
}

// A host window event taken by the turn: a release while the host's drag runs is a drop.
TEST_F(FrameHost, DropAtTheReleasePoint) {
  screen(640, 480);
  open(0, 0, W, H, true);
  gadra::wevent_set_drag_drop_for_tests(true);
  host::drag_set_active(true);
  ASSERT_TRUE(host::window_send(host_window().number, base::WIN_EVENT_RELEASE,
                                base::win_payload{40, 17, FORM_FLAG_PRIMARY}));
  form_event ev{KEPT, KEPT, KEPT, KEPT, KEPT};
  ASSERT_TRUE(frame_next_event(&ev));
  EXPECT_EQ(gadra::wevent_last_code(), uint64_t{gadra::WCODE_DROP});
  EXPECT_EQ(ev.kind, uint64_t{FORM_EVENT_DROP});
  EXPECT_EQ(ev.x, 40u);
  EXPECT_EQ(ev.y, 17u);
  EXPECT_EQ(ev.flags, 0u);
  EXPECT_EQ(ev.key, KEPT);
}

// ---- keep-opaque marks ----

constexpr uint32_t BG = 0x00102030, INK = 0x00F0F0F0;
constexpr uint32_t MARK = FRAME_OPAQUE_MARK;

// The marked pixels of a W x H canvas as rows of '#' and '.'.
std::vector<std::string> marks(const uint32_t* pixels, uint64_t x0, uint64_t y0, uint64_t x1,
                               uint64_t y1) {
  std::vector<std::string> rows;
  for (uint64_t y = y0; y < y1; y++) {
    std::string row;
    for (uint64_t x = x0; x < x1; x++) row += (pixels[y * W + x] >> 24) == 1 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

class FrameMarks : public FrameHost {
 protected:
  uint32_t* canvas() {
    screen(640, 480);
    open(0, 0, W, H, true);
    uint32_t* p = back();
    for (uint64_t i = 0; i < W * H; i++) p[i] = BG;
    return p;
  }
};

TEST_F(FrameMarks, RectIsCutToTheCanvasAndKeepsColours) {
  uint32_t* p = canvas();
  p[31 * W + 63] = INK;
  frame_mark_opaque_rect(60, 29, 10, 10);  // over the bottom right corner
  EXPECT_EQ(marks(p, 58, 28, 64, 32),
            (std::vector<std::string>{"......", "..####", "..####", "..####"}));
  EXPECT_EQ(p[31 * W + 63], MARK | INK);
  // Nothing for a zero size or a corner outside the canvas.
  frame_mark_opaque_rect(0, 0, 0, 5);
  frame_mark_opaque_rect(0, 0, 5, 0);
  frame_mark_opaque_rect(W, 0, 5, 5);
  frame_mark_opaque_rect(0, H, 5, 5);
  EXPECT_EQ(marks(p, 0, 0, 6, 2), (std::vector<std::string>{"......", "......"}));
}

TEST_F(FrameMarks, TextMarksAHaloAroundInkCutAtTheEdges) {
  uint32_t* p = canvas();
  p[0 * W + 1] = INK;   // at the top edge
  p[10 * W + 20] = INK;  // inside
  p[31 * W + 63] = INK | 0x05000000;  // only the colour bits count
  frame_mark_opaque_text(0, 0, W, H);
  EXPECT_EQ(marks(p, 0, 0, 6, 4), (std::vector<std::string>{"####..", "####..", "####..", "......"}));
  EXPECT_EQ(marks(p, 17, 7, 24, 14),
            (std::vector<std::string>{".......", ".#####.", ".#####.", ".#####.", ".#####.",
                                      ".#####.", "......."}));
  EXPECT_EQ(marks(p, 60, 28, 64, 32), (std::vector<std::string>{"....", ".###", ".###", ".###"}));
  EXPECT_EQ(p[10 * W + 20], MARK | INK);
  EXPECT_EQ(p[12 * W + 22], MARK | BG);
}

TEST_F(FrameMarks, TextTakesTheBoxCornerAsBackground) {
  uint32_t* p = canvas();
  p[5 * W + 5] = INK;
  // The box starts on the ink: every background pixel in it differs and marks.
  frame_mark_opaque_text(5, 5, 2, 1);
  EXPECT_EQ(marks(p, 2, 2, 10, 9),
            (std::vector<std::string>{"........", "..#####.", "..#####.", "..#####.", "..#####.",
                                      "..#####.", "........"}));
  // A box past the canvas is cut to it.
  frame_mark_opaque_text(W - 1, H - 1, 100, 100);
}

}  // namespace
