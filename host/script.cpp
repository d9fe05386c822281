// The script runner. A script is parsed whole when it is loaded, so that a bad line is reported
// before the program starts rather than halfway through a run.
#include "host/script.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/compositor.h"
#include "host/display.h"
#include "host/log.h"
#include "host/settings.h"

namespace host {
namespace {

enum command_kind { CMD_WAIT, CMD_SHOT, CMD_SCREEN, CMD_SCALE, CMD_TIME, CMD_CONTRAST };

struct command {
  command_kind kind;
  uint64_t a = 0, b = 0;
  std::string file;
  int line = 0;
};

// A wait of more than a day is a mistake in the script, not a plan.
constexpr uint64_t MAX_WAIT_MS = 86400ull * 1000;
constexpr uint64_t MAX_SCALE = 16;

std::vector<command> commands;
size_t next = 0;
uint64_t due_ns = 0;   // host time at which the command at `next` may run
bool running = false;  // a command is running: clock moves it makes do not re-enter

void default_end() {
  log("script done");
  fflush(stdout);
  fflush(stderr);
  _exit(0);
}

script_end_fn end_handler = default_end;

bool parse_uint(const char* word, uint64_t max, uint64_t* out) {
  if (!word || *word < '0' || *word > '9') return false;
  char* end = nullptr;
  const unsigned long long v = strtoull(word, &end, 10);
  if (*end != 0 || v > max) return false;
  *out = v;
  return true;
}

// H:MM, a time of day.
bool parse_clock(const char* word, uint64_t* hour, uint64_t* minute) {
  if (!word) return false;
  const char* colon = strchr(word, ':');
  if (!colon || colon == word || colon - word > 2) return false;
  const std::string h(word, colon);
  return parse_uint(h.c_str(), 23, hour) && strlen(colon + 1) == 2 && parse_uint(colon + 1, 59, minute);
}

bool parse_line(char* text, int line, std::vector<command>& out) {
  char* save = nullptr;
  const char* word = strtok_r(text, " \t\r", &save);
  if (!word || word[0] == '#') return true;
  const char* arg1 = strtok_r(nullptr, " \t\r", &save);
  const char* arg2 = arg1 ? strtok_r(nullptr, " \t\r", &save) : nullptr;
  const char* extra = arg2 ? strtok_r(nullptr, " \t\r", &save) : nullptr;
  command c{};
  c.line = line;
  bool ok = false;
  if (strcmp(word, "wait") == 0) {
    c.kind = CMD_WAIT;
    ok = parse_uint(arg1, MAX_WAIT_MS, &c.a) && !arg2;
  } else if (strcmp(word, "shot") == 0) {
    c.kind = CMD_SHOT;
    ok = arg1 && !arg2;
    if (ok) c.file = arg1;
  } else if (strcmp(word, "screen") == 0) {
    c.kind = CMD_SCREEN;
    ok = parse_uint(arg1, MAX_SCREEN_SIDE, &c.a) && parse_uint(arg2, MAX_SCREEN_SIDE, &c.b) &&
         c.a > 0 && c.b > 0 && !extra;
  } else if (strcmp(word, "scale") == 0) {
    c.kind = CMD_SCALE;
    ok = parse_uint(arg1, MAX_SCALE, &c.a) && !arg2;
  } else if (strcmp(word, "time") == 0) {
    c.kind = CMD_TIME;
    ok = parse_clock(arg1, &c.a, &c.b) && !arg2;
  } else if (strcmp(word, "contrast") == 0) {
    c.kind = CMD_CONTRAST;
    ok = arg1 && !arg2 && (strcmp(arg1, "on") == 0 || strcmp(arg1, "off") == 0);
    c.a = ok && strcmp(arg1, "on") == 0;
  }
  if (!ok) {
    log("script line %d: cannot read \"%s\"", line, word);
    return false;
  }
  out.push_back(c);
  return true;
}

// Runs commands from `next` until one has to wait for host time `now` to reach its due time.
void run_due(uint64_t now) {
  while (next < commands.size() && due_ns <= now) {
    const command& c = commands[next++];
    switch (c.kind) {
      case CMD_WAIT: due_ns += c.a * 1000000ull; break;
      case CMD_SHOT: compositor_shot(c.file.c_str()); break;
      case CMD_SCREEN: display_set_screen(c.a, c.b); break;
      case CMD_SCALE: display_set_scale(c.a); break;
      case CMD_TIME: clock_set_local_time(c.a, c.b); break;
      case CMD_CONTRAST: settings_set_high_contrast(c.a != 0); break;
    }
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

}  // namespace

bool script_load_text(const char* text) {
  script_reset();
  std::vector<command> parsed;
  std::string all(text);
  size_t start = 0;
  int line = 1;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string one = all.substr(start, end - start);
    if (!parse_line(one.data(), line, parsed)) return false;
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

void script_set_end_handler(script_end_fn fn) { end_handler = fn ? fn : default_end; }

void script_reset() {
  clock_set_listener(nullptr);
  commands.clear();
  next = 0;
  due_ns = 0;
  running = false;
}

}  // namespace host
