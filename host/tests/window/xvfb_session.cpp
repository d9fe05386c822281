// The tests' desktop: Xvfb started with -displayfd (it picks a free display number and writes it
// once it takes connections), child processes through posix_spawn, and the XWD screen file.
#include "xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#if SM_TEST_X11
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#endif

extern char** environ;

namespace host_test {
namespace {

// Xvfb comes up in well under a second; a loaded machine running every test at once gets ten.
constexpr int XVFB_START_MS = 10000;
constexpr int STOP_GRACE_MS = 2000;
constexpr int POLL_MS = 10;

// XWD's header: 25 big-endian words, the window's name after them, then the colour map.
constexpr size_t XWD_HEADER_WORDS = 25;
enum xwd_word {
  XWD_HEADER_SIZE = 0,
  XWD_FORMAT = 2,
  XWD_DEPTH = 3,
  XWD_WIDTH = 4,
  XWD_HEIGHT = 5,
  XWD_BYTE_ORDER = 7,
  XWD_BITS_PER_PIXEL = 11,
  XWD_BYTES_PER_LINE = 12,
  XWD_RED_MASK = 14,
  XWD_GREEN_MASK = 15,
  XWD_BLUE_MASK = 16,
  XWD_COLOURS = 19,
};
constexpr uint32_t XWD_Z_PIXMAP = 2;
constexpr uint32_t XWD_LSB_FIRST = 0;
constexpr size_t XWD_COLOUR_BYTES = 12;

// The first byte is widened before its shift because a uint8_t promotes to a signed int, where
// 0x80 << 24 would not fit. Nothing is checked here: the caller makes sure that four bytes lie at
// `at`.
uint32_t be32(const std::string& d, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(d.data() + at);
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

uint32_t pixel32(const std::string& d, size_t at, bool lsb_first) {
  const auto* p = reinterpret_cast<const uint8_t*>(d.data() + at);
  return lsb_first ? static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]
                   : static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

int64_t elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               since)
      .count();
}

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS)); }

}  // namespace

// Builds argument and environment arrays of borrowed pointers, which need only outlive the
// posix_spawnp call. argv must hold at least the program's name, which is looked up on PATH. When
// the spawn fails the child comes back with pid -1, which has_ended, wait_for and stop take as
// nothing to wait for.
child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            const std::string& out, const std::string& err, const std::string& in) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // A variable given here replaces the test's own (a DISPLAY of the desktop the tests run on).
  const auto replaced = [&](const char* e) {
    for (const std::string& x : extra_env) {
      // The length takes in the '=', so "DISPLAY=:5" compares the eight characters "DISPLAY=" and
      // leaves a variable whose name merely starts with DISPLAY alone.
      const size_t name = x.find('=') + 1;
      if (strncmp(e, x.c_str(), name) == 0) return true;
    }
    return false;
  };
  std::vector<char*> env;
  for (char** e = environ; *e; e++) {
    if (!replaced(*e)) env.push_back(*e);
  }
  for (const std::string& e : extra_env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
  // The three files are opened in the child, so the test's own streams are untouched. With
  // /dev/null as input a program that reads gets end of file at once and cannot hang on a
  // terminal.
  posix_spawn_file_actions_addopen(&files, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.empty() ? "/dev/null" : out.c_str(), write_flags,
                                   0644);
  posix_spawn_file_actions_addopen(&files, 2, err.empty() ? "/dev/null" : err.c_str(), write_flags,
                                   0644);
  child c;
  if (posix_spawnp(&c.pid, args[0], &files, nullptr, args.data(), env.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return c;
}

namespace {

// The number Xvfb writes to the -displayfd pipe once it is ready; -1 when none came in time.
int read_display_number(int fd) {
  std::string text;
  const auto start = std::chrono::steady_clock::now();
  // One read may bring only part of the number; stopping at the "1" of "12" would name another
  // display, so the newline decides.
  while (text.find('\n') == std::string::npos) {
    const int64_t left = XVFB_START_MS - elapsed_ms(start);
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return -1;
    char buf[32];
    const ssize_t n = read(fd, buf, sizeof buf);
    // Zero bytes mean that no process holds the write end any more: Xvfb has exited, and there is
    // no need to sit out the timeout.
    if (n <= 0) return -1;
    text.append(buf, static_cast<size_t>(n));
  }
  return atoi(text.c_str());
}

}  // namespace

bool on_path(const char* program) {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The child held so far is stopped before its pid is overwritten, or nothing could signal or reap
// it later. Clearing other.pid hands over ownership: the temporary from `server_ = spawn(...)` is
// then destroyed without killing the new server.
child& child::operator=(child&& other) noexcept {
  if (this != &other) {
    stop(*this);
    pid = other.pid;
    status = other.status;
    other.pid = -1;
  }
  return *this;
}

child::~child() { stop(*this); }

// waitpid with WNOHANG answers 0 while the child runs and reaps it once it has ended. A reaped pid
// may be given to another process, so it is dropped at once and stop() cannot signal a stranger.
bool has_ended(child& c) {
  if (c.pid < 0) return true;
  int status = 0;
  if (waitpid(c.pid, &status, WNOHANG) != c.pid) return false;
  c.pid = -1;
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool wait_for(child& c, int timeout_ms) {
  if (c.pid < 0) return false;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (has_ended(c)) return c.status >= 0;
    if (elapsed_ms(start) >= timeout_ms) {
      stop(c);
      return false;
    }
    nap();
  }
}

// SIGTERM first, so that Xvfb takes its lock file away; SIGKILL for whatever does not listen.
void stop(child& c) {
  if (c.pid < 0) return;
  kill(c.pid, SIGTERM);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (waitpid(c.pid, &status, WNOHANG) != c.pid) {
    if (elapsed_ms(start) >= STOP_GRACE_MS) {
      kill(c.pid, SIGKILL);
      // SIGKILL cannot be caught or ignored, so this blocking wait is brief; it is needed to reap
      // the child, which would otherwise stay a zombie.
      waitpid(c.pid, &status, 0);
      break;
    }
    nap();
  }
  c.pid = -1;
  c.status = -1;
}

int run(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
        int timeout_ms, const std::string& out, const std::string& in) {
  child c = spawn(argv, extra_env, out, "", in);
  wait_for(c, timeout_ms);
  return c.status;
}

// A file that does not exist reads as an empty string, which lets wait_for_text poll for one that
// is yet to be created.
std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool wait_for_text(const std::string& path, const std::string& text, int timeout_ms) {
  const auto start = std::chrono::steady_clock::now();
  while (slurp(path).find(text) == std::string::npos) {
    if (elapsed_ms(start) >= timeout_ms) return false;
    nap();
  }
  return true;
}

image read_xwd(const std::string& path) {
  const std::string d = slurp(path);
  image img;
  if (d.size() < XWD_HEADER_WORDS * 4) return img;
  const auto word = [&](xwd_word w) { return be32(d, static_cast<size_t>(w) * 4); };
  // Only this one layout is taken, because its pixels, once their bytes are in order, are
  // 0x00RRGGBB and need no shifting by mask.
  if (word(XWD_FORMAT) != XWD_Z_PIXMAP || word(XWD_DEPTH) != 24 || word(XWD_BITS_PER_PIXEL) != 32 ||
      word(XWD_RED_MASK) != 0xFF0000 || word(XWD_GREEN_MASK) != 0xFF00 ||
      word(XWD_BLUE_MASK) != 0xFF) {
    return img;
  }
  const uint64_t width = word(XWD_WIDTH);
  const uint64_t height = word(XWD_HEIGHT);
  const uint64_t stride = word(XWD_BYTES_PER_LINE);
  // The pixels follow the header, whose size includes the window's name, and 12 bytes per colour:
  // a header of 160 bytes with 256 colours puts them at 160 + 3072 = 3232.
  const size_t first = word(XWD_HEADER_SIZE) + word(XWD_COLOURS) * XWD_COLOUR_BYTES;
  if (stride < width * 4 || d.size() < first + stride * height) return img;
  const bool lsb_first = word(XWD_BYTE_ORDER) == XWD_LSB_FIRST;
  img.width = width;
  img.height = height;
  img.pixels.resize(width * height);
  for (uint64_t y = 0; y < height; y++) {
    for (uint64_t x = 0; x < width; x++) {
      img.pixels[y * width + x] = pixel32(d, first + y * stride + x * 4, lsb_first) & 0xFFFFFF;
    }
  }
  return img;
}

xvfb::xvfb(uint64_t width, uint64_t height) {
  char tmpl[] = "/tmp/xvfbtest.XXXXXX";
  if (!mkdtemp(tmpl)) return;
  fbdir_ = tmpl;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // The write end goes to Xvfb: it alone loses close-on-exec.
  const int write_end = dup(fds[1]);
  close(fds[1]);
  // -displayfd takes the descriptor's number as text; the child inherits it under the same number.
  // The depth of 24 is what read_xwd accepts, and -noreset keeps the server from starting over
  // when its last client leaves.
  server_ = spawn({"Xvfb", "-displayfd", std::to_string(write_end), "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-fbdir", fbdir_,
                   "-nolisten", "tcp", "-noreset"},
                  {}, "", fbdir_ + "/log");
  // Has to come before the read: while this copy is open, an Xvfb that dies would not give end of
  // file on the pipe.
  close(write_end);
  display_ = server_.pid > 0 ? read_display_number(fds[0]) : -1;
  close(fds[0]);
  if (display_ < 0) stop(server_);
}

xvfb::~xvfb() {
  // The server goes first, as its files are in the directory removed next; the member's own
  // destructor would run only after this body.
  stop(server_);
  if (!fbdir_.empty()) std::filesystem::remove_all(fbdir_);
}

bool find_window(const xvfb& x, const std::string& title, int timeout_ms, window_box* out) {
  const std::string geometry = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                               "/xvfbtest.geometry." + std::to_string(getpid());
  // With --sync xdotool waits until a window matches, so the bound is run()'s timeout. The title
  // is read as a regular expression, anchored at both ends to keep longer titles out.
  const int status = run({"xdotool", "search", "--sync", "--onlyvisible", "--name",
                          "^" + title + "$", "getwindowgeometry", "--shell"},
                         {x.display_env()}, timeout_ms, geometry);
  std::stringstream lines(slurp(geometry));
  std::filesystem::remove(geometry);
  if (status != 0) return false;
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "WINDOW") out->id = value;
    if (key == "X") out->x = std::stoll(value);
    if (key == "Y") out->y = std::stoll(value);
    if (key == "WIDTH") out->width = std::stoull(value);
    if (key == "HEIGHT") out->height = std::stoull(value);
  }
  return !out->id.empty();
}

bool close_window(const xvfb& x, const std::string& id) {
#if SM_TEST_X11
  Display* d = XOpenDisplay(x.display().c_str());
  if (!d) return false;
  const Window w = std::stoul(id);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  // By the WM_PROTOCOLS convention the first word names the protocol and the second is a time
  // stamp; the owner decides what to do, so a true result says only that the message was sent.
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, w, False, NoEventMask, &e) != 0;
  XSync(d, False);
  XCloseDisplay(d);
  return sent;
#else
  return false;
#endif
}

image cursor_image(const xvfb& x) {
  image img;
#if SM_TEST_X11
  Display* d = XOpenDisplay(x.display().c_str());
  if (!d) return img;
  if (XFixesCursorImage* c = XFixesGetCursorImage(d)) {
    img.width = c->width;
    img.height = c->height;
    for (uint64_t i = 0; i < img.width * img.height; i++) {
      // XFixes gives each 32-bit ARGB pixel in an unsigned long, 8 bytes on 64-bit Linux, so they
      // are narrowed one by one and cannot be copied as a block.
      img.pixels.push_back(static_cast<uint32_t>(c->pixels[i]));
    }
    XFree(c);
  }
  XCloseDisplay(d);
#endif
  return img;
}

bool paint_behind(const xvfb& x, const std::string& id, int64_t left, int64_t top, uint64_t w,
                  uint64_t h, uint32_t colour) {
#if SM_TEST_X11
  Display* d = XOpenDisplay(x.display().c_str());
  if (!d) return false;
  const auto window = static_cast<Window>(std::stoul(id, nullptr, 0));
  GC gc = XCreateGC(d, window, 0, nullptr);
  // A 24-bit TrueColor visual's pixel value is the colour itself.
  XSetForeground(d, gc, colour);
  XFillRectangle(d, window, gc, static_cast<int>(left), static_cast<int>(top),
                 static_cast<unsigned>(w), static_cast<unsigned>(h));
  XFreeGC(d, gc);
  XSync(d, False);
  XCloseDisplay(d);
  return true;
#else
  (void)x, (void)id, (void)left, (void)top, (void)w, (void)h, (void)colour;
  return false;
#endif
}

image crop(const image& img, int64_t x, int64_t y, uint64_t w, uint64_t h) {
  image out;
  // A part that reaches over an edge gives an empty image and not a smaller one.
  if (x < 0 || y < 0 || static_cast<uint64_t>(x) + w > img.width ||
      static_cast<uint64_t>(y) + h > img.height) {
    return out;
  }
  out.width = w;
  out.height = h;
  for (uint64_t row = 0; row < h; row++) {
    const auto from = img.pixels.begin() + static_cast<int64_t>((static_cast<uint64_t>(y) + row) *
                                                                    img.width +
                                                                static_cast<uint64_t>(x));
    out.pixels.insert(out.pixels.end(), from, from + static_cast<int64_t>(w));
  }
  return out;
}

}  // namespace host_test
