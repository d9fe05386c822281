// Theme file reading and parsing: the line splitter, the file reader with its 4096-byte buffer,
// the value forms, and one key handler per file kind. Nothing here reports anything: a bad line
// is skipped and only the count of valid lines comes back.
#include "theme/theme_files.h"

#include "base/file.h"
#include "base/syscall.h"
#include "theme/metrics.h"
#include "theme/palette.h"
#include "theme/roles.h"

namespace theme {
namespace {

// Turns theme text into settings and into calls on the palette, metric and role modules.
// theme_read_file cuts a file into blocks of whole lines. theme_parse_lines picks the key handler
// by kind, and parse_line splits off key and value for it. A handler returns true for a line it
// accepts, and callers use the sum of these to tell a usable file from a missing or empty one. The
// settings, the kept theme.conf bytes and the test countdown share one static object, so a later
// line replaces what an earlier one stored there.
constexpr uint64_t READ_LIMIT = THEME_FILE_BUFFER - 1;
constexpr uint64_t CONF_READ_TRIES = 3;
constexpr uint64_t DEFAULT_LIGHT_START = 7 * 60;
constexpr uint64_t DEFAULT_DARK_START = 19 * 60;
// The position here is the entry number handed to theme_set_neutral, so the order matters: 50 is
// entry 1, 950 is entry 11.
constexpr uint64_t NEUTRAL_STEP_VALUES[NEUTRAL_STEPS] = {0,   50,  100, 200, 300, 400, 500,
                                                         600, 700, 800, 900, 950, 1000};
constexpr char CONF_PATH[] = "/etc/theme.conf";
constexpr char FLAKY_PATH[] = "/etc/themeflaky";

struct files_state {
  theme_settings settings;
  // Raw theme.conf bytes without a closing NUL; only the first kept_length of them count.
  char kept[THEME_FILE_BUFFER];
  uint64_t kept_length;
  bool flaky_read;
  uint64_t flaky_count;
};

// The mode needs an explicit value because a zeroed one would mean MODE_LIGHT. theme_files_reset
// repeats these three defaults, so change both together.
files_state state = [] {
  files_state s{};
  s.settings.mode = MODE_SCHEDULE;
  s.settings.light_start = DEFAULT_LIGHT_START;
  s.settings.dark_start = DEFAULT_DARK_START;
  return s;
}();

using line_handler = bool (*)(const char*, uint64_t, const char*, uint64_t);
// Indexed by theme_file_kind, so the order must follow the enum values 0 to 4.
constexpr line_handler HANDLERS[] = {theme_scheme_line, theme_conf_line, theme_override_line,
                                     theme_time_line, theme_shape_line};

bool equals(const char* bytes, uint64_t length, const char* name) {
  return theme_key_equals(bytes, length, name);
}

// Digits only, at least one; saturates instead of wrapping.
bool read_digits(const char* bytes, uint64_t length, uint64_t* out) {
  if (length == 0) return false;
  uint64_t v = 0;
  for (uint64_t i = 0; i < length; i++) {
    const uint64_t c = static_cast<unsigned char>(bytes[i]);
    if (c < '0' || c > '9') return false;
    const uint64_t d = c - '0';
    // Tests before multiplying, so the product cannot wrap. Once saturated, v stays above the
    // bound and further digits leave it there.
    v = v > (PARSE_SATURATED - d) / 10 ? PARSE_SATURATED : v * 10 + d;
  }
  *out = v;
  return true;
}

// On a bad time the destination is left alone, so the last good value stays in force.
bool store_hhmm(uint64_t* destination, const char* value, uint64_t length) {
  const uint64_t v = theme_parse_hhmm(value, length);
  if (v == PARSE_INVALID) return false;
  *destination = v;
  return true;
}

// A decimal theme.conf value for one of the metric settings, applied at once.
bool apply_decimal(void (*set)(uint64_t), const char* value, uint64_t length) {
  const uint64_t v = theme_parse_decimal(value, length);
  if (v == PARSE_INVALID) return false;
  set(v);
  metric_apply_conf();
  return true;
}

void store_name(char* destination, const char* value, uint64_t length) {
  theme_copy_bounded(destination, value, length, THEME_NAME_BYTES);
}

// One line (without its LF) through the handler of its kind.
bool parse_line(const char* line, uint64_t length, line_handler handler) {
  if (length == 0 || line[0] == '#') return false;
  // The first '=' splits the line and later ones belong to the value. The key is not trimmed:
  // "mode =dark" yields a key with a space at its end.
  uint64_t eq = 0;
  while (eq < length && line[eq] != '=') eq++;
  if (eq == length) return false;
  const char* value = line + eq + 1;
  // The value ends at the first '#' and then loses its trailing spaces, so "scheme=night # x"
  // gives "night". Colours are therefore written without '#': "accent=#3366ff" has an empty value.
  uint64_t value_length = 0;
  while (eq + 1 + value_length < length && value[value_length] != '#') value_length++;
  while (value_length > 0 && value[value_length - 1] == ' ') value_length--;
  return handler(line, eq, value, value_length);
}

// Drops the first n bytes of the held buffer.
uint64_t shift_out(char* buf, uint64_t held, uint64_t n) {
  // Source and target overlap; going upwards reads each byte before its place is overwritten.
  for (uint64_t i = n; i < held; i++) buf[i - n] = buf[i];
  return held - n;
}

}  // namespace

// Hands out the live object. theme_reload holds this reference across the reset and the parsing,
// which works because both change the fields in place.
theme_settings& theme_settings_ref() { return state.settings; }

void theme_settings_reset() {
  theme_settings& s = state.settings;
  s.scheme[0] = s.dark_scheme[0] = s.shape[0] = 0;
  s.scheme_own_name[0] = s.shape_own_name[0] = 0;
  s.mode = MODE_SCHEDULE;
  s.conf_accent = 0;
}

uint64_t theme_parse_lines(const char* text, uint64_t length, uint64_t kind) {
  // Keeps the index inside HANDLERS, whose last entry is FILE_SHAPE.
  if (kind > FILE_SHAPE) return 0;
  const line_handler handler = HANDLERS[kind];
  uint64_t valid = 0, start = 0;
  while (start < length) {
    uint64_t end = start;
    while (end < length && text[end] != '\n') end++;
    uint64_t line_length = end - start;
    // For "mode=dark" with CR LF, end is 10, the line shrinks from 10 to 9 bytes and the next
    // start is 11. The length test keeps an empty line from looking at the byte before it.
    if (line_length > 0 && text[end - 1] == '\r') line_length--;
    if (parse_line(text + start, line_length, handler)) valid++;
    start = end + 1;
  }
  return valid;
}

// A file that cannot be opened gives 0, the same as one without a valid line; theme_reload and
// theme_read_time_conf treat both alike.
uint64_t theme_read_file(const char* path, uint64_t kind) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (base::sys_is_error(fd)) return 0;
  char buf[THEME_FILE_BUFFER];
  uint64_t held = 0, valid = 0;
  // After a line filled the whole buffer, the rest of it up to the next LF is dropped: a tail of
  // a long comment or value must not turn into a line of its own.
  bool skipping = false;
  for (;;) {
    // held is below READ_LIMIT at each read, since every pass that fills the buffer also drops
    // something from it. A request for 0 bytes would look like the end of the file.
    const int64_t n = base::file_read(fd, buf + held, READ_LIMIT - held);
    if (n <= 0) break;
    held += static_cast<uint64_t>(n);
    if (skipping) {
      uint64_t lf = 0;
      while (lf < held && buf[lf] != '\n') lf++;
      if (lf == held) {
        held = 0;
        continue;
      }
      // What follows the LF may already hold whole lines, so control goes on to the split below
      // instead of reading again.
      held = shift_out(buf, held, lf + 1);
      skipping = false;
    }
    // Finds the end of the last whole line. With "a=1", LF, "b=" held, last is 4: those 4 bytes
    // are parsed and "b=" waits at the front for the next read.
    uint64_t last = held;
    while (last > 0 && buf[last - 1] != '\n') last--;
    if (last > 0) {
      valid += theme_parse_lines(buf, last, kind);
      held = shift_out(buf, held, last);
    } else if (held == READ_LIMIT) {
      // No LF in 4095 bytes: the start is parsed as a line with its end cut off.
      valid += theme_parse_lines(buf, held, kind);
      held = 0;
      skipping = true;
    }
  }
  base::file_close(fd);
  // A last line without an LF is parsed here. While skipping, held is 0 at this point, so the tail
  // of an overlong line is not.
  if (held > 0) valid += theme_parse_lines(buf, held, kind);
  return valid;
}

// The buffer must have room for 4095 bytes and gets no NUL. A longer file is cut there, and 0
// stands for an empty file as well as for a failed read.
uint64_t theme_conf_read(char* buffer) {
  if (theme_flaky_fail()) return 0;
  const int64_t fd = base::file_open(CONF_PATH, base::OPEN_READ);
  if (base::sys_is_error(fd)) return 0;
  uint64_t got = 0;
  while (got < READ_LIMIT) {
    const int64_t n = base::file_read(fd, buffer + got, READ_LIMIT - got);
    if (n <= 0) break;
    got += static_cast<uint64_t>(n);
  }
  base::file_close(fd);
  return got;
}

uint64_t theme_conf_read_tries() {
  uint64_t length = 0;
  // Each try uses up one count of theme_flaky_fail: with 2 left the third try reads the file, with
  // 3 left the load goes on without it. An empty file is also read three times.
  for (uint64_t i = 0; i < CONF_READ_TRIES && length == 0; i++) length = theme_conf_read(state.kept);
  state.kept_length = length;
  return length;
}

const char* theme_conf_kept() { return state.kept; }
uint64_t theme_conf_kept_length() { return state.kept_length; }

// theme_conf_changed stores its fresh bytes here before theme_reload(true) parses them, so the
// text compared is the text loaded. A length of 0 makes that reload read the file again.
void theme_conf_keep(const char* bytes, uint64_t length) {
  const uint64_t n = theme_min(length, READ_LIMIT);
  for (uint64_t i = 0; i < n; i++) state.kept[i] = bytes[i];
  state.kept_length = n;
}

bool theme_flaky_fail() {
  if (!state.flaky_read) {
    // Set before opening, so a missing file is not looked for again on the next call.
    state.flaky_read = true;
    const int64_t fd = base::file_open(FLAKY_PATH, base::OPEN_READ);
    if (!base::sys_is_error(fd)) {
      char c = 0;
      // Only the first byte counts, so the switch covers 0 to 9 failures.
      if (base::file_read(fd, &c, 1) == 1 && c >= '0' && c <= '9') state.flaky_count = c - '0';
      base::file_close(fd);
    }
  }
  if (state.flaky_count == 0) return false;
  state.flaky_count--;
  return true;
}

void theme_read_time_conf() {
  // The second path is tried only when the first gives no valid line; one accepted line there is
  // enough to leave it unread.
  if (theme_read_file("/etc/time.conf", FILE_TIME) == 0) theme_read_file("/etc/zeit.conf", FILE_TIME);
}

// The result feeds the count in theme_reload: if no line is accepted, the mode comes from the
// scheme's dark flag instead.
bool theme_conf_line(const char* key, uint64_t kl, const char* value, uint64_t vl) {
  theme_settings& s = state.settings;
  uint64_t v = 0;
  if (equals(key, kl, "shadow")) {
    s.shadow_flag = equals(value, vl, "on") || equals(value, vl, "1");
  } else if (equals(key, kl, "scheme")) {
    store_name(s.scheme, value, vl);
  } else if (equals(key, kl, "dark_scheme")) {
    store_name(s.dark_scheme, value, vl);
  } else if (equals(key, kl, "shape")) {
    store_name(s.shape, value, vl);
  } else if (equals(key, kl, "mode")) {
    // Any other value, even an empty one, selects the schedule and still counts as valid.
    s.mode = equals(value, vl, "dark") ? MODE_DARK : equals(value, vl, "light") ? MODE_LIGHT : MODE_SCHEDULE;
  } else if (equals(key, kl, "lift") || equals(key, kl, "tilt") || equals(key, kl, "swing") ||
             equals(key, kl, "blur") || equals(key, kl, "blur_tint") || equals(key, kl, "blur_noise")) {
    // Carried by the format, used by nothing in this system.
  } else if (equals(key, kl, "transparency")) {
    // An unknown word changes nothing, yet the line counts as valid.
    if (equals(value, vl, "off")) theme_set_transparency(TRANSPARENCY_OFF);
    if (equals(value, vl, "subtle")) theme_set_transparency(TRANSPARENCY_SUBTLE);
    if (equals(value, vl, "strong")) theme_set_transparency(TRANSPARENCY_STRONG);
  } else if (equals(key, kl, "accent")) {
    if (vl == 0) {
      s.conf_accent = 0;
    } else {
      v = theme_parse_hex6(value, vl);
      if (v == PARSE_INVALID) return false;
      // 0 already means no accent, so black is stored as 0x1000000, which six hex digits cannot
      // reach. theme_rebuild turns it back into 0.
      s.conf_accent = v == 0 ? CONF_ACCENT_BLACK : v;
    }
  } else if (equals(key, kl, "light_start")) {
    return store_hhmm(&s.light_start, value, vl);
  } else if (equals(key, kl, "dark_start")) {
    return store_hhmm(&s.dark_start, value, vl);
  } else if (equals(key, kl, "radius")) {
    return apply_decimal(metric_set_conf_radius, value, vl);
  } else if (equals(key, kl, "taskbar_alpha")) {
    return apply_decimal(metric_set_conf_taskbar_alpha, value, vl);
  } else if (equals(key, kl, "window_alpha")) {
    return apply_decimal(metric_set_conf_window_alpha, value, vl);
  } else if (equals(key, kl, "aa_old")) {
    v = theme_parse_decimal(value, vl);
    if (v == PARSE_INVALID) return false;
    theme_set_aa_old(v != 0);
  } else {
    return false;
  }
  return true;
}

bool theme_scheme_line(const char* key, uint64_t kl, const char* value, uint64_t vl) {
  // The position is the palette number passed to theme_set_base, so the order must match the
  // PALETTE_ constants.
  static constexpr const char* BASE_KEYS[PALETTE_COUNT] = {"accent", "danger", "warning", "success"};
  static constexpr char NEUTRAL_PREFIX[] = "neutral";
  static constexpr uint64_t NEUTRAL_PREFIX_LENGTH = sizeof(NEUTRAL_PREFIX) - 1;
  theme_settings& s = state.settings;
  if (equals(key, kl, "name")) {
    store_name(s.scheme_own_name, value, vl);
    return true;
  }
  if (equals(key, kl, "shadow")) {
    s.scheme_shadow_flag = equals(value, vl, "on") || equals(value, vl, "1");
    return true;
  }
  if (equals(key, kl, "mode")) {
    theme_set_scheme_dark(equals(value, vl, "dark"));
    return true;
  }
  if (equals(key, kl, "contrast")) {
    theme_set_scheme_contrast(equals(value, vl, "high"));
    return true;
  }
  for (uint64_t p = 0; p < PALETTE_COUNT; p++) {
    if (!equals(key, kl, BASE_KEYS[p])) continue;
    const uint64_t c = theme_parse_hex6(value, vl);
    if (c == PARSE_INVALID) return false;
    theme_set_base(p, c);
    return true;
  }
  if (kl > NEUTRAL_PREFIX_LENGTH && equals(key, NEUTRAL_PREFIX_LENGTH, NEUTRAL_PREFIX)) {
    const uint64_t step = theme_parse_decimal(key + NEUTRAL_PREFIX_LENGTH, kl - NEUTRAL_PREFIX_LENGTH);
    // A bad number becomes NEUTRAL_STEPS, like an unknown step, so one test below covers both.
    // "neutral950" gives step 950 and entry 11.
    const uint64_t entry = step == PARSE_INVALID ? NEUTRAL_STEPS : theme_neutral_step_index(step);
    const uint64_t c = theme_parse_hex6(value, vl);
    if (entry >= NEUTRAL_STEPS || c == PARSE_INVALID) return false;
    theme_set_neutral(entry, c);
    return true;
  }
  return false;
}

bool theme_shape_line(const char* key, uint64_t kl, const char* value, uint64_t vl) {
  // Handled before the number parse, which would refuse a name as its value.
  if (equals(key, kl, "name")) {
    store_name(state.settings.shape_own_name, value, vl);
    return true;
  }
  const uint64_t v = theme_parse_decimal(value, vl);
  if (v == PARSE_INVALID) return false;
  const uint64_t metric = metric_lookup_shape_key(key, kl);
  if (metric == METRIC_NONE) return false;
  // A huge value arrives as PARSE_SATURATED and passes the check above, so the limit has to come
  // from this call.
  metric_set_capped(metric, v);
  return true;
}

// Key and colour are both checked before anything is stored, so a bad line leaves the role as it
// was.
bool theme_override_line(const char* key, uint64_t kl, const char* value, uint64_t vl) {
  const uint64_t role = role_lookup(key, kl);
  const uint64_t c = theme_parse_hex6(value, vl);
  if (role == ROLE_NONE || c == PARSE_INVALID) return false;
  role_set_override(role, c);
  return true;
}

bool theme_time_line(const char* key, uint64_t kl, const char* value, uint64_t vl) {
  if (equals(key, kl, "offset")) {
    const bool negative = vl > 0 && value[0] == '-';
    // The sign is skipped only when a byte is there, so vl - skip cannot wrap. A lone "-" leaves
    // no digits and is refused.
    const uint64_t skip = negative ? 1 : 0;
    const uint64_t v = theme_parse_decimal(value + skip, vl - skip);
    if (v == PARSE_INVALID || v > MINUTES_PER_DAY) return false;
    // A negative offset is accepted but not applied: the clock offset only counts forward.
    if (!negative) state.settings.clock_offset = v;
    return true;
  }
  if (equals(key, kl, "rule")) {
    // The rule is checked but not stored; like zone below, it only adds to the valid count.
    return equals(value, vl, "eu") || equals(value, vl, "none") || equals(value, vl, "us") ||
           equals(value, vl, "au") || equals(value, vl, "nz");
  }
  return equals(key, kl, "zone");
}

uint64_t theme_parse_decimal(const char* bytes, uint64_t length) {
  uint64_t v = 0;
  if (!read_digits(bytes, length, &v)) return PARSE_INVALID;
  // The number 4294967295 itself would read as the invalid marker, so it moves up too; 4294967294
  // is the largest value returned unchanged.
  return v >= PARSE_INVALID ? PARSE_SATURATED : v;
}

uint64_t theme_parse_hex6(const char* bytes, uint64_t length) {
  if (length != 6) return PARSE_INVALID;
  uint64_t v = 0;
  for (uint64_t i = 0; i < 6; i++) {
    const uint64_t d = theme_hex_digit(static_cast<unsigned char>(bytes[i]));
    if (d > 15) return PARSE_INVALID;
    v = v << 4 | d;
  }
  return v;
}

// Gives minutes since midnight: "7:30" is 450. The hour may be missing, so ":30" is 30, but the
// minute may not. Overlong numbers saturate and then fail the range check.
uint64_t theme_parse_hhmm(const char* bytes, uint64_t length) {
  uint64_t colon = 0;
  while (colon < length && bytes[colon] != ':') colon++;
  if (colon == length) return PARSE_INVALID;
  uint64_t hour = 0, minute = 0;
  if (colon > 0 && !read_digits(bytes, colon, &hour)) return PARSE_INVALID;
  if (!read_digits(bytes + colon + 1, length - colon - 1, &minute)) return PARSE_INVALID;
  if (hour > 23 || minute > 59) return PARSE_INVALID;
  return hour * 60 + minute;
}

uint64_t theme_hex_digit(uint64_t byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return 16;
}

uint64_t theme_neutral_step_index(uint64_t step) {
  for (uint64_t i = 0; i < NEUTRAL_STEPS; i++)
    if (NEUTRAL_STEP_VALUES[i] == step) return i;
  return NEUTRAL_STEPS;
}

// Cuts the text to leave room for the NUL and returns the bytes copied: a 40-byte name in a
// 32-byte field keeps 31. With capacity 0 nothing is written, not even the NUL.
uint64_t theme_copy_bounded(char* destination, const char* source, uint64_t length, uint64_t capacity) {
  if (capacity == 0) return 0;
  const uint64_t n = theme_min(length, capacity - 1);
  for (uint64_t i = 0; i < n; i++) destination[i] = source[i];
  destination[n] = 0;
  return n;
}

// Adds no separator, so the folder must end in '/'. A result that is too long is cut without
// notice; "/etc/schemas/" with a 31-byte name takes 44 of the 63 usable bytes.
uint64_t theme_path_join(const char* first, const char* second, char* destination, uint64_t capacity) {
  if (capacity == 0) return 0;
  uint64_t n = 0;
  for (; *first && n + 1 < capacity; first++) destination[n++] = *first;
  for (; *second && n + 1 < capacity; second++) destination[n++] = *second;
  destination[n] = 0;
  return n;
}

uint64_t theme_min(uint64_t a, uint64_t b) { return a < b ? a : b; }

bool theme_name_usable(const char* name) {
  for (uint64_t i = 0; name[i]; i++) {
    if (name[i] == '/') return false;
    // name[i + 1] is at worst the closing NUL, because name[i] is a dot. "a..b" is refused too,
    // while "v1.2" passes.
    if (name[i] == '.' && name[i + 1] == '.') return false;
  }
  return true;
}

void theme_files_reset() {
  // Also clears flaky_read, so the next theme_flaky_fail opens its file again.
  state = files_state{};
  state.settings.mode = MODE_SCHEDULE;
  state.settings.light_start = DEFAULT_LIGHT_START;
  state.settings.dark_start = DEFAULT_DARK_START;
}

}  // namespace theme
