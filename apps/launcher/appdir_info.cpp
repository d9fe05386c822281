// The INFO file of a bundle: "key=value" lines, one table row per key.
//
// Bundles are written by others, so nothing here trusts a byte: the key is the bytes before the
// first "=" and must be one of the table's words exactly (no blanks around it, so "name = x" names
// nothing), the value runs unchanged to the LF (a CR before it stays, so a CRLF file gives no valid
// net mode), and a later line of the same key wins. The last line needs no LF.
#include "launcher/appdir_info.h"

#include "base/file.h"
#include "base/str.h"
#include "base/syscall.h"
#include "launcher/appdir.h"
#include "launcher/netview.h"

namespace launcher {
namespace {

// An icon value names its colour by exactly this many hex digits, whatever bytes lie between.
constexpr uint64_t ICON_DIGITS = 6;
// A menu value hides the app when it is at least this long and starts with "h" ("hidden" does,
// "hide" does not).
constexpr uint64_t MENU_HIDE_MIN = 6;

enum value_kind { POOL_TEXT, ICON_COLOUR, NET_MODE, MENU_HIDE, HIDEIF };

struct info_key {
  const char* word;
  value_kind kind;
  uint64_t field;
};

constexpr info_key KEYS[] = {
    {"name", POOL_TEXT, APPDIR_NAME},          {"info", POOL_TEXT, APPDIR_INFO},
    {"keys", POOL_TEXT, APPDIR_KEYS},          {"fassung", POOL_TEXT, APPDIR_FASSUNG},
    {"icon", ICON_COLOUR, APPDIR_ICON_COLOUR}, {"net", NET_MODE, APPDIR_NET_MODE},
    {"menu", MENU_HIDE, APPDIR_HIDDEN},        {"hideif", HIDEIF, 0},
};

struct parse_state {
  uint64_t* words;
  bool named;
  bool left_out;
};

// Every hex digit in order, the rest passed over; six of them make the colour, any other count
// leaves it as it was.
void take_colour(const char* v, uint64_t n, uint64_t* word) {
  uint64_t colour = 0;
  uint64_t digits = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t d = appdir_hex_digit(v[i]);
    if (d == 16) continue;
    ++digits;
    if (digits <= ICON_DIGITS) colour = colour << 4 | d;
  }
  if (digits == ICON_DIGITS) *word = colour;
}

void apply(const info_key& key, const char* v, uint64_t n, parse_state& s) {
  switch (key.kind) {
    case POOL_TEXT:
      s.words[key.field] = appdir_pool_add(v, n);
      if (key.field == APPDIR_NAME) s.named = true;
      break;
    case ICON_COLOUR:
      take_colour(v, n, &s.words[key.field]);
      break;
    case NET_MODE: {
      const uint64_t mode = appdir_netview_code(v, n);
      if (mode < NETVIEW_MODES) s.words[key.field] = mode + 1;
      break;
    }
    case MENU_HIDE:
      if (n >= MENU_HIDE_MIN && v[0] == 'h') s.words[key.field] = 1;
      break;
    case HIDEIF:
      if (!s.left_out && appdir_hideif_hit(v, n)) s.left_out = true;
      break;
  }
}

void parse_line(const char* line, uint64_t n, parse_state& s) {
  if (n == 0 || line[0] == '#') return;
  uint64_t eq = 0;
  while (eq < n && line[eq] != '=') ++eq;
  if (eq == n) return;
  for (const info_key& key : KEYS) {
    if (appdir_key_equals(line, eq, key.word)) {
      apply(key, line + eq + 1, n - eq - 1, s);
      return;
    }
  }
}

}  // namespace

uint64_t appdir_hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint64_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint64_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint64_t>(c - 'A' + 10);
  return 16;
}

bool appdir_key_equals(const char* bytes, uint64_t n, const char* word) {
  uint64_t i = 0;
  while (i < n && word[i] != '\0' && word[i] == bytes[i]) ++i;
  return i == n && word[i] == '\0';
}

// A hideif path may name anything, a FIFO that would hold the open (and so the launcher's start)
// for ever, or a device that acts on being opened. Only a regular file or a directory counts, and
// even that is opened without waiting and closed unread.
bool appdir_hideif_hit(const char* path, uint64_t n) {
  if (n < APPDIR_HIDEIF_MIN || n > APPDIR_HIDEIF_MAX) return false;
  char copy[APPDIR_HIDEIF_MAX + 1];
  base::mem_copy(copy, path, n);
  copy[n] = '\0';
  alignas(8) uint8_t record[base::STAT_RECORD_BYTES] = {};
  if (base::sys_is_error(base::file_stat(copy, record))) return false;
  uint32_t mode = 0;
  base::mem_copy(&mode, record + base::STAT_MODE_OFFSET, sizeof mode);
  const uint32_t type = mode & base::STAT_TYPE_MASK;
  if (type != base::STAT_TYPE_REGULAR && type != base::STAT_TYPE_DIRECTORY) return false;
  const int64_t fd = base::file_open(copy, base::OPEN_READ | base::OPEN_NONBLOCK);
  if (base::sys_is_error(fd)) return false;
  base::file_close(fd);
  return true;
}

bool appdir_info_parse(const char* bytes, uint64_t n, uint64_t* words) {
  parse_state s{words, false, false};
  uint64_t start = 0;
  while (start < n) {
    uint64_t end = start;
    while (end < n && bytes[end] != '\n') ++end;
    parse_line(bytes + start, end - start, s);
    start = end + 1;
  }
  return s.named && !s.left_out;
}

}  // namespace launcher
