#include "launcher/launcher_pins.h"

#include "base/file.h"
#include "base/syscall.h"
#include "launcher/appdir.h"
#include "launcher/launcher_state.h"

namespace launcher {

namespace {

// A start pins file shorter than "pins=" and one name holds no pins.
constexpr uint64_t START_PINS_READ = 599;
constexpr uint64_t START_PINS_MIN = 6;
// The taskbar file is handled up to 1,023 bytes; one byte more is read to know a longer file,
// which is left alone rather than cut. The buffer leaves room for the inserted line.
constexpr uint64_t TASKBAR_READ = 1023;
constexpr uint64_t TASKBAR_BUFFER = 1400;
constexpr uint64_t TASKBAR_MAX_PINS = 10;
constexpr uint64_t NAME_MAX = LAUNCHER_SHORT_NAME_BYTES - 1;
constexpr char KEY[] = "pins=";
constexpr uint64_t KEY_BYTES = 5;
// "pins=", 24 names of 23 bytes with their commas, LF.
constexpr uint64_t SAVE_BUFFER = 600;
static_assert(KEY_BYTES + LAUNCHER_PIN_NAMES * LAUNCHER_SHORT_NAME_BYTES + 1 <= SAVE_BUFFER);

bool writable(const char* name) {
  if (*name == 0) return false;
  for (const char* p = name; *p; p++)
    if (*p == ',' || *p == '=' || static_cast<uint8_t>(*p) < 0x20) return false;
  return true;
}

bool bytes_are(const char* bytes, uint64_t n, const char* name) {
  for (uint64_t k = 0; k < n; k++)
    if (bytes[k] != name[k]) return false;
  return true;
}

// The first line of n bytes that begins with "pins=": its start, or n when there is none.
uint64_t find_pins_line(const char* bytes, uint64_t n) {
  for (uint64_t s = 0; s + KEY_BYTES <= n; s++) {
    if (s > 0 && bytes[s - 1] != '\n') continue;
    if (bytes_are(bytes + s, KEY_BYTES, KEY)) return s;
  }
  return n;
}

// Reads at most max bytes of path into buf: the count, or -1 when it cannot be opened or read.
int64_t read_head(const char* path, char* buf, uint64_t max) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (base::sys_is_error(fd)) return -1;
  const int64_t n = base::file_read_full(fd, buf, max);
  base::file_close(fd);
  return n;
}

void copy_name(char* out, const char* name) {
  uint64_t k = 0;
  for (; name[k] && k < NAME_MAX; k++) out[k] = name[k];
  out[k] = 0;
}

// The implicit default pins (the first apps in name order) made an explicit list.
void seed_pins() {
  launcher_state& s = state();
  s.pin_count = 0;
  char name[LAUNCHER_SHORT_NAME_BYTES];
  for (uint64_t k = 0; k < s.all_app_count && s.pin_count < LAUNCHER_PIN_NAMES; k++)
    if (launcher_pin_name(s.all_apps[k], name)) copy_name(s.pin_names[s.pin_count++], name);
  s.pins_loaded = 1;
}

void insert(char* buf, uint64_t* n, uint64_t at, const char* text) {
  const uint64_t len = base::str_len(text);
  for (uint64_t k = *n; k > at; k--) buf[k - 1 + len] = buf[k - 1];
  for (uint64_t k = 0; k < len; k++) buf[at + k] = text[k];
  *n += len;
}

}  // namespace

bool launcher_pin_name(uint64_t app, char* out) {
  const char* bundle = appdir_bundle_name(app);
  uint64_t k = 0;
  for (; bundle[k] && bundle[k] != '.' && k < NAME_MAX; k++) out[k] = bundle[k];
  out[k] = 0;
  return writable(out);
}

bool launcher_pins_parse(const char* bytes, uint64_t n) {
  const uint64_t line = find_pins_line(bytes, n);
  if (line == n) return false;
  launcher_state& s = state();
  s.pins_loaded = 1;
  s.pin_count = 0;
  uint64_t p = line + KEY_BYTES;
  while (p < n && bytes[p] != '\n' && s.pin_count < LAUNCHER_PIN_NAMES) {
    char* slot = s.pin_names[s.pin_count];
    uint64_t k = 0;
    // A name longer than a slot goes on in the next one.
    while (p < n && bytes[p] != ',' && bytes[p] != '\n' && k < NAME_MAX) slot[k++] = bytes[p++];
    slot[k] = 0;
    if (k > 0) s.pin_count++;
    if (p < n && bytes[p] == ',') p++;
  }
  return true;
}

void launcher_pins_load() {
  char buf[START_PINS_READ + 1] = {};
  const int64_t n = read_head(LAUNCHER_START_PINS_FILE, buf, START_PINS_READ);
  if (n < static_cast<int64_t>(START_PINS_MIN)) return;
  launcher_pins_parse(buf, static_cast<uint64_t>(n));
}

bool launcher_pins_save() {
  const launcher_state& s = state();
  char buf[SAVE_BUFFER];
  uint64_t n = 0;
  for (uint64_t k = 0; k < KEY_BYTES; k++) buf[n++] = KEY[k];
  // Names come from the file itself or from seeding, which passes over unwritable ones: each
  // reads back as it was.
  for (uint64_t j = 0; j < s.pin_count; j++) {
    if (j > 0) buf[n++] = ',';
    for (const char* p = s.pin_names[j]; *p && n < SAVE_BUFFER - 1; p++) buf[n++] = *p;
  }
  buf[n++] = '\n';
  return launcher_file_replace(LAUNCHER_START_PINS_FILE, buf, n);
}

void launcher_unpin(uint64_t app) {
  char name[LAUNCHER_SHORT_NAME_BYTES];
  launcher_pin_name(app, name);
  launcher_state& s = state();
  if (!s.pins_loaded) seed_pins();
  uint64_t kept = 0;
  for (uint64_t j = 0; j < s.pin_count; j++) {
    if (base::str_equal(s.pin_names[j], name)) continue;
    if (kept != j) copy_name(s.pin_names[kept], s.pin_names[j]);
    kept++;
  }
  s.pin_count = kept;
  launcher_pins_save();
}

uint64_t launcher_taskbar_add(char* buf, uint64_t n, uint64_t capacity, const char* name) {
  const uint64_t name_bytes = base::str_len(name);
  // The longest edit: a LF, "pins=", the name and a LF.
  if (n + name_bytes + KEY_BYTES + 2 > capacity) return 0;
  const uint64_t line = find_pins_line(buf, n);
  uint64_t value = line + KEY_BYTES;
  uint64_t end = value;
  uint64_t names = 0;
  if (line < n) {
    while (end < n && buf[end] != '\n') end++;
    if (end > value) {
      names = 1;
      uint64_t from = value;
      for (uint64_t k = value; k <= end; k++) {
        if (k < end && buf[k] != ',') continue;
        const uint64_t len = k - from;
        if (len == name_bytes && bytes_are(buf + from, len, name)) return 0;
        if (k < end) names++;
        from = k + 1;
      }
    }
  }
  if (names >= TASKBAR_MAX_PINS) return 0;
  if (line < n && end > value) {
    insert(buf, &n, end, ",");
    insert(buf, &n, end + 1, name);
  } else if (line < n) {
    insert(buf, &n, value, name);
  } else {
    if (n > 0 && buf[n - 1] != '\n') buf[n++] = '\n';
    insert(buf, &n, n, KEY);
    insert(buf, &n, n, name);
    buf[n++] = '\n';
  }
  return n;
}

void launcher_pin_taskbar(uint64_t app) {
  char name[LAUNCHER_SHORT_NAME_BYTES];
  if (!launcher_pin_name(app, name)) return;
  char buf[TASKBAR_BUFFER] = {};
  const int64_t read = read_head(LAUNCHER_TASKBAR_FILE, buf, TASKBAR_READ + 1);
  if (read < 0 || read > static_cast<int64_t>(TASKBAR_READ)) return;
  const uint64_t n = launcher_taskbar_add(buf, static_cast<uint64_t>(read), TASKBAR_BUFFER, name);
  if (n > 0) launcher_file_replace(LAUNCHER_TASKBAR_FILE, buf, n);
}

}  // namespace launcher
