// The journeys in the desktop window: the launcher binary started as the run command starts it
// (`--window` on a private Xvfb), driven by the desktop's keyboard and pointer through xdotool,
// each step awaited by the log line it gives and its X screen compared with the headless shot of
// the same step, scripted and run beside it on a copy of the same root.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/tests/launcher_run_fixture.h"
#if SM_TEST_X11
#include "host/tests/window/xvfb_session.h"
struct _XDisplay;  // Xlib's Display
#endif

namespace window_journey {

// The launcher's screen. The desktop is taller: below the desktop window the pointer waits where
// the launcher never sees it, as in the headless runs, where nothing moves it before the script.
constexpr uint64_t SCREEN_W = 1024, SCREEN_H = 768;
constexpr uint64_t DESKTOP_W = 1024, DESKTOP_H = 800;
// The taskbar's start square, in screen pixels.
constexpr uint64_t START_X = 6, START_Y = SCREEN_H - 6;

// The journeys' own app, an Arabic title ("files"), and the query typed to find it.
inline const std::string ARABIC_TITLE = "ملفات";
inline const std::string ARABIC_QUERY = "ملف";

// The loop line of the launcher's window shown (or hidden) on this screen.
std::string loop_line(bool open);

// The last search of query in a run: its "suche" line and the result lines after it.
std::vector<std::string> search_lines(const test::run_result& r, const std::string& query);

// One step of a journey: the desktop's input (xdotool's arguments, "WIN" for the desktop
// window's id; one command runs its keys as one burst), the same input as headless script lines,
// the line the launcher or host writes once it took it (after the previous step's), and whether
// the screen then shows a state to compare (a run that ends has none).
struct step {
  std::vector<std::string> desktop;
  std::string script;
  std::string line;
  bool shot = true;
  std::string keep = "";  // a caption keeps the desktop's screen in the gallery
};

// What a journey left: both runs' logs, the window run's exit status (-1 when it did not end).
struct journey_result {
  test::run_result headless;
  test::run_result window;
  int status = -1;
};

#if SM_TEST_X11
// Why the desktop cannot be had (a program missing), or "".
std::string missing_desktop();

// The count of pixels where shown differs from shot (all and one more when their sizes differ).
uint64_t differing(const host_test::image& shown, const host_test::image& shot);

// The launcher in the desktop window with the words after it, its trace and host lines in one
// log file; stopped when it goes out of scope.
class window_run {
 public:
  window_run(const host_test::xvfb& x, const std::vector<std::string>& words, const std::string& log);
  ~window_run();
  window_run(const window_run&) = delete;
  window_run& operator=(const window_run&) = delete;

  test::run_result log() const;
  // Waits for a line starting with prefix after the last one found.
  ::testing::AssertionResult wait_line(const std::string& prefix);
  ::testing::AssertionResult find_window();
  ::testing::AssertionResult xdotool(const std::vector<std::string>& args);
  // The desktop window's part of the X screen once done() holds for it, or at the bound.
  host_test::image wait_screen(const std::function<bool(const host_test::image&)>& done);
  // Closes the desktop window as the desktop's close button does: the run's status.
  int close();
  // Waits for the run to end by itself: its status, -1 when it did not.
  int end();

 private:
  const host_test::xvfb& x_;
  std::string log_;
  host_test::child launcher_;
  host_test::window_box box_;
  size_t from_ = 0;
  _XDisplay* cursor_hider_ = nullptr;
};
#endif

class WindowJourney : public test::launcher_run {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file into both roots (the headless one and the window run's).
  void write_both(const std::string& path, const std::string& text);
  // The root of the window run.
  std::string window_root() const { return root + ".window"; }

  // Runs the steps headless, then in the desktop window, comparing each step's screen;
  // `name` names the kept shots ("window-NAME-N"). Without ends_run the desktop window is
  // closed at the end, which must end the run with status 0.
  journey_result walk(const std::string& name, const std::string& args, const std::vector<step>& steps,
                      bool ends_run = false);

#if SM_TEST_X11
 private:
  std::unique_ptr<host_test::xvfb> desktop_;
#endif
};

}  // namespace window_journey
