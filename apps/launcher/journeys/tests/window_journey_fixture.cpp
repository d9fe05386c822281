// The window journeys' runner: the headless run of a journey's script first (its shots are what
// the desktop must show), then the same steps through the desktop, each awaited in the log and on
// the X screen within a bound of real time.
#include "window_journey_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/utf8.h"
#include "gallery.h"
#include "host/compositor.h"
#if SM_TEST_X11
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#endif

namespace window_journey {
namespace {

// Bounds of real time for what takes a fraction of a second on an idle machine; a loaded one,
// running every test at once, gets many times that.
constexpr int STEP_MS = 15000;
constexpr int TOOL_MS = 10000;
constexpr int RUN_ENDS_MS = 15000;
constexpr int POLL_MS = 10;
// Host time the headless run gives each step before its shot: the launcher's transitions end
// well within it, so the shot shows where the step settles.
constexpr const char* SETTLE = "wait 300\n";
// Differing pixels named in a failure, besides their count and box.
constexpr uint64_t NAMED_PIXELS = 5;

const std::string TITLE = "startmenu host";

// The host options of both runs. The local time picks the light or dark scheme: the desktop
// run would take the machine's own.
std::string host_options() {
  return "--screen " + std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + " --local-time 12:00";
}

test::run_result lines_of(const std::string& log) {
  test::run_result r;
  r.log = log;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
  return r;
}

// SDL, X11 and D-Bus keep memory until exit and unload the modules they opened, whose frames no
// leak suppression can name: a sanitized launcher in the desktop window checks for every memory
// error but leaks, as the window front end's own tests run it.
std::string no_leak_check() {
  const char* options = getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
}

int64_t ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS)); }

// The journeys' own app: a copy of the demo's Mail bundle under an Arabic title.
void add_arabic_app(const std::string& root) {
  const std::filesystem::path bundle = std::filesystem::path(root) / "apps" / "malafat.kpa";
  std::filesystem::copy(std::filesystem::path(root) / "apps" / "mail.kpa", bundle,
                        std::filesystem::copy_options::recursive);
  std::ofstream(bundle / "INFO") << "name=" << ARABIC_TITLE << "\ninfo=Documents in Arabic\nkeys=arabic\n"
                                 << "fassung=1.0\nicon=#2e7d32\n";
}

#if SM_TEST_X11

using host_test::image;

// xdotool types a character missing from the keyboard map by binding it to a spare key for a
// moment; a client that reads the map after the binding moved on reads another character, or
// none. The journeys' characters get keys of their own before the launcher starts, so that
// typing them never changes the map.
bool map_characters(const host_test::xvfb& x, const std::string& utf8) {
  Display* d = XOpenDisplay(x.display().c_str());
  if (!d) return false;
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(d, &min, &max);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &per);
  bool mapped = map != nullptr;
  int code = max;
  for (uint64_t at = 0, packed; (packed = base::utf8_decode(utf8.data(), utf8.size(), at)) != 0;
       at += base::utf8_len_of(packed)) {
    const uint64_t cp = base::utf8_cp_of(packed);
    if (cp < 0x80) continue;
    const auto spare = [&](int c) {
      for (int k = 0; k < per; k++) {
        if (map[(c - min) * per + k] != NoSymbol) return false;
      }
      return true;
    };
    while (mapped && code >= min && !spare(code)) code--;
    if (!mapped || code < min) {
      mapped = false;
      break;
    }
    // Unicode keysyms: the character's code point over 0x1000000, on both shift levels.
    std::vector<KeySym> row(static_cast<size_t>(per), NoSymbol);
    row[0] = 0x1000000 | cp;
    if (per > 1) row[1] = row[0];
    XChangeKeyboardMapping(d, code, per, row.data(), 1);
    map[(code - min) * per] = row[0];
    code--;
  }
  if (map) XFree(map);
  XSync(d, False);
  XCloseDisplay(d);
  return mapped;
}

// Why shown is not shot: the count, the box of the differing pixels and the first few of them.
std::string difference(const image& shown, const image& shot) {
  if (shown.width != shot.width || shown.height != shot.height) {
    return "the desktop shows " + std::to_string(shown.width) + "x" + std::to_string(shown.height) +
           ", the shot is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
  }
  uint64_t n = 0, x0 = shot.width, y0 = shot.height, x1 = 0, y1 = 0;
  std::ostringstream named;
  for (uint64_t y = 0; y < shot.height; y++) {
    for (uint64_t x = 0; x < shot.width; x++) {
      if (shown.at(x, y) == shot.at(x, y)) continue;
      if (n++ < NAMED_PIXELS) {
        named << " " << x << "," << y << "=" << std::hex << shown.at(x, y) << "/" << shot.at(x, y) << std::dec;
      }
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  std::ostringstream s;
  s << n << " pixels differ in " << x0 << "," << y0 << ".." << x1 << "," << y1
    << " (desktop/shot):" << named.str();
  return s.str();
}

#endif

}  // namespace

#if SM_TEST_X11

std::string missing_desktop() {
  if (!host_test::on_path("Xvfb")) return "Xvfb is missing (Debian's xvfb)";
  if (!host_test::on_path("xdotool")) return "xdotool is missing (Debian's xdotool)";
  return "";
}

uint64_t differing(const host_test::image& shown, const host_test::image& shot) {
  if (shown.width != shot.width || shown.height != shot.height) return shot.width * shot.height + 1;
  uint64_t n = 0;
  for (size_t i = 0; i < shot.pixels.size(); i++) n += shown.pixels[i] != shot.pixels[i];
  return n;
}

window_run::window_run(const host_test::xvfb& x, const std::vector<std::string>& words, const std::string& log)
    : x_(x), log_(log) {
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1",
                                std::string(SM_BINARY_DIR) + "/apps/launcher/launcher"};
  argv.insert(argv.end(), words.begin(), words.end());
  launcher_ = host_test::spawn(argv, {x.display_env(), no_leak_check()}, log);
  // Xvfb draws the pointer into the screen it writes; hidden, the screen is the desktop
  // window's alone. It stays hidden while this connection lasts.
  cursor_hider_ = XOpenDisplay(x.display().c_str());
  if (cursor_hider_) {
    XFixesHideCursor(cursor_hider_, DefaultRootWindow(cursor_hider_));
    XSync(cursor_hider_, False);
  }
}

window_run::~window_run() {
  if (cursor_hider_) XCloseDisplay(cursor_hider_);
}

test::run_result window_run::log() const { return lines_of(host_test::slurp(log_)); }

::testing::AssertionResult window_run::wait_line(const std::string& prefix) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const size_t i = log().find(prefix, from_);
    if (i != std::string::npos) {
      from_ = i + 1;
      return ::testing::AssertionSuccess();
    }
    if (ms_since(start) >= STEP_MS || host_test::has_ended(launcher_)) {
      return ::testing::AssertionFailure() << "no \"" << prefix << "\" in the desktop run\n" << log().log;
    }
    nap();
  }
}

::testing::AssertionResult window_run::find_window() {
  if (host_test::find_window(x_, TITLE, STEP_MS, &box_)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no desktop window\n" << log().log;
}

::testing::AssertionResult window_run::xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  for (const std::string& a : args) argv.push_back(a == "WIN" ? box_.id : a);
  if (host_test::run(argv, {x_.display_env()}, TOOL_MS) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xdotool " << args[0] << " failed";
}

host_test::image window_run::wait_screen(const std::function<bool(const host_test::image&)>& done) {
  const auto start = std::chrono::steady_clock::now();
  host_test::image shown;
  do {
    shown = host_test::crop(x_.screen(), box_.x, box_.y, box_.width, box_.height);
    if (done(shown)) break;
    nap();
  } while (ms_since(start) < STEP_MS);
  return shown;
}

int window_run::close() {
  if (!host_test::close_window(x_, box_.id)) ADD_FAILURE() << "the close could not be sent";
  return end();
}

int window_run::end() {
  host_test::wait_for(launcher_, RUN_ENDS_MS);
  return launcher_.status;
}

#endif

std::vector<std::string> search_lines(const test::run_result& r, const std::string& query) {
  const std::string search = "launcher: suche [" + query + "] ";
  size_t at = std::string::npos;
  for (size_t i = r.find(search); i != std::string::npos; i = r.find(search, i + 1)) at = i;
  std::vector<std::string> lines;
  if (at == std::string::npos) return lines;
  lines.push_back(r.lines[at]);
  for (size_t i = at + 1; i < r.lines.size(); i++) {
    const std::string& l = r.lines[i];
    if (l.rfind("launcher: treffer ", 0) != 0 && l.rfind("launcher: datei ", 0) != 0) break;
    lines.push_back(l);
  }
  return lines;
}

std::string loop_line(bool open) {
  return "launcher: loop s=" + std::to_string(SCREEN_W << 16 | SCREEN_H) + " offen=" + (open ? "1" : "0");
}

void WindowJourney::SetUp() {
  launcher_run::SetUp();
#if !SM_TEST_X11
  GTEST_SKIP() << "the window front end or libX11's development files are missing (libsdl2-dev)";
#else
  if (const std::string why = missing_desktop(); !why.empty()) GTEST_SKIP() << why;
  std::filesystem::copy(root, window_root(), std::filesystem::copy_options::recursive);
  add_arabic_app(root);
  add_arabic_app(window_root());
  desktop_ = std::make_unique<host_test::xvfb>(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(desktop_->running());
  ASSERT_TRUE(map_characters(*desktop_, ARABIC_QUERY));
  // Out of the desktop window's way before it maps, below it.
  ASSERT_EQ(host_test::run({"xdotool", "mousemove", std::to_string(DESKTOP_W - 1), std::to_string(DESKTOP_H - 1)},
                           {desktop_->display_env()}, TOOL_MS),
            0);
#endif
}

void WindowJourney::TearDown() {
#if SM_TEST_X11
  desktop_.reset();
#endif
  std::filesystem::remove_all(window_root());
  launcher_run::TearDown();
}

void WindowJourney::write_both(const std::string& path, const std::string& text) {
  for (const std::string& r : {root, window_root()}) std::ofstream(r + path, std::ios::binary) << text;
}

journey_result WindowJourney::walk(const std::string& name, const std::string& args, const std::vector<step>& steps,
                                   bool ends_run) {
  journey_result result;
#if SM_TEST_X11
  const std::string shots = root + ".shots";
  std::filesystem::create_directories(shots);
  const auto shot_of = [&](size_t i) { return shots + "/" + std::to_string(i) + ".png"; };
  // Commands before the first wait would run before the launcher starts.
  std::string script = SETTLE;
  for (size_t i = 0; i < steps.size(); i++) {
    script += steps[i].script;
    // The desktop run sends a step's input only once the launcher took the last: a wait
    // between the steps keeps them apart here too.
    script += SETTLE;
    if (steps[i].shot) script += "shot " + shot_of(i) + "\n";
  }
  if (!ends_run) script += test::CLOSE_AND_END;
  result.headless = run(script, args, host_options());
  EXPECT_TRUE(exited(result.headless, 0)) << result.headless.log;
  std::vector<std::string> lines;
  for (const step& s : steps) {
    if (!s.line.empty()) lines.push_back(s.line);
  }
  EXPECT_TRUE(in_order(result.headless, lines)) << "headless";

  std::vector<std::string> words{"--root", window_root(), "--no-spawn", "--window"};
  std::istringstream more(host_options() + " -- " + args);
  for (std::string word; more >> word;) words.push_back(word);
  window_run w(*desktop_, words, shots + "/window.log");
  const auto fail = [&](const ::testing::AssertionResult& why) {
    ADD_FAILURE() << why.message();
    result.window = w.log();
    std::filesystem::remove_all(shots);
    return result;
  };
  if (auto found = w.find_window(); !found) return fail(found);
  if (auto focused = w.xdotool({"windowfocus", "--sync", "WIN"}); !focused) return fail(focused);
  for (size_t i = 0; i < steps.size(); i++) {
    const step& s = steps[i];
    if (!s.desktop.empty()) {
      if (auto sent = w.xdotool(s.desktop); !sent) return fail(sent);
    }
    if (!s.line.empty()) {
      if (auto taken = w.wait_line(s.line); !taken) return fail(taken);
    }
    if (!s.shot) continue;
    const image shot = host_test::read_png(shot_of(i));
    const image shown = w.wait_screen([&](const image& img) { return differing(img, shot) == 0; });
    EXPECT_EQ(differing(shown, shot), 0u)
        << name << " step " << i << " (" << s.line << "): " << difference(shown, shot);
    if (!s.keep.empty() && shown.width > 0) {
      const std::string kept = shots + "/desktop.png";
      host::png_write_rgb(kept.c_str(), shown.pixels.data(), shown.width, shown.height);
      journey::gallery_keep(kept, "window-" + name + "-" + std::to_string(i), s.keep);
    }
  }
  result.status = ends_run ? w.end() : w.close();
  result.window = w.log();
  if (!ends_run) {
    EXPECT_NE(result.window.find("host: desktop window closed"), std::string::npos) << result.window.log;
    EXPECT_EQ(result.window.find("host: the program still runs"), std::string::npos) << result.window.log;
  }
  std::filesystem::remove_all(shots);
#else
  (void)name, (void)args, (void)steps, (void)ends_run;
#endif
  return result;
}

}  // namespace window_journey
