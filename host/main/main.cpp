// The host's main(): host options, then "--" and the program's own arguments. It sets the host up,
// places the start block (argument 0 the program's start path) and runs the program, headless or,
// with --window, in a desktop window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/clock.h"
#include "host/display.h"
#include "host/file_index.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/power.h"
#include "host/program.h"
#include "host/root.h"
#include "host/script.h"
#include "host/session.h"
#include "host/spawn.h"
#include "host/stamps.h"
#include "host/start_block.h"
#include "host/windows.h"
#if SM_WINDOW_FRONT
#include "host/window/front_window.h"
#endif

namespace {

// Takes two strings, the host's own name and WINDOW_NOTE, in the order print_usage passes them. It
// ends with the heading of the script commands, because script_help's text is printed right after
// it.
const char* const USAGE =
    "usage: %s [host options] [-- program arguments]\n"
    "  --root DIR     the folder that stands for the system's \"/\" (required)\n"
    "  --start PATH   the program's start path, passed as argument 0\n"
    "                 (default /apps/launcher.kpa/start)\n"
    "  --uid N        the session user's id (default 1000)\n"
    "  --local-time H:MM  the host's local time of day at start\n"
    "  --screen WxH   the screen size (default 1920x1080)\n"
    "  --scale N      the UI scale (default 1)\n"
    "  --heads LIST   display heads as WxH+X+Y separated by commas; the screen is\n"
    "                 their bounding box (default one head covering the screen)\n"
    "  --script FILE  commands for the headless screen, one a line, \"-\" for\n"
    "                 standard input (below); commands before the first wait run\n"
    "                 before the program starts; the run ends when the script ends\n"
    "                 while the program still runs, and fails when a file it\n"
    "                 should write is not written\n"
    "  --no-spawn     record process starts without starting anything\n"
    "  --index PATH|none  the folder of the root the file index holds, or none\n"
    "                 (default the session user's home in the root's /etc/passwd)\n"
    "  --power-refuses  reboot answers -1 (not permitted) instead of ending the run\n"
    "  --exit-after-present N  end the run with status 0 right after the Nth\n"
    "                 present of any window (2141 or 1800)\n"
    "  --stamps       a host log line for each key event the program takes and each\n"
    "                 present, with real and processor microseconds (host log: stamp)\n"
    "  --window       show the screen 1:1 in a desktop window, in real time, with the\n"
    "                 desktop's keyboard, pointer and clipboard; script waits are\n"
    "                 real milliseconds%s\n"
    "  --help         this text\n"
    "script commands (WIN: a window's creation number, 1 for the run's first, or\n"
    "active; X, Y: screen pixels):\n";

// What parse collects for the later steps of main. Options without a field here, such as --uid or
// --stamps, go straight to their host module during parsing. The pointers refer to argv or to
// literals, so nothing here is freed.
struct options {
  const char* root = nullptr;
  const char* start = "/apps/launcher.kpa/start";
  const char* script = nullptr;
  const char* heads = nullptr;
  // Tells an explicit --screen from the default size: only the explicit one may override the
  // bounding box of the heads.
  bool screen_given = false;
  uint64_t width = host::DEFAULT_SCREEN_WIDTH;
  uint64_t height = host::DEFAULT_SCREEN_HEIGHT;
  uint64_t scale = 1;
  bool window = false;
  std::vector<const char*> program_args;
  bool help = false;
};

#if SM_WINDOW_FRONT
constexpr bool WINDOW_BUILT = true;
const char* const WINDOW_NOTE = "";
#else
constexpr bool WINDOW_BUILT = false;
const char* const WINDOW_NOTE =
    "\n                 (not in this build: SDL2's development files, libsdl2-dev,\n"
    "                 were missing when it was configured)";
#endif

// A whole decimal number; false for anything else.
bool parse_number(const char* text, uint64_t* out) {
  // strtoull alone would skip leading blanks and take a sign, turning "-1" into a huge number.
  // Asking for a digit first rules out both, and the empty text as well.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  *out = strtoull(text, &end, 10);
  // The whole text must be used up: "12x" stops at the x and fails. A number beyond 64 bits comes
  // out as the largest uint64_t.
  return *end == 0;
}

// Goes through argv once from the left, so a repeated option that has a field in o keeps its last
// value. An option that needs a value matches only when another argument follows; as the last
// argument it falls to the final else and fails like an unknown one. Without --help, a missing
// --root also fails.
bool parse(int argc, char** argv, options& o) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    const bool has_value = i + 1 < argc;
    if (strcmp(a, "--") == 0) {
      // All that follows "--" belongs to the program, even words that look like host options.
      for (i++; i < argc; i++) o.program_args.push_back(argv[i]);
      break;
    } else if (strcmp(a, "--root") == 0 && has_value) {
      o.root = argv[++i];
    } else if (strcmp(a, "--start") == 0 && has_value) {
      o.start = argv[++i];
    } else if (strcmp(a, "--uid") == 0 && has_value) {
      uint64_t uid = 0;
      if (!parse_number(argv[++i], &uid)) return false;
      host::session_set_uid(uid);
    } else if (strcmp(a, "--local-time") == 0 && has_value) {
      char* end = nullptr;
      const uint64_t hour = strtoull(argv[++i], &end, 10);
      // For "9:30" the first strtoull stops at the colon with 9, and the second starts behind it
      // and gives 30. Without a colon the option fails before the clock is touched.
      if (*end != ':' || !host::clock_set_local_time(hour, strtoull(end + 1, nullptr, 10))) return false;
    } else if (strcmp(a, "--screen") == 0 && has_value) {
      if (!host::display_parse_size(argv[++i], &o.width, &o.height)) return false;
      o.screen_given = true;
    } else if (strcmp(a, "--scale") == 0 && has_value) {
      if (!parse_number(argv[++i], &o.scale)) return false;
    } else if (strcmp(a, "--heads") == 0 && has_value) {
      o.heads = argv[++i];
    } else if (strcmp(a, "--script") == 0 && has_value) {
      o.script = argv[++i];
    } else if (strcmp(a, "--no-spawn") == 0) {
      host::spawn_set_enabled(false);
    } else if (strcmp(a, "--window") == 0) {
      o.window = true;
    } else if (strcmp(a, "--index") == 0 && has_value) {
      const char* folder = argv[++i];
      if (*folder == 0) return false;
      if (strcmp(folder, "none") == 0) {
        host::file_index_set_none();
      } else {
        host::file_index_set_folder(folder);
      }
    } else if (strcmp(a, "--exit-after-present") == 0 && has_value) {
      uint64_t n = 0;
      // Presents are counted from 1, so 0 names none of them and is refused.
      if (!parse_number(argv[++i], &n) || n == 0) return false;
      host::windows_set_exit_after_presents(n);
    } else if (strcmp(a, "--stamps") == 0) {
      host::stamps_set_enabled(true);
    } else if (strcmp(a, "--power-refuses") == 0) {
      host::power_set_refuses(true);
    } else if (strcmp(a, "--help") == 0) {
      o.help = true;
      // Returns at once, so --help needs no --root and later arguments are not looked at. Options
      // before it have already been applied, and a bad one before it has already failed the parse.
      return true;
    } else {
      return false;
    }
  }
  return o.root != nullptr;
}

// Heads first: they set the screen to their bounding box, which --screen may then override.
bool set_display(const options& o) {
  if (o.heads) {
    host::head_geometry heads[host::MAX_HEADS];
    uint64_t n = 0;
    if (!host::display_parse_heads(o.heads, heads, &n) || !host::display_set_heads(heads, n)) {
      return false;
    }
  }
  // Runs for an explicit --screen, or when neither option is given and o still holds the default
  // size. With --heads alone it is skipped, which leaves the bounding box in place.
  if (o.screen_given || !o.heads) host::display_set_screen(o.width, o.height);
  host::display_set_scale(o.scale);
  return true;
}

// The desktop window brings the real clock; the headless screen keeps the virtual one.
bool open_front_end(const options& o) {
  if (!o.window) return true;
  // parse accepts --window in every build, so a build without the front end has to refuse it here;
  // main then ends with 2.
  if (!WINDOW_BUILT) {
    fputs("host: --window: this host has no window front end: SDL2's development files "
          "(libsdl2-dev) were missing when it was configured\n",
          stderr);
    return false;
  }
#if SM_WINDOW_FRONT
  return host::front_window_open();
#endif
}

void close_front_end(const options& o) {
#if SM_WINDOW_FRONT
  // Mirrors open_front_end: a headless run opened nothing and closes nothing.
  if (o.window) host::front_window_close();
#endif
}

void print_usage(FILE* out, const char* self) {
  fprintf(out, USAGE, self, WINDOW_NOTE);
  fputs(host::script_help(4).c_str(), out);
  // Null means that the program has no arguments to explain, and the section is left out.
  if (const char* own = program_usage()) fprintf(out, "program arguments (after --):\n%s", own);
}

}  // namespace

// A program without arguments of its own to explain leaves this one in place.
__attribute__((weak)) const char* program_usage() { return nullptr; }

// Sets the run up step by step and answers 2 as soon as a step fails, before the program has run.
// Afterwards the status is the program's own, or 1 when the program answered 0 but the script
// failed.
int main(int argc, char** argv) {
  options o;
  const bool parsed = parse(argc, argv, o);
  // Help that was asked for goes to standard output with status 0; the same text after a bad
  // command line goes to standard error with status 2.
  if (parsed && o.help) {
    print_usage(stdout, argv[0]);
    return 0;
  }
  // The short circuit matters: set_display sees the options only after a successful parse.
  if (!parsed || !set_display(o)) {
    print_usage(stderr, argv[0]);
    return 2;
  }
  if (!host::root_set(o.root)) {
    fprintf(stderr, "host: cannot open the system root %s\n", o.root);
    return 2;
  }
  // Loaded ahead of install and the front end, so a script that fails to load ends the run before
  // a window opens.
  if (o.script && !host::script_load(o.script)) return 2;
  host::install();
  if (!open_front_end(o)) return 2;
  // The start path comes first as argument 0, then the program's own arguments: "--start /a -- x
  // y" gives /a, x, y and a count of 3.
  std::vector<const char*> args{o.start};
  args.insert(args.end(), o.program_args.begin(), o.program_args.end());
  const uint64_t block = host::start_block_place(static_cast<int>(args.size()), args.data());
  if (block == 0) {
    fprintf(stderr, "host: cannot place the start block\n");
    return 2;
  }
  // Has to come before program_main, since the commands ahead of the script's first wait run
  // before the program starts.
  host::script_start();
  const int64_t status = program_main(block);
  fflush(stdout);
  host::script_finish();
  close_front_end(o);
  // A run whose script could not write what it was asked for has failed, whatever the program
  // answered.
  if (status == 0 && host::script_failed()) return 1;
  // A nonzero answer of the program takes precedence over a failed script. Linux passes only the
  // low eight bits to the parent, so 258 arrives there as 2.
  return static_cast<int>(status);
}
