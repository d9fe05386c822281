// The message catalogue's tables, its line grammar and the choice of language.
//
// Catalogue lines are "key = value": the key is trimmed of spaces (tabs are key bytes), one space
// after "=" is skipped and the rest runs to the LF, so a CR and trailing blanks stay in the value.
// The language comes from the user's own file, else "/etc/locale.conf", else English; only the
// first bytes of each file count.
#include "launcher/locale.h"

#include "base/file.h"
#include "base/linux_calls.h"
#include "base/str.h"
#include "base/syscall.h"

namespace launcher {
namespace {

// What counts of the language files and of "/etc/passwd" for this lookup.
constexpr uint64_t USER_FILE_BYTES = 15;
constexpr uint64_t SYSTEM_FILE_BYTES = 255;
constexpr uint64_t PASSWD_BYTES = 1023;
// A code is a run of 1..7 lower-case letters; a longer run names no catalogue.
constexpr uint64_t CODE_MAX_LETTERS = LOCALE_CODE_BYTES - 1;
constexpr uint64_t VALUE_MAX = LOCALE_VALUE_BYTES - 1;
constexpr uint64_t KEY_MAX = LOCALE_KEY_BYTES - 1;
// "/users/<name>/config/locale" with a name of at most 39 bytes.
constexpr char USER_LANG_DIR[] = "/users/";
constexpr char USER_LANG_FILE[] = "/config/locale";
constexpr uint64_t USER_PATH_BYTES =
    sizeof USER_LANG_DIR - 1 + LOCALE_NAME_BYTES - 1 + sizeof USER_LANG_FILE;
// "/usr/share/locale/<code>/messages" with at most 8 bytes of the code.
constexpr char CATALOGUE_DIR[] = "/usr/share/locale/";
constexpr char CATALOGUE_FILE[] = "/messages";
constexpr uint64_t CATALOGUE_CODE_MAX = 8;
constexpr uint64_t CATALOGUE_PATH_BYTES =
    sizeof CATALOGUE_DIR - 1 + CATALOGUE_CODE_MAX + sizeof CATALOGUE_FILE;

constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

struct locale_entry {
  char key[LOCALE_KEY_BYTES];
  char value[LOCALE_VALUE_BYTES];
};

struct locale_catalogue {
  locale_entry entries[LOCALE_MAX_ENTRIES];
  // The hashes sit apart from the slots: a lookup walks them alone, 8 KB that stay in cache.
  uint64_t hash[LOCALE_MAX_ENTRIES];
  uint64_t count;
  bool ready;
  char file[LOCALE_FILE_BYTES];
};

locale_catalogue g_catalogue;

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The first entry from `from` on whose hash is h, or the count. Four hashes are tested per step
// without a branch between them: the walk stays linear, but most of a lookup's time is here.
uint64_t next_hash(uint64_t h, uint64_t from) {
  const uint64_t* hs = g_catalogue.hash;
  const uint64_t n = g_catalogue.count;
  uint64_t i = from;
  for (; i + 4 <= n; i += 4) {
    if ((hs[i] == h) | (hs[i + 1] == h) | (hs[i + 2] == h) | (hs[i + 3] == h)) break;
  }
  for (; i < n; ++i) {
    if (hs[i] == h) return i;
  }
  return n;
}

uint64_t locale_find(const char* bytes, uint64_t n) {
  const uint64_t h = locale_hash(bytes, n);
  for (uint64_t i = next_hash(h, 0); i < g_catalogue.count; i = next_hash(h, i + 1)) {
    const locale_entry& e = g_catalogue.entries[i];
    uint64_t k = 0;
    while (k < n && e.key[k] == bytes[k]) ++k;
    if (k == n && e.key[n] == '\0') return i;
  }
  return LOCALE_MAX_ENTRIES;
}

// Decodes the escapes \n \t \\ of [first, end) into the entry's value. Past 191 output bytes the
// last character is dropped whole (its continuation bytes and their lead), so a cut value is
// still whole UTF-8; this makes a 192-byte ASCII value keep 190 bytes.
void locale_set_value(locale_entry& e, const char* first, const char* end) {
  uint64_t out = 0;
  const char* p = first;
  while (p < end && out < VALUE_MAX) {
    char c = *p++;
    if (c == '\\' && p < end) {
      char next = *p;
      if (next == 'n' || next == 't' || next == '\\') {
        c = next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++p;
      }
    }
    e.value[out++] = c;
  }
  if (p < end) {
    auto continuation = [](char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; };
    while (out > 0 && continuation(e.value[out - 1])) --out;
    if (out > 0) --out;
  }
  e.value[out] = '\0';
}

// One line without its LF: applied (true) or skipped.
bool locale_apply_line(const char* line, uint64_t n, locale_mode mode) {
  if (n == 0 || line[0] == '#') return false;
  uint64_t eq = 0;
  while (eq < n && line[eq] != '=') ++eq;
  if (eq == n) return false;
  uint64_t k0 = 0, k1 = eq;
  while (k0 < k1 && line[k0] == ' ') ++k0;
  while (k1 > k0 && line[k1 - 1] == ' ') --k1;
  uint64_t key_n = k1 - k0;
  if (key_n == 0 || key_n > KEY_MAX) return false;
  const char* key = line + k0;
  uint64_t i = locale_find(key, key_n);
  if (i == LOCALE_MAX_ENTRIES) {
    if (mode != LOCALE_ADD || g_catalogue.count == LOCALE_MAX_ENTRIES) return false;
    i = g_catalogue.count++;
    locale_entry& e = g_catalogue.entries[i];
    base::mem_copy(e.key, key, key_n);
    e.key[key_n] = '\0';
    g_catalogue.hash[i] = locale_hash(key, key_n);
  }
  uint64_t v = eq + 1;
  if (v < n && line[v] == ' ') ++v;
  locale_set_value(g_catalogue.entries[i], line + v, line + n);
  return true;
}

// Fills the file buffer with up to its size of the file; 0 when it cannot be opened.
uint64_t locale_read_file(const char* path) {
  int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd < 0) return 0;
  uint64_t n = 0;
  while (n < LOCALE_FILE_BYTES) {
    int64_t got = base::file_read(fd, g_catalogue.file + n, LOCALE_FILE_BYTES - n);
    if (got <= 0) break;
    n += static_cast<uint64_t>(got);
  }
  base::file_close(fd);
  return n;
}

// One read of at most max bytes into buf; 0 when the file is missing.
uint64_t read_small(const char* path, char* buf, uint64_t max) {
  int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd < 0) return 0;
  int64_t got = base::file_read(fd, buf, max);
  base::file_close(fd);
  return got > 0 ? static_cast<uint64_t>(got) : 0;
}

void locale_catalogue_path(const char* code, char* out) {
  uint64_t n = base::str_copy(out, CATALOGUE_DIR);
  for (uint64_t i = 0; i < CATALOGUE_CODE_MAX && code[i] != '\0'; ++i) out[n++] = code[i];
  out[n] = '\0';
  base::str_append(out, CATALOGUE_FILE);
}

// The run of 1..7 lower-case letters at bytes[0..n) into out.
bool take_code(const char* bytes, uint64_t n, char* out) {
  uint64_t k = 0;
  while (k < n && is_lower(bytes[k])) ++k;
  if (k == 0 || k > CODE_MAX_LETTERS) return false;
  base::mem_copy(out, bytes, k);
  out[k] = '\0';
  return true;
}

// The value of the digits at bytes[0..n), saturating as str_parse_uint does; digits counts them.
uint64_t digit_run(const char* bytes, uint64_t n, uint64_t& digits) {
  constexpr uint64_t SATURATED = 1000000000000000000ull;
  uint64_t v = 0;
  digits = 0;
  while (digits < n && is_digit(bytes[digits])) {
    if (v < SATURATED) v = v * 10 + static_cast<uint64_t>(bytes[digits] - '0');
    ++digits;
  }
  return v;
}

bool passwd_line_name(const char* line, uint64_t n, uint64_t uid, char* out) {
  uint64_t c1 = 0;
  while (c1 < n && line[c1] != ':') ++c1;
  if (c1 == 0 || c1 == n) return false;
  uint64_t c2 = c1 + 1;
  while (c2 < n && line[c2] != ':') ++c2;
  if (c2 == n) return false;
  uint64_t digits = 0;
  uint64_t value = digit_run(line + c2 + 1, n - c2 - 1, digits);
  if (digits == 0 || value != uid) return false;
  uint64_t name_n = c1 < LOCALE_NAME_BYTES - 1 ? c1 : LOCALE_NAME_BYTES - 1;
  base::mem_copy(out, line, name_n);
  out[name_n] = '\0';
  return true;
}

bool locale_user_lang(char* out) {
  char passwd[PASSWD_BYTES];
  uint64_t n = read_small("/etc/passwd", passwd, PASSWD_BYTES);
  uint64_t uid = static_cast<uint64_t>(base::sys_call(base::NR_GETUID, 0, 0, 0));
  char name[LOCALE_NAME_BYTES];
  if (!locale_passwd_name(passwd, n, uid, name)) return false;
  char path[USER_PATH_BYTES];
  base::str_copy(path, USER_LANG_DIR);
  base::str_append(path, name);
  base::str_append(path, USER_LANG_FILE);
  char file[USER_FILE_BYTES];
  uint64_t got = read_small(path, file, USER_FILE_BYTES);
  return locale_user_code(file, got, out);
}

bool locale_system_lang(char* out) {
  char file[SYSTEM_FILE_BYTES];
  uint64_t n = read_small("/etc/locale.conf", file, SYSTEM_FILE_BYTES);
  return locale_system_code(file, n, out);
}

uint64_t load_english_file() {
  char path[CATALOGUE_PATH_BYTES];
  locale_catalogue_path("en", path);
  return locale_read_file(path);
}

}  // namespace

uint64_t locale_hash(const char* bytes, uint64_t n) {
  uint64_t h = FNV_OFFSET;
  for (uint64_t i = 0; i < n; ++i) {
    h ^= static_cast<uint8_t>(bytes[i]);
    h *= FNV_PRIME;
  }
  return h;
}

uint64_t locale_parse(const char* bytes, uint64_t n, locale_mode mode) {
  uint64_t applied = 0;
  uint64_t start = 0;
  while (start < n) {
    uint64_t end = start;
    while (end < n && bytes[end] != '\n') ++end;
    if (locale_apply_line(bytes + start, end - start, mode)) ++applied;
    start = end + 1;
  }
  return applied;
}

uint64_t locale_load_english(const char* bytes, uint64_t n) {
  g_catalogue.count = 0;
  g_catalogue.ready = false;
  if (n == 0) return 0;
  locale_parse(bytes, n, LOCALE_ADD);
  g_catalogue.ready = true;
  return g_catalogue.count;
}

uint64_t locale_count() { return g_catalogue.count; }

const char* locale_key_slot(uint64_t i) {
  return i < g_catalogue.count ? g_catalogue.entries[i].key : "";
}

const char* locale_value_slot(uint64_t i) {
  return i < g_catalogue.count ? g_catalogue.entries[i].value : "";
}

const char* locale_translate(const char* key) {
  if (!g_catalogue.ready) return key;
  uint64_t n = 0;
  while (n < LOCALE_KEY_BYTES && key[n] != '\0') ++n;
  if (n == 0 || n > KEY_MAX) return key;
  uint64_t i = locale_find(key, n);
  return i == LOCALE_MAX_ENTRIES ? key : g_catalogue.entries[i].value;
}

bool locale_user_code(const char* bytes, uint64_t n, char* out) {
  return take_code(bytes, n < USER_FILE_BYTES ? n : USER_FILE_BYTES, out);
}

// The first line of the form [ \t]*lang[ \t]*=[ \t]* decides: without a code after it the file
// gives none, even when a later line would.
bool locale_system_code(const char* bytes, uint64_t n, char* out) {
  if (n > SYSTEM_FILE_BYTES) n = SYSTEM_FILE_BYTES;
  uint64_t start = 0;
  while (start < n) {
    uint64_t end = start;
    while (end < n && bytes[end] != '\n') ++end;
    uint64_t p = start;
    while (p < end && is_blank(bytes[p])) ++p;
    if (end - p >= 4 && bytes[p] == 'l' && bytes[p + 1] == 'a' && bytes[p + 2] == 'n' &&
        bytes[p + 3] == 'g') {
      p += 4;
      while (p < end && is_blank(bytes[p])) ++p;
      if (p < end && bytes[p] == '=') {
        ++p;
        while (p < end && is_blank(bytes[p])) ++p;
        return take_code(bytes + p, end - p, out);
      }
    }
    start = end + 1;
  }
  return false;
}

bool locale_passwd_name(const char* bytes, uint64_t n, uint64_t uid, char* out) {
  if (n > PASSWD_BYTES) n = PASSWD_BYTES;
  uint64_t start = 0;
  while (start < n) {
    uint64_t end = start;
    while (end < n && bytes[end] != '\n') ++end;
    if (passwd_line_name(bytes + start, end - start, uid, out)) return true;
    start = end + 1;
  }
  return false;
}

locale_source locale_choose(char* out) {
  if (locale_user_lang(out)) return LOCALE_FROM_USER;
  if (locale_system_lang(out)) return LOCALE_FROM_SYSTEM;
  base::str_copy(out, "en");
  return LOCALE_FROM_DEFAULT;
}

// English is applied again first, so a language laid over an earlier one leaves no stale texts.
bool locale_load_lang(const char* code) {
  if (!g_catalogue.ready) return false;
  uint64_t n = load_english_file();
  locale_parse(g_catalogue.file, n, LOCALE_OVERLAY);
  if (base::str_equal(code, "en")) return true;
  char path[CATALOGUE_PATH_BYTES];
  locale_catalogue_path(code, path);
  n = locale_read_file(path);
  if (n == 0) return false;
  locale_parse(g_catalogue.file, n, LOCALE_OVERLAY);
  return true;
}

uint64_t locale_init() {
  uint64_t n = load_english_file();
  locale_load_english(g_catalogue.file, n);
  if (!g_catalogue.ready) return 0;
  char code[LOCALE_CODE_BYTES];
  if (locale_choose(code) != LOCALE_FROM_DEFAULT) locale_load_lang(code);
  return g_catalogue.count;
}

}  // namespace launcher
