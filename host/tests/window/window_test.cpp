// The window front end under Xvfb: the probe shown in the desktop window pixel for pixel as the
// headless screen shows it, driven by the desktop's keyboard and pointer (xdotool) to the lines
// of the same input scripted, the desktop window's size as the screen's both ways, its close, the
// power and start keys, the pointer shapes as the desktop's cursors, and the clipboard shared with
// the desktop (xclip). Each test starts its own Xvfb; without SDL2 (the front end not built),
// Xvfb or xdotool they skip.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/osapi.h"
#include "host/clipboard.h"
#include "host/clock.h"
#include "host/compositor.h"
#include "host/power.h"
#include "host/windows.h"
#include "host/tests/host_fixture.h"
#include "xvfb_session.h"
#if SM_WINDOW_FRONT
#include "host/window/front_window.h"
#endif

namespace {

using host_test::HostTest;
using host_test::image;
using host_test::xvfb;

// Room round the desktop window, which the desktop centres: the pointer parks in the corner.
constexpr uint64_t DESKTOP_W = 640;
constexpr uint64_t DESKTOP_H = 480;
const std::string TITLE = "startmenu host";
// Bounds for what takes a fraction of a second on an idle machine.
constexpr int WINDOW_MAPS_MS = 10000;
constexpr int PROGRAM_READY_MS = 10000;
constexpr int TOOL_MS = 10000;
constexpr int RUN_ENDS_MS = 15000;

// The probe's colours and its window.
constexpr uint32_t ACTIVE = 0xFFC000;
const std::string PROBE_WINDOW = "events 50 40 160 100";

std::string missing_desktop() {
#if !SM_WINDOW_FRONT
  return "the window front end is not built: SDL2's development files (libsdl2-dev) are missing";
#else
  if (!host_test::on_path("Xvfb")) return "Xvfb is missing (Debian's xvfb)";
  if (!host_test::on_path("xdotool")) return "xdotool is missing (Debian's xdotool)";
  return "";
#endif
}

int64_t ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

// Every line but the batch counts, which follow when the input arrived, not what it was.
std::vector<std::string> event_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::stringstream s(out);
  for (std::string line; std::getline(s, line);) {
    if (line.rfind("probe: batch=", 0) != 0) lines.push_back(line);
  }
  return lines;
}

// The probe's runs, headless or in the desktop window, with their files beside the root.
class ProbeRuns : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    files = root + ".files";
    std::filesystem::create_directory(files);
  }
  void TearDown() override {
    std::filesystem::remove_all(files);
    HostTest::TearDown();
  }

  std::string probe() const { return std::string(SM_BINARY_DIR) + "/apps/probe/probe"; }

  // The probe's command line: host options, a script file of `script` when not empty, the
  // probe's own arguments.
  std::vector<std::string> probe_run(const std::string& options, const std::string& script,
                                     const std::string& args) {
    std::vector<std::string> argv{probe(), "--root", root};
    std::stringstream words(options + (script.empty() ? "" : " --script " + files + "/script") +
                            " -- " + args);
    for (std::string w; words >> w;) argv.push_back(w);
    if (!script.empty()) std::ofstream(files + "/script") << script;
    return argv;
  }

  // A headless run to its end: its standard output.
  std::string run_headless(const std::string& script, const std::string& args) {
    const std::string out = files + "/headless.out";
    EXPECT_EQ(host_test::run(probe_run("--screen 400x300", script, args), {}, RUN_ENDS_MS, out), 0);
    return host_test::slurp(out);
  }

  // The probe in the desktop window, its output in window.out and window.err; the desktop
  // window found once it maps.
  host_test::child start_window(const xvfb& x, const std::string& script, const std::string& args,
                                host_test::window_box* box, const std::string& options = "") {
    host_test::child c =
        host_test::spawn(probe_run("--screen 400x300 --window " + options, script, args),
                         {x.display_env()}, out(), err());
    EXPECT_TRUE(host_test::find_window(x, TITLE, WINDOW_MAPS_MS, box)) << host_test::slurp(err());
    return c;
  }
  std::string out() const { return files + "/window.out"; }
  std::string err() const { return files + "/window.err"; }

  void xdotool(const xvfb& x, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(host_test::run(argv, {x.display_env()}, TOOL_MS), 0) << argv[1];
  }

  std::string files;
};

// The same with a desktop of its own.
class WindowFront : public ProbeRuns {
 protected:
  void SetUp() override {
    ProbeRuns::SetUp();
    if (const std::string why = missing_desktop(); !why.empty()) GTEST_SKIP() << why;
    desktop = std::make_unique<xvfb>(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(desktop->running());
  }
  void TearDown() override {
    desktop.reset();
    ProbeRuns::TearDown();
  }

  std::unique_ptr<xvfb> desktop;
};

TEST_F(ProbeRuns, HelpNamesTheWindowOption) {
  const std::string out = files + "/help";
  ASSERT_EQ(host_test::run({probe(), "--help"}, {}, RUN_ENDS_MS, out), 0);
  const std::string help = host_test::slurp(out);
  EXPECT_NE(help.find("--window"), std::string::npos) << help;
#if !SM_WINDOW_FRONT
  EXPECT_NE(help.find("not in this build"), std::string::npos) << help;
#endif
}

#if SM_WINDOW_FRONT
// SDL left with no desktop it can reach takes a driver that shows nothing: the run must end at
// once, saying why, instead of going on in a window no one can see or close.
TEST_F(ProbeRuns, AWindowRunWithoutADesktopEndsSayingWhy) {
  for (const char* driver : {"offscreen", "dummy"}) {
    host_test::child c = host_test::spawn(probe_run("--screen 400x300 --window", "wait 100\n", "events 0 0 50 50"),
                                          {std::string("SDL_VIDEODRIVER=") + driver}, out(), err());
    ASSERT_TRUE(host_test::wait_for(c, RUN_ENDS_MS)) << driver;
    EXPECT_EQ(c.status, 2) << driver;
    EXPECT_NE(host_test::slurp(err()).find("cannot open the desktop window: no desktop display reached"),
              std::string::npos)
        << driver << "\n" << host_test::slurp(err());
  }
}
#endif

TEST_F(WindowFront, ShowsTheHeadlessShotPixelForPixel) {
  // Typed cells, a press mark and the window moved by its own call, as the end-to-end test has.
  const std::string script_for = "wait 500\ntype ab\nclick 60 70 shift\nkey m\nwait 200\nshot ";
  const std::string end = "\nmark shown\nwait 30000\n";
  run_headless(script_for + files + "/headless.png" + end, PROBE_WINDOW);
  const image headless = host_test::read_png(files + "/headless.png");
  ASSERT_EQ(headless.width, 400u);

  const xvfb& x = *desktop;
  xdotool(x, {"mousemove", "0", "0"});
  host_test::window_box box;
  host_test::child c = start_window(x, script_for + files + "/window.png" + end, PROBE_WINDOW, &box);
  ASSERT_TRUE(host_test::wait_for_text(err(), "host: mark shown", PROGRAM_READY_MS))
      << host_test::slurp(err());
  EXPECT_TRUE(host_test::read_png(files + "/window.png").pixels == headless.pixels);
  // The desktop shows it once the next redraw is due: within a frame, or a few on a busy machine.
  image shown;
  const auto start = std::chrono::steady_clock::now();
  do {
    shown = host_test::crop(x.screen(), box.x, box.y, box.width, box.height);
  } while (shown.pixels != headless.pixels && ms_since(start) < PROGRAM_READY_MS);
  host_test::stop(c);
  ASSERT_EQ(shown.width, 400u);
  uint64_t wrong = 0;
  for (uint64_t y = 0; y < shown.height; y++) {
    for (uint64_t px = 0; px < shown.width; px++) {
      if (shown.at(px, y) != headless.at(px, y) && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << px << "," << y << " is " << std::hex << shown.at(px, y)
                      << " not " << headless.at(px, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST_F(WindowFront, DesktopInputGivesTheLinesOfTheSameScriptedInput) {
  const std::vector<std::string> headless = event_lines(run_headless(
      "wait 50\n"
      "type Hi\n"
      "key up\nkey shift+right\nkey escape\n"
      "move 60 70\nclick 60 70\n"
      "move 70 80\nclick 70 80 right\n"
      "wheel 70 80 1\nwheel 70 80 -1\n"
      "type q\n"
      "wait 100\n",
      PROBE_WINDOW));

  const xvfb& x = *desktop;
  host_test::window_box box;
  host_test::child c = start_window(x, "", PROBE_WINDOW, &box);
  ASSERT_TRUE(host_test::wait_for_text(out(), "probe: active=1", PROGRAM_READY_MS));
  xdotool(x, {"windowfocus", "--sync", box.id});
  xdotool(x, {"type", "Hi"});
  xdotool(x, {"key", "Up", "shift+Right", "Escape"});
  xdotool(x, {"mousemove", "--window", box.id, "60", "70", "click", "1"});
  xdotool(x, {"mousemove", "--window", box.id, "70", "80", "click", "3"});
  xdotool(x, {"click", "4", "click", "5"});
  xdotool(x, {"type", "q"});
  EXPECT_TRUE(host_test::wait_for(c, RUN_ENDS_MS));
  EXPECT_EQ(c.status, 0) << host_test::slurp(err());
  const std::vector<std::string> typed = event_lines(host_test::slurp(out()));
  EXPECT_EQ(typed, headless);
  // The comparison means something only if the input came through.
  EXPECT_NE(std::find(typed.begin(), typed.end(), "probe: destroyed"), typed.end());
}

TEST_F(WindowFront, ResizingTheDesktopWindowChangesTheScreen) {
  const xvfb& x = *desktop;
  xdotool(x, {"mousemove", "0", "0"});
  host_test::window_box box;
  host_test::child c = start_window(x, "", PROBE_WINDOW, &box);
  ASSERT_TRUE(host_test::wait_for_text(out(), "probe: active=1", PROGRAM_READY_MS));
  xdotool(x, {"windowsize", box.id, "500", "350"});
  EXPECT_TRUE(host_test::wait_for_text(err(), "host: screen 500x350", PROGRAM_READY_MS))
      << host_test::slurp(err());

  // The compositor's picture at the new size: the taskbar along the new bottom edge.
  struct pixel {
    uint64_t x, y;
    uint32_t colour;
    const char* what;
  } pixels[] = {
      {499, 0, host::DESKTOP_COLOUR, "the new top right corner"},
      {450, 349 - host::TASKBAR_HEIGHT, host::DESKTOP_COLOUR, "above the taskbar"},
      {450, 349, host::TASKBAR_COLOUR, "the taskbar's new bottom row"},
      {0, 349, host::START_COLOUR, "the start square"},
      {50, 40, ACTIVE, "the probe's window"},
  };
  const auto matches = [&](const image& img) {
    if (img.width != 500) return false;
    for (const pixel& p : pixels) {
      if (img.at(p.x, p.y) != p.colour) return false;
    }
    return true;
  };
  image shown;
  const auto start = std::chrono::steady_clock::now();
  do {
    shown = host_test::crop(x.screen(), box.x, box.y, 500, 350);
  } while (!matches(shown) && ms_since(start) < PROGRAM_READY_MS);
  host_test::stop(c);
  ASSERT_EQ(shown.width, 500u);
  for (const pixel& p : pixels) {
    EXPECT_EQ(shown.at(p.x, p.y), p.colour) << p.what << std::hex << " is " << shown.at(p.x, p.y);
  }
}

TEST_F(WindowFront, TheScriptsScreenChangeResizesTheDesktopWindow) {
  const xvfb& x = *desktop;
  host_test::window_box box;
  host_test::child c = start_window(x, "wait 100\nscreen 300 200\nwait 30000\n", PROBE_WINDOW, &box);
  ASSERT_TRUE(host_test::wait_for_text(err(), "host: screen 300x200", PROGRAM_READY_MS));
  const auto start = std::chrono::steady_clock::now();
  do {
    ASSERT_TRUE(host_test::find_window(x, TITLE, WINDOW_MAPS_MS, &box));
  } while (box.width != 300 && ms_since(start) < PROGRAM_READY_MS);
  host_test::stop(c);
  EXPECT_EQ(box.width, 300u);
  EXPECT_EQ(box.height, 200u);
}

TEST_F(WindowFront, ClosingTheDesktopWindowClosesTheHostWindows) {
  const xvfb& x = *desktop;
  host_test::window_box box;
  host_test::child c = start_window(x, "", PROBE_WINDOW, &box);
  ASSERT_TRUE(host_test::wait_for_text(out(), "probe: active=1", PROGRAM_READY_MS));
  ASSERT_TRUE(host_test::close_window(x, box.id));
  // The probe ends at its close event: the run ends with it, long before the host would end it.
  EXPECT_TRUE(host_test::wait_for(c, RUN_ENDS_MS));
  EXPECT_EQ(c.status, 0);
  EXPECT_NE(host_test::slurp(out()).find("probe: event type=5 a=0 b=0 flags=0\nprobe: closed\n"),
            std::string::npos)
      << host_test::slurp(out());
  const std::string log = host_test::slurp(err());
  EXPECT_NE(log.find("host: desktop window closed\nhost: window 256 closed\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("the run ends"), std::string::npos) << log;
}

#if SM_WINDOW_FRONT

// The desktop's clipboard as text: SDL offers its text as UTF-8 only.
const std::vector<std::string> XCLIP_OUT = {"xclip", "-o", "-selection", "clipboard", "-t",
                                            "UTF8_STRING"};
const std::vector<std::string> XCLIP_IN = {"xclip", "-i", "-selection", "clipboard", "-t",
                                           "UTF8_STRING"};

// The front end in this process, on the fixture's host: the gate's calls are the program's.
class WindowFrontHere : public WindowFront {
 protected:
  void SetUp() override {
    WindowFront::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("DISPLAY", desktop->display().c_str(), 1);
    host::display_set_screen(400, 300);
  }
  void TearDown() override {
    if (opened) host::front_window_close();
    unsetenv("DISPLAY");
    WindowFront::TearDown();
  }
  void open() {
    opened = host::front_window_open();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(host_test::find_window(*desktop, TITLE, WINDOW_MAPS_MS, &box));
  }
  // Lets real time pass in the host's sleeps, which serve the desktop, until done() or the bound.
  template <typename F>
  bool serve_until(F done, int timeout_ms = PROGRAM_READY_MS) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (ms_since(start) >= timeout_ms) return false;
      host::clock_sleep_ns(host::CLOCK_SLICE_NS);
    }
    return true;
  }
  // A desktop tool run while the host serves the desktop (xclip waits for the host's answer).
  int run_served(const std::vector<std::string>& argv, const std::string& out = "",
                 const std::string& in = "") {
    const std::string err = files + "/tool.err";
    host_test::child c = host_test::spawn(argv, {desktop->display_env()}, out, err, in);
    serve_until([&] { return host_test::has_ended(c); }, TOOL_MS);
    host_test::stop(c);
    if (c.status != 0) ADD_FAILURE() << argv[0] << ": " << host_test::slurp(err);
    return c.status;
  }
  // xclip -i leaves a copy of itself to serve the text, which may take the desktop's clipboard
  // only after the first has returned: the desktop holds the text once xclip -o reads it back.
  bool desktop_holds(const std::string& text) {
    const std::string out = files + "/held";
    const auto start = std::chrono::steady_clock::now();
    while (host_test::run(XCLIP_OUT, {desktop->display_env()}, TOOL_MS, out) != 0 ||
           host_test::slurp(out) != text) {
      if (ms_since(start) >= TOOL_MS) return false;
    }
    return true;
  }
  std::string clip_get() {
    std::string buf(host::CLIP_LONG_BYTES, '\0');
    const int64_t n = base::osapi_clip_get(buf.data(), buf.size());
    return n > 0 ? buf.substr(0, static_cast<size_t>(n)) : "";
  }

  bool opened = false;
  host_test::window_box box;
};

TEST_F(WindowFrontHere, ClipboardRoundTripsWithTheDesktop) {
  ASSERT_TRUE(host_test::on_path("xclip")) << "xclip is missing (Debian's xclip)";
  open();
  const std::string ours = "from the host: h\xC3\xA9llo";
  ASSERT_EQ(base::osapi_clip_put(ours.data(), ours.size()), static_cast<int64_t>(ours.size()));
  const std::string read_out = files + "/xclip.out";
  EXPECT_EQ(run_served(XCLIP_OUT, read_out), 0);
  EXPECT_EQ(host_test::slurp(read_out), ours);

  struct row {
    const char* what;
    std::string desktop_text, got;
  } rows[] = {
      {"a desktop copy", "from the desktop \xE2\x9C\x93", "from the desktop \xE2\x9C\x93"},
      // 4095 bytes and a two-byte character: the character does not fit and is left out.
      {"cut on a character", std::string(4095, 'a') + "\xC3\xA9", std::string(4095, 'a')},
  };
  for (const row& r : rows) {
    const std::string in = files + "/xclip.in";
    std::ofstream(in) << r.desktop_text;
    EXPECT_EQ(run_served(XCLIP_IN, "", in), 0) << r.what;
    EXPECT_TRUE(desktop_holds(r.desktop_text)) << r.what;
    EXPECT_EQ(clip_get(), r.got) << r.what;
  }

  // Not UTF-8: the desktop keeps its text, and the program reads back its own, not the
  // desktop's unchanged one.
  const std::string bytes = "\xFF\xFE";
  ASSERT_EQ(base::osapi_clip_put(bytes.data(), bytes.size()), 2);
  EXPECT_EQ(clip_get(), bytes);
  EXPECT_EQ(run_served(XCLIP_OUT, read_out), 0);
  EXPECT_EQ(host_test::slurp(read_out), std::string(4095, 'a') + "\xC3\xA9");
}

TEST_F(WindowFrontHere, PowerAndStartKeys) {
  open();
  // A launcher window, hidden and not active: the start key brings its activity back.
  const int64_t launcher = host_test::make_window(10, 10, 50, 50);
  ASSERT_GT(launcher, 0);
  ASSERT_EQ(base::sys_trap3(2109, static_cast<uint64_t>(launcher), 0, 4), 0);
  ASSERT_EQ(base::sys_trap3(2109, static_cast<uint64_t>(launcher), 1, 1), 0);
  ASSERT_EQ(host::window_active_number(), 0u);
  ASSERT_EQ(host::power_pending_presses(), 0u);
  host_test::child keys = host_test::spawn(
      {"xdotool", "windowfocus", "--sync", box.id, "key", "F12", "super", "XF86PowerOff"},
      {desktop->display_env()});
  EXPECT_TRUE(serve_until([&] { return host::power_pending_presses() == 2; }));
  EXPECT_TRUE(serve_until([&] { return host::window_active_number() == 1; }));
  EXPECT_TRUE(host_test::wait_for(keys, TOOL_MS));
  EXPECT_EQ(base::sys_trap3(2104, static_cast<uint64_t>(launcher), 1, 0), 1) << "it stays hidden";
  // The program sees each press once.
  for (const int64_t pending : {1, 1, 0}) EXPECT_EQ(base::sys_trap1(1750, 54), pending);
}

TEST_F(WindowFrontHere, PointerShapesShowTheDesktopsCursors) {
  open();
  xdotool(*desktop, {"mousemove", "--window", box.id, "200", "150"});
  std::vector<image> cursors;
  for (const uint64_t shape : {0, 1, 2, 3, 0}) {
    ASSERT_EQ(base::sys_trap1(1806, shape), 0);
    const auto start = std::chrono::steady_clock::now();
    serve_until([&] { return ms_since(start) >= 100; });
    cursors.push_back(host_test::cursor_image(*desktop));
    ASSERT_GT(cursors.back().width, 0u) << "shape " << shape;
  }
  // Arrow, text beam, hand and column resize: four cursors, and the arrow again.
  for (size_t i = 0; i < 4; i++) {
    for (size_t j = i + 1; j < 4; j++) {
      EXPECT_FALSE(cursors[i].pixels == cursors[j].pixels) << "shapes " << i << " and " << j;
    }
  }
  EXPECT_TRUE(cursors[4].pixels == cursors[0].pixels);
}

// A present reaches the desktop at once when the last redraw is older than the limit: the first
// frame right after the desktop window opened (its bare desktop is no frame of the program's), and
// a frame after a quiet spell. The program makes no other call (no event read, no sleep) that
// would give the front end a later chance to draw it.
TEST_F(WindowFrontHere, APresentAfterTheOpenOrAQuietSpellIsDrawnAtOnce) {
  opened = host::front_window_open();
  ASSERT_TRUE(opened);
  constexpr uint64_t WX = 30, WY = 40, SIDE = 8;
  const int64_t win = host_test::make_window(WX, WY, SIDE, SIDE);
  ASSERT_GT(win, 0);
  const auto present = [&](uint32_t colour) {
    const std::vector<uint32_t> band(SIDE * SIDE, colour);
    return base::sys_trap5(1800, static_cast<uint64_t>(win), 0, SIDE << 16 | SIDE, base::sys_word(band.data()),
                           SIDE);
  };
  const auto shown = [&](uint32_t colour) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const image screen = desktop->screen();
      const uint64_t x = static_cast<uint64_t>(box.x) + WX + SIDE / 2;
      const uint64_t y = static_cast<uint64_t>(box.y) + WY + SIDE / 2;
      if (x < screen.width && y < screen.height && (screen.pixels[y * screen.width + x] & 0xFFFFFF) == colour) {
        return true;
      }
      if (ms_since(start) >= PROGRAM_READY_MS) return false;
      usleep(5'000);
    }
  };
  constexpr uint32_t FIRST = 0x3C8A5E, LATER = 0x8A3C5E;
  ASSERT_EQ(present(FIRST), 0);
  ASSERT_TRUE(host_test::find_window(*desktop, TITLE, WINDOW_MAPS_MS, &box));
  EXPECT_TRUE(shown(FIRST)) << "right after the open";
  // Longer than the limit, with nothing drawn meanwhile.
  usleep(100'000);
  ASSERT_EQ(present(LATER), 0);
  EXPECT_TRUE(shown(LATER)) << "after a quiet spell";
}

// Only what a present changed is sent to the desktop: a mark painted on the desktop window beside
// a small present stays, until a move redraws it all. What the desktop shows is the headless
// screen all the same: where the present lies partly under another window, and after a burst of
// presents faster than the redraw limit, more than a window keeps the rectangles of.
TEST_F(WindowFrontHere, APresentSendsOnlyItsRectangle) {
  // The desktop draws its pointer into the screen: it parks in the corner, off the window.
  xdotool(*desktop, {"mousemove", "0", "0"});
  open();
  constexpr uint64_t SW = 400, SH = 300;
  const auto paint = [](int64_t win, const host::host_rect& r, uint32_t colour) {
    const std::vector<uint32_t> band(r.w * r.h, colour);
    return base::sys_trap5(1800, static_cast<uint64_t>(win), r.x << 16 | r.y, r.w << 16 | r.h,
                           base::sys_word(band.data()), r.w);
  };
  const auto make = [&](const host::host_rect& r, uint32_t colour) {
    const int64_t win = host_test::make_window(r.x, r.y, r.w, r.h);
    EXPECT_EQ(paint(win, {0, 0, r.w, r.h}, colour), 0);
    return win;
  };
  const auto inside = [](const host::host_rect& r, uint64_t x, uint64_t y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  };
  // The desktop window against the headless screen, but for `skip`, until they match.
  const auto shows_headless = [&](const host::host_rect& skip) {
    return serve_until([&] {
      const std::vector<uint32_t> want = host::compositor_screen();
      const image shown = host_test::crop(desktop->screen(), box.x, box.y, SW, SH);
      if (shown.width != SW) return false;
      for (uint64_t y = 0; y < SH; y++) {
        for (uint64_t x = 0; x < SW; x++) {
          if (!inside(skip, x, y) && (shown.at(x, y) & 0xFFFFFF) != want[y * SW + x]) return false;
        }
      }
      return true;
    });
  };
  const auto marked = [&](const host::host_rect& mark, uint32_t colour) {
    const image shown = host_test::crop(desktop->screen(), box.x, box.y, SW, SH);
    if (shown.width != SW) return false;
    for (uint64_t y = mark.y; y < mark.y + mark.h; y++) {
      for (uint64_t x = mark.x; x < mark.x + mark.w; x++) {
        if ((shown.at(x, y) & 0xFFFFFF) != colour) return false;
      }
    }
    return true;
  };

  const int64_t lower = make({20, 20, 120, 80}, 0x3C8A5E);
  const int64_t upper = make({100, 60, 100, 80}, 0x8A3C5E);
  ASSERT_TRUE(shows_headless({0, 0, 0, 0})) << "the first frame";
  // The desktop's own redraws of the new window (its exposures) are over before the mark.
  const auto settled = std::chrono::steady_clock::now();
  serve_until([&] { return ms_since(settled) >= 300; });
  constexpr host::host_rect MARK{300, 200, 10, 10};
  constexpr uint32_t MARK_COLOUR = 0xABCDEF;
  ASSERT_TRUE(
      host_test::paint_behind(*desktop, box.id, MARK.x, MARK.y, MARK.w, MARK.h, MARK_COLOUR));
  ASSERT_TRUE(marked(MARK, MARK_COLOUR));

  // At 90,50 on the screen, its lower right part under the upper window.
  ASSERT_EQ(paint(lower, {70, 30, 40, 30}, 0xE0E040), 0);
  EXPECT_TRUE(shows_headless(MARK)) << "a present partly under another window";
  EXPECT_TRUE(marked(MARK, MARK_COLOUR)) << "the desktop window was redrawn beyond the present";

  ASSERT_EQ(base::sys_trap2(2106, static_cast<uint64_t>(upper), 150 << 16 | 100), 0);
  EXPECT_TRUE(shows_headless({0, 0, 0, 0})) << "a move redraws it all";

  for (uint64_t row = 0; row < 2 * host::WINDOW_PRESENTED_KEPT; row++) {
    ASSERT_EQ(paint(lower, {0, row * 2, 120, 1}, 0x101010 * (row % 8 + 1)), 0);
  }
  EXPECT_TRUE(shows_headless({0, 0, 0, 0})) << "a burst of presents";
}

// A program that goes on running after the close is ended 2 s later. The run ends the process,
// so a child of the test's runs it.
TEST_F(WindowFrontHere, ARunStillGoingTwoSecondsAfterTheCloseEnds) {
  const std::string log = files + "/child.err";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0 || !host::front_window_open() || host_test::make_window(10, 10, 50, 50) <= 0) _exit(3);
    for (;;) host::clock_sleep_ns(host::CLOCK_SLICE_NS);
  }
  host_test::child c(pid);
  ASSERT_TRUE(host_test::find_window(*desktop, TITLE, WINDOW_MAPS_MS, &box));
  ASSERT_TRUE(host_test::wait_for_text(log, "host: window 256 created", PROGRAM_READY_MS))
      << host_test::slurp(log);
  const auto closed = std::chrono::steady_clock::now();
  ASSERT_TRUE(host_test::close_window(*desktop, box.id));
  EXPECT_TRUE(host_test::wait_for(c, RUN_ENDS_MS));
  const int64_t took = ms_since(closed);
  EXPECT_EQ(c.status, 0);
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 2000 + PROGRAM_READY_MS);
  const std::string text = host_test::slurp(log);
  EXPECT_NE(text.find("host: desktop window closed\nhost: window 256 closed\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("2 s after the desktop window closed: the run ends"), std::string::npos)
      << text;
}

#endif

}  // namespace
