/*
 * Reads two short configuration files with one bounded read each and folds them into the shared
 * launcher state. The taskbar path copies the current height and alignment out of the state, lets
 * the parser change them line by line and writes both back, so a setting the file does not give
 * keeps its value. The start-menu path looks for one phrase and can only turn the tiles off. Both
 * loads have to run before the window's size is chosen from those fields.
 */
#include "launcher/launcher_conf.h"

#include "base/file.h"
#include "launcher/appdir_info.h"
#include "launcher/launcher_state.h"

namespace launcher {

namespace {

constexpr char LIST_STYLE[] = "style=list";
constexpr uint64_t LIST_STYLE_BYTES = sizeof LIST_STYLE - 1;

// One read of at most max bytes, the file closed before anything is parsed; 0 for a missing,
// unreadable or empty file.
uint64_t read_conf(const char* path, char* buffer, uint64_t max) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd < 0) return 0;
  const int64_t got = base::file_read(fd, buffer, max);
  base::file_close(fd);
  return got > 0 ? static_cast<uint64_t>(got) : 0;
}

// The digits of the value, every other byte skipped. The number stops growing past the largest
// height, so that a long run of digits cannot wrap round into the accepted range.
void apply_height(const char* value, uint64_t n, taskbar_conf* conf) {
  uint64_t number = 0;
  bool digit = false;
  for (uint64_t i = 0; i < n; i++) {
    if (value[i] < '0' || value[i] > '9') continue;
    digit = true;
    number = number * 10 + static_cast<uint64_t>(value[i] - '0');
    // For "1080" the number runs 1, 10, 108 and then 1080, which becomes 400; a further digit
    // gives at least 4000 and so 400 again, and the range test below refuses it.
    if (number > LAUNCHER_TASKBAR_HEIGHT_MAX) number = LAUNCHER_TASKBAR_HEIGHT_MAX + 1;
  }
  if (digit && number >= 1 && number <= LAUNCHER_TASKBAR_HEIGHT_MAX) conf->height = number;
}

void apply_line(const char* line, uint64_t n, taskbar_conf* conf) {
  uint64_t eq = 0;
  while (eq < n && line[eq] != '=') eq++;
  // A line without '=' is ignored. The key is everything before the first '=', blanks included, so
  // "height =40" matches nothing.
  if (eq == n) return;
  const char* value = line + eq + 1;
  uint64_t length = 0;
  while (eq + 1 + length < n && value[length] != '\r') length++;
  if (length > LAUNCHER_CONF_VALUE_MAX) length = LAUNCHER_CONF_VALUE_MAX;
  if (launcher_key_equals(line, eq, "align")) {
    // Alignment is only switched on here: another value leaves conf->centred as it was.
    if (launcher_key_equals(value, length, "center")) conf->centred = true;
  } else if (launcher_key_equals(line, eq, "height")) {
    apply_height(value, length, conf);
  }
}

}  // namespace

bool launcher_key_equals(const char* data, uint64_t n, const char* word) {
  return appdir_key_equals(data, n, word);
}

void launcher_taskbar_conf_parse(const char* data, uint64_t n, taskbar_conf* conf) {
  uint64_t start = 0;
  while (start < n) {
    uint64_t end = start;
    while (end < n && data[end] != '\n') end++;
    apply_line(data + start, end - start, conf);
    start = end + 1;
  }
}

bool launcher_startmenu_conf_lists(const char* data, uint64_t n) {
  if (n < LIST_STYLE_BYTES) return false;
  // The phrase counts wherever it stands, even inside a longer word: "mystyle=list2" matches at
  // offset 2.
  for (uint64_t at = 0; at + LIST_STYLE_BYTES <= n; at++) {
    if (launcher_key_equals(data + at, LIST_STYLE_BYTES, LIST_STYLE)) return true;
  }
  return false;
}

void launcher_taskbar_conf_load() {
  char data[LAUNCHER_TASKBAR_CONF_MAX];
  const uint64_t n = read_conf("/etc/taskbar.conf", data, sizeof data);
  launcher_state& s = state();
  taskbar_conf conf{s.taskbar_height, s.taskbar_centred != 0};
  launcher_taskbar_conf_parse(data, n, &conf);
  s.taskbar_height = conf.height;
  s.taskbar_centred = conf.centred ? 1 : 0;
}

void launcher_startmenu_conf_load() {
  char data[LAUNCHER_STARTMENU_CONF_MAX];
  const uint64_t n = read_conf("/etc/startmenu.conf", data, sizeof data);
  if (launcher_startmenu_conf_lists(data, n)) state().style_tiles = 0;
}

}  // namespace launcher
