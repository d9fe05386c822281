// The launcher beside rofi (drun mode) on one private X server (Xvfb, 1920x1080x24), both
// offering the same 20 apps: the launcher in the host's desktop window on the benchmark root,
// rofi with private XDG data, config and cache folders holding the same apps as desktop entries.
// Both sides are measured alike, from this process, by pixels read back from the X server:
// - start: the fork to the probe pixels inside the program's window showing its first frame
//   (the launcher: the colours of its first headless shot; rofi: the pixels' first change from
//   the empty screen); the floor is the same front end running a program that presents a bare
//   frame at once (apps/frame_probe);
// - a key: an XTest key press to the first change of the typed line's pixels, over 20 letters
//   that each rerun the search, and the process's on-processor time over them a key
//   (/proc/PID/schedstat; its idle use over as long a quiet spell is given beside it);
// - peak resident memory (VmHWM) after start, the 20 keys and the end of the keys.
// Headless, without the X server: the launcher's fork to first present (its host's stamp), and
// callgrind's instruction count a key (a run with 20 letters less one without, over 20).
// Every run is one repetition; the cases are interleaved at random, and the summary printed at
// the end gives median and p10 of each side and the ratio of the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if SM_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#endif

extern char** environ;

namespace {

const std::string BUILD = SM_BINARY_DIR;
const std::string ROOT = BUILD + "/peer-root";
const std::string XDG_DATA = BUILD + "/peer-xdg";  // holds applications/*.desktop
const std::string LAUNCHER = BUILD + "/apps/launcher/launcher";
const std::string FRAME_PROBE = BUILD + "/apps/frame_probe/frame_probe";

constexpr int SCREEN_W = 1920, SCREEN_H = 1080;
const char* const SCREEN = "1920x1080";
// 20 letters, each changing the query and so rerunning the search.
const std::string LETTERS = "calendarsettingsmail";
// The floor's program presents its first frame as it opens its window, before it reads an event,
// as the launcher does; its next two frames follow at once, differing from the first only in a
// square each above and left of this corner of the window, where the floor has no probe pixels.
constexpr int FLOOR_STILL_X = 160, FLOOR_STILL_Y = 120;
// Probe pixels: a grid over the program's window.
constexpr int GRID = 4;
// Bounds on what takes milliseconds; a side that misses one fails its run.
constexpr int START_BOUND_MS = 10000;
constexpr int KEY_BOUND_MS = 2000;
// After the first frame, before the first key: rofi reads its entries and the launcher settles.
constexpr int SETTLE_AFTER_START_MS = 500;
// After a key's first change, before the next key: longer than either side's frame pacing, so
// that each key starts from a finished frame.
constexpr int SETTLE_AFTER_KEY_MS = 60;
constexpr double MIB = 1024.0 * 1024.0;

uint64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000 + static_cast<uint64_t>(ts.tv_nsec);
}
double ms_between(uint64_t a, uint64_t b) { return static_cast<double>(b - a) / 1e6; }
void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// --- Processes ----------------------------------------------------------------------------

// Starts argv with the given environment (none: this process's), standard output and error to
// `out` (or /dev/null); -1 when it cannot.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>* env,
            const std::string& out = "/dev/null") {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  if (env) {
    for (const std::string& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int r = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  return r == 0 ? pid : -1;
}

// Ends a process this program started, by its id: asked first, then made to.
void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; i++) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    sleep_ms(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Runs to the end; the exit status, -1 when it did not end by itself.
int run(const std::vector<std::string>& argv, const std::string& out = "/dev/null") {
  const pid_t pid = start(argv, nullptr, out);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool on_path(const char* program) {
  std::stringstream path(getenv("PATH") ? getenv("PATH") : "");
  for (std::string dir; std::getline(path, dir, ':');) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The first field of /proc/PID/schedstat: nanoseconds on a processor.
uint64_t on_cpu_ns(pid_t pid) {
  unsigned long long ns = 0;
  std::ifstream(std::string("/proc/") + std::to_string(pid) + "/schedstat") >> ns;
  return ns;
}

// A "Name:   N kB" line of /proc/PID/status, in bytes.
double status_bytes(pid_t pid, const std::string& name) {
  std::stringstream s(slurp("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(s, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) * 1024.0;
  }
  return 0;
}

// Runs to the end, reading its peak resident size meanwhile: the child's own figure at its end
// (rusage) would be no smaller than this process's, whose memory it shared until its exec.
int run_reading_peak(const std::vector<std::string>& argv, const std::string& out, double* peak_bytes) {
  const pid_t pid = start(argv, nullptr, out);
  if (pid < 0) return -1;
  int status = 0;
  *peak_bytes = 0;
  for (;;) {
    const double hwm = status_bytes(pid, "VmHWM");
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    *peak_bytes = std::max(*peak_bytes, hwm);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The mono= value of the first host stamp line of that kind in a log; 0 when there is none.
uint64_t first_stamp_ns(const std::string& log, const std::string& kind) {
  const size_t at = log.find("host: stamp " + kind);
  if (at == std::string::npos) return 0;
  const size_t mono = log.find("mono=", at);
  return mono == std::string::npos ? 0 : std::stoull(log.substr(mono + 5)) * 1000;
}

// --- Pictures -----------------------------------------------------------------------------

struct picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

picture read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  picture p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> px(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  for (uint32_t& v : px) v &= 0xFFFFFF;
  p.pixels = std::move(px);
  return p;
}

struct box {
  int x = 0, y = 0, w = 0, h = 0;
};

struct point {
  int x, y;
};

std::vector<point> grid_in(const box& b) {
  std::vector<point> out;
  for (int j = 0; j < GRID; j++) {
    for (int i = 0; i < GRID; i++) {
      out.push_back({b.x + b.w * (2 * i + 1) / (2 * GRID), b.y + b.h * (2 * j + 1) / (2 * GRID)});
    }
  }
  return out;
}

// --- The X server -------------------------------------------------------------------------

#if SM_HAVE_XTEST

class xserver {
 public:
  // Xvfb on a display number it picks itself (-displayfd), black root, no TCP.
  xserver() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = start({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  std::string(SCREEN) + "x24", "-nolisten", "tcp", "-br"},
                 nullptr);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char ch = 0;
    while (poll(&p, 1, START_BOUND_MS) == 1 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    dpy_ = XOpenDisplay(name_.c_str());
  }
  ~xserver() {
    if (dpy_) XCloseDisplay(dpy_);
    stop(pid_);
  }
  xserver(const xserver&) = delete;
  xserver& operator=(const xserver&) = delete;

  Display* dpy() const { return dpy_; }
  const std::string& name() const { return name_; }

  // The screen's pixels in b.
  picture grab(const box& b) const {
    picture p;
    XImage* im = XGetImage(dpy_, DefaultRootWindow(dpy_), b.x, b.y, static_cast<unsigned>(b.w),
                           static_cast<unsigned>(b.h), AllPlanes, ZPixmap);
    if (!im) return p;
    p.width = b.w;
    p.height = b.h;
    p.pixels.resize(static_cast<size_t>(b.w) * b.h);
    for (int y = 0; y < b.h; y++) {
      const auto* row = reinterpret_cast<const uint32_t*>(im->data + static_cast<size_t>(y) * im->bytes_per_line);
      for (int x = 0; x < b.w; x++) p.pixels[static_cast<size_t>(y) * b.w + x] = row[x] & 0xFFFFFF;
    }
    XDestroyImage(im);
    return p;
  }

  // The probe pixels' colours now, one strip a grid row.
  std::vector<uint32_t> probe(const std::vector<point>& points) const {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < points.size(); i += GRID) {
      const int x0 = points[i].x, x1 = points[i + GRID - 1].x;
      const picture strip = grab({x0, points[i].y, x1 - x0 + 1, 1});
      if (strip.pixels.empty()) return {};
      for (size_t k = i; k < i + GRID; k++) out.push_back(strip.at(points[k].x - x0, 0));
    }
    return out;
  }

  void key(const char letter) const {
    const char name[2] = {letter, 0};
    const KeyCode code = XKeysymToKeycode(dpy_, XStringToKeysym(name));
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    XFlush(dpy_);
  }

  // The biggest viewable window on the root, optionally of that exact name.
  bool find_window(const char* title, Window* out, box* where) const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n)) return false;
    int best = 0;
    for (unsigned i = 0; i < n; i++) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable) continue;
      if (title) {
        char* name = nullptr;
        const bool same = XFetchName(dpy_, children[i], &name) && name && strcmp(name, title) == 0;
        if (name) XFree(name);
        if (!same) continue;
      }
      if (a.width * a.height <= best) continue;
      best = a.width * a.height;
      *out = children[i];
      *where = {a.x, a.y, a.width, a.height};
    }
    if (children) XFree(children);
    return best > 0;
  }

  void focus(Window w) const {
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    XSync(dpy_, False);
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* dpy_ = nullptr;
};

#endif

// --- The sides ----------------------------------------------------------------------------

enum side_kind { ROFI, LAUNCHER_SIDE, FLOOR, SIDE_COUNT };
const char* const SIDE_NAMES[] = {"rofi", "launcher", "floor"};

// What one side's runs are measured by, learnt once before the timed runs.
struct side {
  std::vector<std::string> argv, env;
  std::string log;                 // its standard output and error
  std::vector<point> probes;       // on the X screen
  std::vector<uint32_t> expected;  // the first frame's colours; empty: any change from black
  box key_band;                    // the typed line, on the X screen
  bool types = false;
};

// Every figure of every run, by side.
struct figures {
  std::vector<double> start_ms, present_ms, key_ms, cpu_key_ms, idle_key_ms, hwm;
  // The host's side of each key by its stamps: press to the key taken, taken to the present
  // (wall and processor), present to the pixels' change.
  std::vector<double> key_wait_ms, key_taken_ms, key_taken_cpu_ms, key_shown_ms;
  std::vector<double> headless_ms, headless_hwm;
  double callgrind_per_key = 0;
};
figures results[SIDE_COUNT];
std::string rofi_version;
box launcher_window;  // as its host log places it

// The host's buffers of the screen's and the window's size, which rofi leaves to the X server:
// the front end's kept screen and the desktop window's surface, and the host's copy of each
// window's pixels.
double host_buffer_bytes(int window_w, int window_h) {
  constexpr int SCREEN_BUFFERS = 2;
  return (static_cast<double>(SCREEN_BUFFERS) * SCREEN_W * SCREEN_H + static_cast<double>(window_w) * window_h) * 4;
}

class peer_bench {
 public:
  // Empty when every side in the desktop could be set up; else why not (the headless cases
  // run either way).
  std::string set_up() {
    char tmpl[] = "/tmp/launcher_peer.XXXXXX";
    if (!mkdtemp(tmpl)) return "no temporary folder";
    files_ = tmpl;
#if !SM_HAVE_XTEST
    return "built without libX11 and libXtst (Debian's libxtst-dev)";
#else
    if (!on_path("Xvfb")) return "Xvfb is missing (Debian's xvfb)";
    if (!on_path("rofi")) return "rofi is missing (Debian's rofi)";
    if (!std::filesystem::exists(XDG_DATA + "/applications")) return "no " + XDG_DATA + "/applications";
    for (const char* d : {"config", "cache", "home", "none"}) std::filesystem::create_directory(files_ + "/" + d);
    x_ = std::make_unique<xserver>();
    if (!x_->dpy()) return "Xvfb did not come up";
    rofi_version = version_of_rofi();
    if (std::string why = set_up_launcher(); !why.empty()) return why;
    if (std::string why = set_up_floor(); !why.empty()) return why;
    if (std::string why = set_up_rofi(); !why.empty()) return why;
    return "";
#endif
  }

  ~peer_bench() {
    x_.reset();
    if (!files_.empty()) std::filesystem::remove_all(files_);
  }

  // One run of a side: start, 20 keys (when it types), peak memory, end.
  std::string measure(side_kind k) {
#if SM_HAVE_XTEST
    side& s = sides_[k];
    figures& f = results[k];
    const uint64_t t0 = now_ns();
    const pid_t pid = start(s.argv, &s.env, s.log);
    if (pid < 0) return "cannot start " + s.argv[0];
    const auto first_frame = [&] {
      const std::vector<uint32_t> now = x_->probe(s.probes);
      if (now.empty()) return false;
      if (!s.expected.empty()) return now == s.expected;
      return std::all_of(now.begin(), now.end(), [](uint32_t c) { return c != 0; });
    };
    if (!wait_until(first_frame, START_BOUND_MS)) {
      std::string seen;
      const std::vector<uint32_t> now = x_->probe(s.probes);
      for (size_t i = 0; i < now.size() && i < s.expected.size(); i++) {
        char pair[32];
        snprintf(pair, sizeof pair, " %06x/%06x", now[i], s.expected[i]);
        seen += pair;
      }
      stop(pid);
      return std::string(SIDE_NAMES[k]) + ": no first frame within the bound (seen/expected:" + seen + ")";
    }
    f.start_ms.push_back(ms_between(t0, now_ns()));
    if (s.types) {
      sleep_ms(SETTLE_AFTER_START_MS);
      if (k == LAUNCHER_SIDE) focus_desktop_window();
      const uint64_t cpu0 = on_cpu_ns(pid);
      std::vector<uint64_t> pressed, changed;
      const uint64_t keys_t0 = now_ns();
      for (const char letter : LETTERS) {
        const picture before = x_->grab(s.key_band);
        const uint64_t t = now_ns();
        x_->key(letter);
        if (!wait_until([&] { return x_->grab(s.key_band).pixels != before.pixels; }, KEY_BOUND_MS)) {
          stop(pid);
          return std::string(SIDE_NAMES[k]) + ": a key showed no change within the bound";
        }
        pressed.push_back(t);
        changed.push_back(now_ns());
        f.key_ms.push_back(ms_between(t, changed.back()));
        sleep_ms(SETTLE_AFTER_KEY_MS);
      }
      const uint64_t keys_t1 = now_ns();
      const uint64_t cpu1 = on_cpu_ns(pid);
      const double keys = static_cast<double>(LETTERS.size());
      f.cpu_key_ms.push_back(static_cast<double>(cpu1 - cpu0) / 1e6 / keys);
      // As long again with nothing to do: what the same span costs idle.
      std::this_thread::sleep_for(std::chrono::nanoseconds(keys_t1 - keys_t0));
      f.idle_key_ms.push_back(static_cast<double>(on_cpu_ns(pid) - cpu1) / 1e6 / keys);
      if (k == LAUNCHER_SIDE) note_key_stamps(s, pressed, changed, f);
    }
    f.hwm.push_back(status_bytes(pid, "VmHWM"));
    stop(pid);
    if (k != ROFI) {
      // The host's own stamp of its first present: how much of the start is the X server's.
      if (const uint64_t present = first_stamp_ns(slurp(s.log), "present")) f.present_ms.push_back(ms_between(t0, present));
    }
#else
    (void)k;
#endif
    return "";
  }

  // Headless, no X server: the fork to the first present by the host's stamp.
  std::string headless(side_kind k) {
    if (files_.empty()) return "no temporary folder";
    const std::string log = files_ + "/headless.log";
    const std::vector<std::string> argv = hosted(k, {"--stamps", "--exit-after-present", "1"});
    const uint64_t t0 = now_ns();
    if (run(argv, log) != 0) return std::string(SIDE_NAMES[k]) + ": the headless run failed";
    const uint64_t present = first_stamp_ns(slurp(log), "present");
    if (present == 0) return "no present stamp in the headless log";
    results[k].headless_ms.push_back(ms_between(t0, present));
    // The same start and the 20 letters (the floor only waits as long), headless: peak memory
    // without the desktop window.
    const std::string script = files_ + "/letters.script";
    std::ofstream(script) << letters_script(k != FLOOR);
    double peak = 0;
    if (run_reading_peak(hosted(k, {"--script", script}), log, &peak) != 0) return std::string(SIDE_NAMES[k]) + ": the headless letters failed";
    results[k].headless_hwm.push_back(peak);
    return "";
  }

  // A headless script of the 20 letters, each after its own wait, or of the waits alone.
  static std::string letters_script(bool typed) {
    std::string text = "wait 200\n";
    for (const char letter : LETTERS) text += (typed ? std::string("type ") + letter + "\n" : "") + "wait 50\n";
    return text;
  }

  // Instructions a key: a headless run typing the letters less one that only waits as long.
  std::string callgrind() {
    if (files_.empty()) return "no temporary folder";
    if (!on_path("valgrind")) return "valgrind is missing (Debian's valgrind)";
    double counts[2] = {};
    const std::string scripts[2] = {letters_script(false), letters_script(true)};
    for (int i = 0; i < 2; i++) {
      const std::string script = files_ + "/callgrind.script", out = files_ + "/callgrind.out";
      std::ofstream(script) << scripts[i];
      std::filesystem::remove(out);
      std::vector<std::string> argv = {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + out};
      for (const std::string& a : hosted(LAUNCHER_SIDE, {"--script", script})) argv.push_back(a);
      const int status = run(argv, files_ + "/callgrind.log");
      const std::string text = slurp(out);
      const size_t at = text.find("\nsummary: ");
      if (status != 0 || at == std::string::npos) return "the callgrind run failed: " + slurp(files_ + "/callgrind.log");
      counts[i] = std::stod(text.substr(at + 10));
    }
    results[LAUNCHER_SIDE].callgrind_per_key = (counts[1] - counts[0]) / static_cast<double>(LETTERS.size());
    return "";
  }

 private:
  template <typename F>
  static bool wait_until(F done, int bound_ms) {
    const uint64_t t0 = now_ns();
    while (!done()) {
      if (ms_between(t0, now_ns()) > bound_ms) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }

  // The host's options of every run of the launcher or the floor. A fixed local time: the
  // desktop window's real clock would otherwise choose another colour scheme than the headless
  // shot's virtual morning.
  static std::vector<std::string> hosted(side_kind k, std::initializer_list<std::string> options) {
    std::vector<std::string> argv = {k == FLOOR ? FRAME_PROBE : LAUNCHER, "--root", ROOT, "--no-spawn",
                                     "--local-time", "12:00"};
    argv.insert(argv.end(), options);
    return argv;
  }

#if SM_HAVE_XTEST
  std::vector<std::string> desktop_env() const {
    return {"DISPLAY=" + x_->name(), "PATH=/usr/bin:/bin", "HOME=" + files_ + "/home",
            "XDG_DATA_HOME=" + XDG_DATA, "XDG_DATA_DIRS=" + files_ + "/none",
            "XDG_CONFIG_HOME=" + files_ + "/config", "XDG_CONFIG_DIRS=" + files_ + "/none",
            "XDG_CACHE_HOME=" + files_ + "/cache",
            // The desktop window drawn without GL, as rofi draws: the host's front end then holds
            // plain buffers of the screen's size, not a software GL stack of some 100 MiB.
            "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"};
  }

  std::string version_of_rofi() {
    const std::string out = files_ + "/rofi.version";
    run({"/usr/bin/rofi", "-version"}, out);
    std::string v = slurp(out);
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    // "Version: 1.7.3"
    const size_t number = v.find_first_of("0123456789");
    return "rofi " + (number == std::string::npos ? v : v.substr(number));
  }

  // The host's side, in the desktop window: the probe pixels' colours from the same program's
  // first headless shot, and the window's place from its host log.
  std::string set_up_hosted(side_kind k) {
    side& s = sides_[k];
    const std::string shot = files_ + "/" + SIDE_NAMES[k] + ".png", script = files_ + "/shot.script";
    const std::string log = files_ + "/shot.log";
    std::ofstream(script) << "wait 1\nshot " << shot << "\n";
    const std::vector<std::string> argv = hosted(k, {"--screen", SCREEN, "--script", script});
    if (run(argv, log) != 0) return std::string(SIDE_NAMES[k]) + ": the headless shot failed: " + slurp(log);
    const picture first = read_png(shot);
    box win;
    const std::string text = slurp(log);
    const size_t at = text.find("host: window 256 created ");
    if (first.width != SCREEN_W || at == std::string::npos ||
        sscanf(text.c_str() + at, "host: window 256 created %dx%d at %d,%d", &win.w, &win.h, &win.x, &win.y) != 4) {
      return std::string(SIDE_NAMES[k]) + ": no first shot or window line";
    }
    s.argv = hosted(k, {"--stamps", "--window"});
    s.env = desktop_env();
    s.log = files_ + "/" + SIDE_NAMES[k] + ".log";
    if (k == LAUNCHER_SIDE) launcher_window = win;
    s.probes = grid_in(k == FLOOR ? box{win.x + FLOOR_STILL_X, win.y + FLOOR_STILL_Y, win.w - FLOOR_STILL_X,
                                        win.h - FLOOR_STILL_Y}
                                  : win);
    for (const point& p : s.probes) s.expected.push_back(first.at(p.x, p.y));
    return "";
  }

  std::string set_up_floor() { return set_up_hosted(FLOOR); }

  std::string set_up_launcher() {
    if (std::string why = set_up_hosted(LAUNCHER_SIDE); !why.empty()) return why;
    side& s = sides_[LAUNCHER_SIDE];
    s.types = true;
    // A first run finds the desktop window (at the X screen's origin: the probe pixels are the
    // host screen's) and the typed line.
    const pid_t pid = start(s.argv, &s.env, s.log);
    sleep_ms(2000);
    Window w = 0;
    box desktop;
    if (!x_->find_window("startmenu host", &w, &desktop) || desktop.x != 0 || desktop.y != 0) {
      stop(pid);
      return "launcher: no desktop window at the screen's origin: " + slurp(s.log);
    }
    x_->focus(w);
    s.key_band = typed_line(launcher_window);
    stop(pid);
    return s.key_band.h > 0 ? "" : "launcher: a letter changed nothing";
  }

  std::string set_up_rofi() {
    side& s = sides_[ROFI];
    s.argv = {"/usr/bin/rofi", "-show", "drun"};
    s.env = desktop_env();
    s.log = files_ + "/rofi.log";
    s.types = true;
    const pid_t pid = start(s.argv, &s.env, s.log);
    sleep_ms(2000);
    Window w = 0;
    box win;
    if (!x_->find_window(nullptr, &w, &win)) {
      stop(pid);
      return "rofi: no window: " + slurp(s.log);
    }
    s.probes = grid_in(win);
    s.key_band = typed_line(win);
    stop(pid);
    return s.key_band.h > 0 ? "" : "rofi: a letter changed nothing";
  }

  // The rows a typed letter changes first, top down: the band of the line the text goes to,
  // the whole width of the window.
  box typed_line(const box& win) {
    const picture before = x_->grab(win);
    x_->key('x');
    sleep_ms(500);
    const picture after = x_->grab(win);
    int top = -1, bottom = -1;
    for (int y = 0; y < win.h; y++) {
      bool changed = false;
      for (int x = 0; x < win.w && !changed; x++) changed = before.at(x, y) != after.at(x, y);
      if (changed && top < 0) top = y;
      if (changed) bottom = y;
      if (!changed && top >= 0) break;
    }
    if (top < 0) return {};
    return {win.x, win.y + top, win.w, bottom - top + 1};
  }

  void focus_desktop_window() {
    Window w = 0;
    box b;
    if (x_->find_window("startmenu host", &w, &b)) x_->focus(w);
  }

  // The i-th key stamp of the run is the i-th letter pressed (each letter one byte); the first
  // present after it is the key's frame.
  static void note_key_stamps(const side& s, const std::vector<uint64_t>& pressed, const std::vector<uint64_t>& changed,
                              figures& f) {
    std::stringstream log(slurp(s.log));
    size_t keys = 0;
    uint64_t key_taken = 0, key_cpu = 0;
    for (std::string line; std::getline(log, line) && keys <= pressed.size();) {
      const size_t mono = line.find("mono="), cpu = line.find("cpu=");
      if (line.rfind("host: stamp ", 0) != 0 || mono == std::string::npos || cpu == std::string::npos) continue;
      const uint64_t t = std::stoull(line.substr(mono + 5)) * 1000, c = std::stoull(line.substr(cpu + 4)) * 1000;
      if (line.rfind("host: stamp key", 0) == 0) {
        if (keys < pressed.size()) f.key_wait_ms.push_back(ms_between(pressed[keys], t));
        keys++;
        key_taken = t;
        key_cpu = c;
      } else if (key_taken != 0) {
        f.key_taken_ms.push_back(ms_between(key_taken, t));
        f.key_taken_cpu_ms.push_back(ms_between(key_cpu, c));
        if (keys <= changed.size()) f.key_shown_ms.push_back(ms_between(t, changed[keys - 1]));
        key_taken = 0;
      }
    }
  }

  std::unique_ptr<xserver> x_;
#endif
  std::string files_;
  side sides_[SIDE_COUNT];
};

peer_bench* bench = nullptr;
std::string setup_error;

void BM_Desktop(benchmark::State& state, side_kind k) {
  for (auto _ : state) {
    if (!setup_error.empty()) {
      state.SkipWithError(setup_error.c_str());
      return;
    }
    if (const std::string why = bench->measure(k); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  const figures& f = results[k];
  state.counters["start_ms"] = f.start_ms.back();
  if (!f.cpu_key_ms.empty()) state.counters["cpu_key_ms"] = f.cpu_key_ms.back();
  state.counters["hwm_mib"] = f.hwm.back() / MIB;
}

void BM_Headless(benchmark::State& state, side_kind k) {
  for (auto _ : state) {
    if (const std::string why = bench->headless(k); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  state.counters["first_present_ms"] = results[k].headless_ms.back();
}

void BM_Callgrind(benchmark::State& state) {
  for (auto _ : state) {
    if (const std::string why = bench->callgrind(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  state.counters["instructions_a_key"] = results[LAUNCHER_SIDE].callgrind_per_key;
}

// --- The summary --------------------------------------------------------------------------

void row(const char* what, const std::vector<double>& launcher, const std::vector<double>& rofi, double scale,
         const char* unit) {
  const double lm = quantile(launcher, 0.5) / scale, rm = quantile(rofi, 0.5) / scale;
  printf("  %-40s launcher %9.3f (p10 %9.3f)   rofi %9.3f (p10 %9.3f) %-4s  ratio %.3f\n", what, lm,
         quantile(launcher, 0.1) / scale, rm, quantile(rofi, 0.1) / scale, unit, rm > 0 ? lm / rm : 0.0);
}

void one(const char* what, const std::vector<double>& v, const char* unit) {
  printf("  %-40s median %9.3f (p10 %9.3f) %s, n=%zu\n", what, quantile(v, 0.5), quantile(v, 0.1), unit, v.size());
}

const char* met(bool ok) { return ok ? "met" : "MISSED"; }

std::vector<double> in_mib(const std::vector<double>& bytes) {
  std::vector<double> out;
  for (const double b : bytes) out.push_back(b / MIB);
  return out;
}

void print_headless() {
  const figures &l = results[LAUNCHER_SIDE], &fl = results[FLOOR];
  printf("\nHeadless (median, p10):\n");
  one("launcher: fork to first present", l.headless_ms, "ms");
  one("floor: fork to first present", fl.headless_ms, "ms");
  one("launcher: VmHWM, 20 letters", in_mib(l.headless_hwm), "MiB");
  one("floor: VmHWM", in_mib(fl.headless_hwm), "MiB");
  printf("  %-40s %.0f\n", "launcher: instructions a key", l.callgrind_per_key);
}

void print_desktop() {
  const figures &l = results[LAUNCHER_SIDE], &r = results[ROFI], &fl = results[FLOOR];
  if (l.start_ms.empty() || r.start_ms.empty() || fl.start_ms.empty()) return;
  const double buffers = host_buffer_bytes(launcher_window.w, launcher_window.h);
  std::vector<double> hwm_without;
  for (const double b : l.hwm) hwm_without.push_back(b - buffers);
  printf("\nThe launcher beside %s in the desktop, %zu runs each (median, p10):\n", rofi_version.c_str(),
         l.start_ms.size());
  row("start to first frame", l.start_ms, r.start_ms, 1, "ms");
  row("key to presented frame", l.key_ms, r.key_ms, 1, "ms");
  row("on-CPU a key", l.cpu_key_ms, r.cpu_key_ms, 1, "ms");
  row("on-CPU idle as long, a key", l.idle_key_ms, r.idle_key_ms, 1, "ms");
  row("VmHWM", l.hwm, r.hwm, MIB, "MiB");
  row("VmHWM without host buffers", hwm_without, r.hwm, MIB, "MiB");
  printf("  (host buffers: %.1f MiB, 2 screens of %dx%d and the %dx%d window)\n", buffers / MIB, SCREEN_W,
         SCREEN_H, launcher_window.w, launcher_window.h);
  one("floor: start to first frame", fl.start_ms, "ms");
  one("floor: VmHWM", in_mib(fl.hwm), "MiB");
  one("launcher: fork to its first present", l.present_ms, "ms");
  one("floor: fork to its first present", fl.present_ms, "ms");
  one("launcher: key press to key taken", l.key_wait_ms, "ms");
  one("launcher: key taken to present", l.key_taken_ms, "ms");
  one("launcher: key taken to present, CPU", l.key_taken_cpu_ms, "ms");
  one("launcher: present to pixels changed", l.key_shown_ms, "ms");
  const double start_ratio = quantile(l.start_ms, 0.5) / quantile(r.start_ms, 0.5);
  const double over_floor = quantile(l.start_ms, 0.5) - quantile(fl.start_ms, 0.5);
  const double cpu = quantile(l.cpu_key_ms, 0.5), cpu_rofi = quantile(r.cpu_key_ms, 0.5);
  const double hwm_ratio = quantile(hwm_without, 0.5) / quantile(r.hwm, 0.5);
  printf("Goals:\n");
  printf("  launcher / rofi start under 0.25: %.3f %s\n", start_ratio, met(start_ratio < 0.25));
  printf("  launcher minus floor under 8 ms: %.2f ms %s\n", over_floor, met(over_floor < 8));
  printf("  CPU a key under rofi's: %.3f / %.3f ms %s\n", cpu, cpu_rofi, met(cpu < cpu_rofi));
  printf("  CPU a key under 2 ms: %.3f ms %s\n", cpu, met(cpu < 2));
  printf("  VmHWM without host buffers / rofi under 1: %.3f %s\n", hwm_ratio, met(hwm_ratio < 1));
}

}  // namespace

// Ten repetitions, in random interleaving, unless the command line says otherwise; the summary
// after all of them.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string reps = "--benchmark_repetitions=10";
  bool has_reps = false, has_interleave = false;
  for (int i = 1; i < argc; ++i) {
    has_reps |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    has_interleave |= std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  }
  if (!has_interleave) args.push_back(interleave.data());
  if (!has_reps) args.push_back(reps.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  peer_bench b;
  bench = &b;
  setup_error = b.set_up();
  if (!setup_error.empty()) printf("launcher_peer: the desktop cases skip: %s\n", setup_error.c_str());
  for (const side_kind k : {ROFI, LAUNCHER_SIDE, FLOOR}) {
    benchmark::RegisterBenchmark((std::string("desktop/") + SIDE_NAMES[k]).c_str(), BM_Desktop, k)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const side_kind k : {LAUNCHER_SIDE, FLOOR}) {
    benchmark::RegisterBenchmark((std::string("headless/") + SIDE_NAMES[k]).c_str(), BM_Headless, k)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("callgrind/launcher", BM_Callgrind)->Iterations(1)->Repetitions(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_headless();
  print_desktop();
  return 0;
}
