// The script runner. A script is parsed whole when it is loaded, so that a bad line is reported
// before the program starts rather than halfway through a run. One table holds every command:
// its name, its arguments, what it does and its help line. The arguments are declared by kind,
// so that one loop reads them, one writes them back and one shows them in the help.
#include "host/script.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_calls.h"
#include "host/a11y.h"
#include "host/clipboard.h"
#include "host/clock.h"
#include "host/compositor.h"
#include "host/display.h"
#include "host/drag.h"
#include "host/input.h"
#include "host/key_encoder.h"
#include "host/log.h"
#include "host/mem.h"
#include "host/netview.h"
#include "host/power.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/spawn.h"
#include "host/standby.h"
#include "host/window_events.h"
#include "host/windows.h"

namespace host {
namespace {

// A wait of more than a day is a mistake in the script, not a plan.
constexpr uint64_t MAX_WAIT_MS = 86400ull * 1000;
constexpr uint64_t MAX_SCALE = 16;
// A key sent more often than a window's queue holds only overflows it.
constexpr uint64_t MAX_KEY_REPEAT = WINDOW_MAX_QUEUED;
// A point may lie off the screen (a release beside a window at the screen's edge), by at most a
// screen's side.
constexpr int64_t MAX_COORD = static_cast<int64_t>(MAX_SCREEN_SIDE);
// Wheel notches travel as the event's signed 16-bit flags word.
// Linux user ids are 32 bits.
constexpr int64_t MAX_UID = UINT32_MAX;
// A made-up start failure is an error number, which the program tells from a process id.
constexpr int64_t MAX_START_ERROR = 4095;

// A window argument: a creation number from 1, or one of these.
constexpr int64_t WIN_NONE = 0;
constexpr int64_t WIN_ACTIVE = -1;
constexpr int64_t WIN_DEFAULT = -2;  // act without WIN: the active window, else the newest open

enum arg_kind : uint8_t {
  ARG_END,        // past the command's last argument
  ARG_NUMBER,     // decimal, min..max (a minus sign where min is below 0)
  ARG_FILE,       // one word
  ARG_TEXT,       // the rest of the line, with the escapes \\ \t \n \r \xHH
  ARG_LINE,       // the rest of the line as it stands
  ARG_CLOCK,      // H:MM, into the first two values
  ARG_CHOICE,     // one of the words of `shown` ("on|off"): its index
  ARG_BUTTON,     // left or right, else left without taking a word
  ARG_MODIFIERS,  // shift and ctrl, in any order, each at most once
  ARG_WINDOW,     // a creation number or active; none too where min is WIN_NONE
  ARG_KEY,        // key_parse's spelling, of a key the encoder does not refuse
  ARG_BYTES,      // the rest of the words, one or more bytes, decimal or 0xHH
  ARG_HEADS,      // one word of display heads, WxH+X+Y separated by commas
};

struct arg_rule {
  arg_kind kind;
  const char* shown;  // in the help
  int64_t min = 0, max = 0;
  bool optional = false;
  int64_t fallback = 0;  // an optional argument's value when it is absent
};

constexpr uint64_t MAX_ARGS = 4;

struct command {
  uint64_t row = 0;  // in COMMANDS
  int line = 0;
  int64_t v[MAX_ARGS] = {};  // the numbers, choices, windows, button and modifiers, in order
  std::string text;          // the FILE, TEXT, LINE or BYTES argument
  key_stroke key;
};

struct command_row {
  const char* name;
  arg_rule args[MAX_ARGS];
  void (*run)(const command&);
  const char* help;  // lines after the first are indented to the first's column
};

constexpr arg_rule number(const char* shown, int64_t min, int64_t max) {
  return {ARG_NUMBER, shown, min, max};
}
constexpr arg_rule coord(const char* shown) { return number(shown, -MAX_COORD, MAX_COORD); }
constexpr arg_rule word(arg_kind kind, const char* shown) { return {kind, shown}; }
constexpr arg_rule window_arg(const char* shown, int64_t min) {
  return {ARG_WINDOW, shown, min, INT64_MAX};
}

// --- Running -------------------------------------------------------------------------------

std::vector<command> commands;
size_t next = 0;
uint64_t due_ns = 0;   // host time at which the command at `next` may run
bool running = false;  // a command is running: clock moves it makes do not re-enter
bool failed = false;

void default_end() {
  log("script done");
  fflush(stdout);
  fflush(stderr);
  _exit(failed ? 1 : 0);
}

script_end_fn end_handler = default_end;

const char* name_of(const command& c);

// A file the run was asked for is missing: whoever reads the run's results must know.
void fail_file(const command& c, bool written) {
  if (written) return;
  log("script line %d: %s %s not written: %s", c.line, name_of(c), c.text.c_str(),
      errno != 0 ? strerror(errno) : "cannot write it");
  failed = true;
}

void run_wait(const command& c) { due_ns += static_cast<uint64_t>(c.v[0]) * 1000000ull; }

void run_shot(const command& c) {
  errno = 0;
  fail_file(c, compositor_shot(c.text.c_str()));
}

void run_screen(const command& c) {
  display_set_screen(static_cast<uint64_t>(c.v[0]), static_cast<uint64_t>(c.v[1]));
}
void run_scale(const command& c) { display_set_scale(static_cast<uint64_t>(c.v[0])); }
void run_time(const command& c) {
  clock_set_local_time(static_cast<uint64_t>(c.v[0]), static_cast<uint64_t>(c.v[1]));
}
void run_contrast(const command& c) { settings_set_high_contrast(c.v[0] == 0); }

// A character's bytes travel as one key, so that the batch rules keep them together; an
// ill-formed byte goes alone.
void run_type(const command& c) {
  input_text(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
}

void run_key(const command& c) {
  uint8_t bytes[INPUT_KEY_MAX_BYTES];
  const uint64_t n = key_encode(c.key, bytes);
  for (int64_t i = 0; i < c.v[1]; i++) input_key(bytes, n);
}

void run_bytes(const command& c) {
  input_raw_bytes(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
}

void run_move(const command& c) { input_move(c.v[0], c.v[1], static_cast<uint64_t>(c.v[2])); }

void run_press(const command& c) {
  input_press(c.v[0], c.v[1], static_cast<uint64_t>(c.v[2]), static_cast<uint64_t>(c.v[3]));
}
void run_release(const command& c) {
  input_release(c.v[0], c.v[1], static_cast<uint64_t>(c.v[2]), static_cast<uint64_t>(c.v[3]));
}
void run_click(const command& c) {
  run_press(c);
  run_release(c);
}

void run_wheel(const command& c) { input_wheel(c.v[0], c.v[1], c.v[2], false); }
void run_hwheel(const command& c) { input_wheel(c.v[0], c.v[1], c.v[2], true); }

uint64_t window_number(int64_t win) {
  if (win == WIN_ACTIVE) return window_active_number();
  if (win == WIN_DEFAULT) {
    const uint64_t active = window_active_number();
    return active != 0 ? active : window_newest_open_number();
  }
  return static_cast<uint64_t>(win);
}

// A window that is not there (yet, or any more) is the program's doing, not the script's: the
// line is logged and the run goes on.
void note_missing(const command& c, bool done) {
  if (!done) log("script line %d: %s: no such window", c.line, name_of(c));
}

void run_focus(const command& c) {
  const uint64_t n = window_number(c.v[0]);
  note_missing(c, (c.v[0] == WIN_NONE || n != 0) && window_focus(n));
}
void run_close(const command& c) {
  const uint64_t n = window_number(c.v[0]);
  note_missing(c, n != 0 && window_close(n));
}
void run_resize(const command& c) {
  const uint64_t n = window_number(c.v[0]);
  note_missing(c, n != 0 && window_resize(n, static_cast<uint64_t>(c.v[1]),
                                          static_cast<uint64_t>(c.v[2])));
}
void run_act(const command& c) {
  const uint64_t n = window_number(c.v[1]);
  note_missing(c, n != 0 && window_act(n, static_cast<uint64_t>(c.v[0])));
}

void run_area(const command& c) {
  windows_set_area(static_cast<uint64_t>(c.v[0]), static_cast<uint64_t>(c.v[1]));
}
void run_caret(const command& c) { windows_set_caret_steady(c.v[0] == 0); }

void run_dump(const command& c) {
  errno = 0;
  fail_file(c, windows_dump(c.text.c_str()));
}

void run_mark(const command& c) { log("mark %s", c.text.c_str()); }

void run_power(const command&) { power_press(); }
void run_standby(const command& c) { standby_set_result(static_cast<uint64_t>(c.v[0])); }
void run_netview(const command& c) { netview_set_default(static_cast<uint64_t>(c.v[0])); }
void run_uid(const command& c) { session_set_uid(static_cast<uint64_t>(c.v[0])); }
void run_consumer(const command& c) { settings_set_a11y_consumer(c.v[0] == 0); }
void run_clip(const command& c) { clipboard_set_text(c.text); }
void run_drag(const command& c) { drag_set_active(c.v[0] == 0); }
void run_fail_start(const command& c) { spawn_fail_next(static_cast<uint64_t>(c.v[0])); }
void run_mem(const command&) { mem_log(); }

void run_dump_a11y(const command& c) {
  errno = 0;
  fail_file(c, a11y_dump(c.text.c_str()));
}

// The list was read whole at load; only how it sits beside the screen's limit is left to now.
void run_heads(const command& c) {
  head_geometry heads[MAX_HEADS];
  uint64_t n = 0;
  if (!display_parse_heads(c.text.c_str(), heads, &n) || !display_set_heads(heads, n)) {
    log("script line %d: heads %s do not fit the screen", c.line, c.text.c_str());
  }
}

// A head the display does not have (yet) is the run's state, not a fault of the line.
void run_head(const command& c) {
  if (!display_select_head(static_cast<uint64_t>(c.v[0]))) {
    log("script line %d: head %lld: no such head", c.line, static_cast<long long>(c.v[0]));
  }
}

constexpr arg_rule POINTER_BUTTON = {ARG_BUTTON, "[left|right]", 0, 0, true, INPUT_PRIMARY};
constexpr arg_rule POINTER_MODIFIERS = {ARG_MODIFIERS, "[shift] [ctrl]", 0, 0, true, 0};

const command_row COMMANDS[] = {
    {"wait", {number("MS", 0, MAX_WAIT_MS)}, run_wait, "let MS milliseconds of host time pass"},
    {"shot", {word(ARG_FILE, "FILE")}, run_shot, "write the screen as a PNG file"},
    {"screen",
     {number("W", 1, MAX_SCREEN_SIDE), number("H", 1, MAX_SCREEN_SIDE)},
     run_screen,
     "change the screen size"},
    {"scale",
     {number("N", 0, MAX_SCALE)},
     run_scale,
     "change the UI scale; the program asks for it\n"
     "once, so a change counts only before the\n"
     "program's first query"},
    {"time", {word(ARG_CLOCK, "H:MM")}, run_time, "set the host's local time of day"},
    {"contrast", {word(ARG_CHOICE, "on|off")}, run_contrast, "switch the host's high-contrast setting"},
    {"type",
     {word(ARG_TEXT, "TEXT")},
     run_type,
     "type the rest of the line, a key event a byte;\n"
     "escapes \\\\ \\t \\n \\r \\xHH"},
    {"key",
     {word(ARG_KEY, "[MOD+...]NAME"), {ARG_NUMBER, "[N]", 1, MAX_KEY_REPEAT, true, 1}},
     run_key,
     "press a key N times (default once); MOD shift,\n"
     "ctrl or alt; NAME enter tab backspace escape\n"
     "space up down left right home end pageup\n"
     "pagedown delete f1..f10 or a printable ASCII\n"
     "character; a key with no bytes is a bad line"},
    {"bytes",
     {word(ARG_BYTES, "B...")},
     run_bytes,
     "key bytes (decimal or 0xHH), an event each,\n"
     "outside the batch rules"},
    {"move", {coord("X"), coord("Y"), POINTER_MODIFIERS}, run_move, "move the pointer"},
    {"press",
     {coord("X"), coord("Y"), POINTER_BUTTON, POINTER_MODIFIERS},
     run_press,
     "press a pointer button (default left)"},
    {"release",
     {coord("X"), coord("Y"), POINTER_BUTTON, POINTER_MODIFIERS},
     run_release,
     "release it"},
    {"click",
     {coord("X"), coord("Y"), POINTER_BUTTON, POINTER_MODIFIERS},
     run_click,
     "press and release"},
    {"wheel",
     {coord("X"), coord("Y"), number("N", INPUT_WHEEL_MIN_NOTCHES, INPUT_WHEEL_MAX_NOTCHES)},
     run_wheel,
     "turn the wheel by N notches, up positive"},
    {"hwheel",
     {coord("X"), coord("Y"), number("N", INPUT_WHEEL_MIN_NOTCHES, INPUT_WHEEL_MAX_NOTCHES)},
     run_hwheel,
     "turn the horizontal wheel, right positive"},
    {"focus",
     {window_arg("WIN|none", WIN_NONE)},
     run_focus,
     "activate window WIN, even a hidden one (it\n"
     "stays hidden); none: no window is active"},
    {"close", {window_arg("WIN", 1)}, run_close,
     "the host closes the window: off screen and\n"
     "inactive at once, event 5 queued last"},
    {"resize",
     {window_arg("WIN", 1), number("W", 1, WINDOW_MAX_SIDE), number("H", 1, WINDOW_MAX_SIDE)},
     run_resize,
     "resize the window at once, with event 7"},
    {"act",
     {number("ID", 0, base::WIN_FIELD_MASK), {ARG_WINDOW, "[WIN]", 1, INT64_MAX, true, WIN_DEFAULT}},
     run_act,
     "accessibility action on record ID (default\n"
     "the active window, else the newest open one)"},
    {"area",
     {number("Y", 0, MAX_SCREEN_SIDE), number("H", 0, MAX_SCREEN_SIDE)},
     run_area,
     "the area the launcher keeps its window 8 px\n"
     "above (0 0: none)"},
    {"caret", {word(ARG_CHOICE, "steady|blink")}, run_caret, "whether text carets stay steady"},
    {"dump-windows", {word(ARG_FILE, "FILE")}, run_dump, "write the window table as text"},
    {"mark", {word(ARG_LINE, "TEXT")}, run_mark, "write the log line \"host: mark TEXT\""},
    {"power", {}, run_power, "press the power key once"},
    {"standby",
     {number("N", 0, INT64_MAX)},
     run_standby,
     "what standby answers a second after its start\n"
     "(default 1, done; 0 waits for ever)"},
    {"netview",
     {number("N", 0, INT64_MAX)},
     run_netview,
     "the default network-view mode, any number"},
    {"uid", {number("N", 0, MAX_UID)}, run_uid, "the session user's id"},
    {"consumer",
     {word(ARG_CHOICE, "on|off")},
     run_consumer,
     "whether an accessibility consumer listens"},
    {"dump-a11y",
     {word(ARG_FILE, "FILE")},
     run_dump_a11y,
     "write the last complete accessibility upload\n"
     "as a tree, or \"none\""},
    {"clip",
     {word(ARG_TEXT, "TEXT")},
     run_clip,
     "put the rest of the line on the clipboard;\n"
     "escapes as for type"},
    {"drag", {word(ARG_CHOICE, "on|off")}, run_drag, "whether a drag is in progress"},
    {"heads",
     {word(ARG_HEADS, "WxH+X+Y,...")},
     run_heads,
     "set the display heads; the screen becomes\n"
     "their bounding box"},
    {"head", {number("N", 0, MAX_HEADS - 1)}, run_head, "make head N the current one"},
    {"fail-start",
     {number("N", 1, MAX_START_ERROR)},
     run_fail_start,
     "the next process start answers -N (38: the\n"
     "program retries with the older call)"},
    {"mem",
     {},
     run_mem,
     "log the host's memory: resident and peak size,\n"
     "its screen, surfaces and buffer views (KiB),\n"
     "the program's mmap, munmap and keys so far"},
};
const char* name_of(const command& c) { return COMMANDS[c.row].name; }

// Runs commands from `next` until one has to wait for host time `now` to reach its due time.
void run_due(uint64_t now) {
  while (next < commands.size() && due_ns <= now) {
    const command& c = commands[next++];
    COMMANDS[c.row].run(c);
  }
}

void on_clock(uint64_t now) {
  if (running) return;
  running = true;
  run_due(now);
  running = false;
  // The script's end is the moment its last wait is over.
  if (next == commands.size() && now >= due_ns) {
    clock_set_listener(nullptr);
    end_handler();
  }
}

// --- Reading -------------------------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of one line, left to right.
struct line_reader {
  std::string_view rest;

  std::string_view peek() const {
    size_t start = 0;
    while (start < rest.size() && is_blank(rest[start])) start++;
    size_t end = start;
    while (end < rest.size() && !is_blank(rest[end])) end++;
    return rest.substr(start, end - start);
  }
  std::string_view take() {
    const std::string_view w = peek();
    rest = rest.substr(w.empty() ? rest.size() : w.data() + w.size() - rest.data());
    return w;
  }
  // The rest of the line after the one blank that ends the command's name.
  std::string_view take_line() {
    const std::string_view line = rest.empty() ? rest : rest.substr(1);
    rest = {};
    return line;
  }
};

bool parse_digits(std::string_view w, uint64_t limit, uint64_t* out) {
  if (w.empty()) return false;
  uint64_t v = 0;
  for (char ch : w) {
    if (ch < '0' || ch > '9') return false;
    const uint64_t d = static_cast<uint64_t>(ch - '0');
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

// Decimal within min..max (no bound here is INT64_MIN); a minus sign only where min is below 0.
bool parse_number(std::string_view w, int64_t min, int64_t max, int64_t* out) {
  const bool negative = min < 0 && w.starts_with('-');
  if (negative) w.remove_prefix(1);
  uint64_t magnitude = 0;
  if (!parse_digits(w, static_cast<uint64_t>(negative ? -min : max), &magnitude)) return false;
  const int64_t v = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0xHH" (one or two digits) or a decimal byte.
bool parse_byte(std::string_view w, uint8_t* out) {
  if (w.size() >= 3 && w.size() <= 4 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    int v = 0;
    for (char ch : w.substr(2)) {
      const int d = hex_digit(ch);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    *out = static_cast<uint8_t>(v);
    return true;
  }
  uint64_t v = 0;
  if (!parse_digits(w, 255, &v)) return false;
  *out = static_cast<uint8_t>(v);
  return true;
}

bool parse_escaped(std::string_view text, std::string* out) {
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '\\') {
      *out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': *out += '\\'; break;
      case 't': *out += '\t'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      case 'x': {
        const int hi = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        *out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// H:MM, a time of day.
bool parse_clock(std::string_view w, int64_t* hour, int64_t* minute) {
  const size_t colon = w.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || w.size() - colon != 3) return false;
  return parse_number(w.substr(0, colon), 0, 23, hour) && parse_number(w.substr(colon + 1), 0, 59, minute);
}

bool parse_choice(std::string_view w, std::string_view choices, int64_t* index) {
  for (int64_t i = 0;; i++) {
    const size_t bar = choices.find('|');
    if (choices.substr(0, bar) == w) {
      *index = i;
      return !w.empty();
    }
    if (bar == std::string_view::npos) return false;
    choices.remove_prefix(bar + 1);
  }
}

bool parse_window(std::string_view w, const arg_rule& rule, int64_t* out) {
  if (w == "active") {
    *out = WIN_ACTIVE;
    return true;
  }
  if (w == "none" && rule.min == WIN_NONE) {
    *out = WIN_NONE;
    return true;
  }
  return parse_number(w, 1, INT64_MAX, out);
}

// The words shift and ctrl as long as they come.
int64_t take_modifiers(line_reader& words) {
  int64_t mods = 0;
  for (;;) {
    const std::string_view w = words.peek();
    const int64_t bit = w == "shift" ? int64_t{INPUT_SHIFT} : w == "ctrl" ? int64_t{INPUT_CTRL} : 0;
    if (bit == 0 || (mods & bit)) return mods;
    mods |= bit;
    words.take();
  }
}

bool parse_key(const command& c, std::string_view w, key_stroke* out) {
  uint8_t bytes[INPUT_KEY_MAX_BYTES];
  const std::string spelled(w);
  if (!key_parse(spelled.c_str(), out)) return false;
  if (key_encode(*out, bytes) == 0) {
    log("script line %d: the key %s has no bytes (it is refused)", c.line, spelled.c_str());
    return false;
  }
  return true;
}

bool parse_arg(const arg_rule& rule, line_reader& words, command& c, int64_t* value) {
  switch (rule.kind) {
    case ARG_END: return true;
    case ARG_TEXT: return parse_escaped(words.take_line(), &c.text) && !c.text.empty();
    case ARG_LINE: c.text = words.take_line(); return !c.text.empty();
    case ARG_BUTTON: {
      const std::string_view w = words.peek();
      if (w != "left" && w != "right") return true;
      *value = words.take() == "left" ? INPUT_PRIMARY : INPUT_SECONDARY;
      return true;
    }
    case ARG_MODIFIERS: *value = take_modifiers(words); return true;
    case ARG_BYTES:
      for (std::string_view w = words.take(); !w.empty(); w = words.take()) {
        uint8_t b = 0;
        if (!parse_byte(w, &b)) return false;
        c.text += static_cast<char>(b);
      }
      return !c.text.empty();
    default: break;
  }
  const std::string_view w = words.take();
  if (w.empty()) return rule.optional;
  switch (rule.kind) {
    case ARG_NUMBER: return parse_number(w, rule.min, rule.max, value);
    case ARG_FILE: c.text = w; return true;
    case ARG_CLOCK: return parse_clock(w, &c.v[0], &c.v[1]);
    case ARG_CHOICE: return parse_choice(w, rule.shown, value);
    case ARG_WINDOW: return parse_window(w, rule, value);
    case ARG_KEY: return parse_key(c, w, &c.key);
    case ARG_HEADS: {
      head_geometry heads[MAX_HEADS];
      uint64_t n = 0;
      c.text = w;
      return display_parse_heads(c.text.c_str(), heads, &n);
    }
    default: return false;
  }
}

const command_row* find_row(std::string_view name) {
  for (const command_row& row : COMMANDS) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

bool parse_line(std::string_view text, int line, std::vector<command>& out) {
  while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  line_reader words{text};
  const std::string_view name = words.take();
  if (name.empty() || name[0] == '#') return true;
  const command_row* row = find_row(name);
  command c;
  c.line = line;
  bool ok = row != nullptr;
  if (ok) {
    c.row = static_cast<uint64_t>(row - COMMANDS);
    for (uint64_t i = 0; ok && i < MAX_ARGS && row->args[i].kind != ARG_END; i++) {
      c.v[i] = row->args[i].fallback;
      ok = parse_arg(row->args[i], words, c, &c.v[i]);
    }
    ok = ok && words.peek().empty();
  }
  if (!ok) {
    log("script line %d: cannot read \"%.*s\"", line, static_cast<int>(text.size()), text.data());
    return false;
  }
  out.push_back(std::move(c));
  return true;
}

// --- Writing back and help -----------------------------------------------------------------

std::string escaped(const std::string& text) {
  std::string s;
  for (unsigned char ch : text) {
    if (ch == '\\') {
      s += "\\\\";
    } else if (ch == '\t') {
      s += "\\t";
    } else if (ch == '\n') {
      s += "\\n";
    } else if (ch == '\r') {
      s += "\\r";
    } else if (ch >= ' ' && ch <= '~') {
      s += static_cast<char>(ch);
    } else {
      char hex[5];
      snprintf(hex, sizeof hex, "\\x%02X", ch);
      s += hex;
    }
  }
  return s;
}

std::string choice_word(std::string_view choices, int64_t index) {
  for (int64_t i = 0; i < index; i++) choices.remove_prefix(choices.find('|') + 1);
  return std::string(choices.substr(0, choices.find('|')));
}

// The argument as parse_arg reads it back; nothing for an absent optional one.
std::string arg_text(const arg_rule& rule, const command& c, int64_t v) {
  if (rule.optional && v == rule.fallback) return "";
  switch (rule.kind) {
    case ARG_NUMBER: return std::to_string(v);
    case ARG_FILE:
    case ARG_HEADS:
    case ARG_LINE: return c.text;
    case ARG_TEXT: return escaped(c.text);
    case ARG_CLOCK: {
      char clock[16];
      snprintf(clock, sizeof clock, "%lld:%02lld", static_cast<long long>(c.v[0]),
               static_cast<long long>(c.v[1]));
      return clock;
    }
    case ARG_CHOICE: return choice_word(rule.shown, v);
    case ARG_BUTTON: return v == INPUT_SECONDARY ? "right" : "left";
    case ARG_MODIFIERS: {
      std::string s = v & INPUT_SHIFT ? "shift" : "";
      if (v & INPUT_CTRL) s += s.empty() ? "ctrl" : " ctrl";
      return s;
    }
    case ARG_WINDOW: return v == WIN_ACTIVE ? "active" : v == WIN_NONE ? "none" : std::to_string(v);
    case ARG_KEY: return key_text(c.key);
    case ARG_BYTES: {
      std::string s;
      for (unsigned char b : c.text) s += (s.empty() ? "" : " ") + std::to_string(b);
      return s;
    }
    case ARG_END: break;
  }
  return "";
}

std::string usage_of(const command_row& row) {
  std::string s = row.name;
  for (const arg_rule& rule : row.args) {
    if (rule.kind != ARG_END) s += std::string(" ") + rule.shown;
  }
  return s;
}

}  // namespace

bool script_load_text(const char* text) {
  script_reset();
  std::vector<command> parsed;
  const std::string_view all(text);
  size_t start = 0;
  int line = 1;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    if (!parse_line(all.substr(start, end - start), line, parsed)) return false;
    start = end + 1;
    line++;
  }
  commands = std::move(parsed);
  return true;
}

bool script_load(const char* path) {
  FILE* f = strcmp(path, "-") == 0 ? stdin : fopen(path, "r");
  if (!f) {
    log("cannot read the script %s", path);
    return false;
  }
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  if (f != stdin) fclose(f);
  return script_load_text(text.c_str());
}

std::string script_text() {
  std::string s;
  for (const command& c : commands) {
    const command_row& row = COMMANDS[c.row];
    s += row.name;
    for (uint64_t i = 0; i < MAX_ARGS && row.args[i].kind != ARG_END; i++) {
      const std::string arg = arg_text(row.args[i], c, c.v[i]);
      if (!arg.empty()) s += " " + arg;
    }
    s += '\n';
  }
  return s;
}

std::string script_help(int indent) {
  // A usage longer than the column puts its help on the next line.
  constexpr size_t COLUMN = 24;
  const std::string margin(static_cast<size_t>(indent), ' ');
  const std::string under(static_cast<size_t>(indent) + COLUMN, ' ');
  std::string s;
  for (const command_row& row : COMMANDS) {
    const std::string usage = usage_of(row);
    s += margin + usage;
    s += usage.size() + 2 <= COLUMN ? std::string(COLUMN - usage.size(), ' ') : "\n" + under;
    for (const char* h = row.help; *h; h++) {
      s += *h;
      if (*h == '\n') s += under;
    }
    s += '\n';
  }
  return s;
}

void script_start() {
  due_ns = clock_monotonic_ns();
  running = true;
  run_due(due_ns);
  running = false;
  if (next < commands.size() || due_ns > clock_monotonic_ns()) clock_set_listener(on_clock);
}

void script_finish() {
  clock_set_listener(nullptr);
  running = true;
  while (next < commands.size()) {
    const uint64_t now = clock_monotonic_ns();
    if (due_ns > now) clock_sleep_ns(due_ns - now);
    run_due(clock_monotonic_ns());
  }
  running = false;
}

bool script_done() { return next == commands.size(); }

bool script_failed() { return failed; }

void script_set_end_handler(script_end_fn fn) { end_handler = fn ? fn : default_end; }

void script_reset() {
  clock_set_listener(nullptr);
  commands.clear();
  next = 0;
  due_ns = 0;
  running = false;
  failed = false;
}

}  // namespace host
