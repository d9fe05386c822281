// What the window front end's tests need of a desktop: a private Xvfb on a free display number,
// its screen read from the -fbdir file (XWD), child processes on that display with a bounded
// wait, the desktop window found and closed as a desktop closes it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "host/tests/host_fixture.h"

namespace host_test {

// True when the program is found on PATH.
bool on_path(const char* program);

// A child process with its standard output and error in files (or /dev/null when none given).
// It is stopped when it goes out of scope, so that a failed assertion leaves nothing running.
struct child {
  pid_t pid = -1;
  int status = -1;  // the exit status once it ended by itself; -1 killed or not ended

  child() = default;
  explicit child(pid_t p) : pid(p) {}
  child(child&& other) noexcept : pid(other.pid), status(other.status) { other.pid = -1; }
  child& operator=(child&& other) noexcept;
  ~child();
};
child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            const std::string& out = "", const std::string& err = "", const std::string& in = "");
// True once the child has ended (its status then set); never waits.
bool has_ended(child& c);
// Waits at most timeout_ms; a child still running then is killed (status stays -1). True when it
// ended by itself.
bool wait_for(child& c, int timeout_ms);
void stop(child& c);
// Runs to the end (or the timeout) and answers the exit status, -1 when it was killed.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
        int timeout_ms, const std::string& out = "", const std::string& in = "");

std::string slurp(const std::string& path);
// Polls a file until it holds `text` (true) or timeout_ms have passed (false).
bool wait_for_text(const std::string& path, const std::string& text, int timeout_ms);

// Decodes an XWD screen dump of 24-bit colour in 32-bit pixels; empty when it cannot.
image read_xwd(const std::string& path);

class xvfb {
 public:
  // A screen of width x height in 24-bit colour; running() says whether it came up.
  xvfb(uint64_t width, uint64_t height);
  ~xvfb();
  xvfb(const xvfb&) = delete;
  xvfb& operator=(const xvfb&) = delete;

  bool running() const { return display_ >= 0; }
  std::string display() const { return ":" + std::to_string(display_); }
  // "DISPLAY=:N", for a child's environment.
  std::string display_env() const { return "DISPLAY=" + display(); }
  image screen() const { return read_xwd(fbdir_ + "/Xvfb_screen0"); }

 private:
  child server_;
  int display_ = -1;
  std::string fbdir_;
};

struct window_box {
  std::string id;
  int64_t x = 0, y = 0;
  uint64_t width = 0, height = 0;
};
// Waits (at most timeout_ms) for a mapped window of that exact title; false when none came.
bool find_window(const xvfb& x, const std::string& title, int timeout_ms, window_box* out);
// Asks the window to close as a desktop's close button does (WM_DELETE_WINDOW); false when the
// message could not be sent.
bool close_window(const xvfb& x, const std::string& id);

// The desktop's cursor now, as its pixels (XFixes); empty when it cannot be read.
image cursor_image(const xvfb& x);
// Paints a rectangle of 0x00RRGGBB straight onto a window, as another client may, behind its
// owner's back: it stays until the owner sends those pixels again. False when it cannot.
bool paint_behind(const xvfb& x, const std::string& id, int64_t left, int64_t top, uint64_t w,
                  uint64_t h, uint32_t colour);

// The part of img at (x, y) of w x h.
image crop(const image& img, int64_t x, int64_t y, uint64_t w, uint64_t h);

}  // namespace host_test
