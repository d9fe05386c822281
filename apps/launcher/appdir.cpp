// The app directory's tables and its scan of the bundles folder.
//
// Owns the 24 records, their name order, the text pool and the icon slots. The scan reads each
// bundle's INFO once and, only for an app it keeps, its symbol file once; the start file is never
// opened here (a bundle without one fails when it is started). Records and pool space of a bundle
// that is not kept are reused or lost, never given back.
#include "launcher/appdir.h"

#include "base/file.h"
#include "base/str.h"
#include "base/syscall.h"
#include "launcher/appdir_info.h"
#include "launcher/locale.h"

namespace launcher {
namespace {

// The symbol file is read in at most this many reads, so a host that answers a byte at a time
// cannot hold the scan.
constexpr uint64_t SYMBOL_MAX_READS = 64;
// A getdents64 record: 8-byte inode, 8-byte offset, 16-bit length, type byte, then the name and
// its NUL, so one shorter than this holds no name at all.
constexpr uint64_t DIRENT_MIN_BYTES = base::DIRENT_NAME_OFFSET + 1;
constexpr char BUNDLE_SUFFIX[] = ".kpa";
constexpr uint64_t BUNDLE_SUFFIX_BYTES = sizeof BUNDLE_SUFFIX - 1;
// Catalogue keys are built from the bundle's stem in a scratch buffer of this size.
constexpr uint64_t KEY_SCRATCH_BYTES = 64;
constexpr uint64_t TITLE_STEM_MAX = 55;
constexpr uint64_t INFO_STEM_MAX = 56;

constexpr char TOO_LONG_LINE[] = "appdir: INFO länger als 8191 Oktette: ";
constexpr uint64_t TOO_LONG_LINE_BYTES = sizeof TOO_LONG_LINE - 1;

struct appdir_state {
  uint64_t records[APPDIR_MAX_APPS][APPDIR_ENTRY_WORDS];
  uint64_t order[APPDIR_MAX_APPS];
  uint64_t count;
  bool ignore_keys;
  char pool[APPDIR_POOL_BYTES];
  uint64_t fill;
  alignas(8) uint8_t slots[APPDIR_MAX_APPS][APPDIR_SLOT_BYTES];
  uint64_t slot_bytes[APPDIR_MAX_APPS];
  char title_key[KEY_SCRATCH_BYTES];
  char info_key[KEY_SCRATCH_BYTES];
};

appdir_state g_dir;

// The record at a name-order position, or null past the count.
const uint64_t* at(uint64_t position) {
  return position < g_dir.count ? g_dir.records[g_dir.order[position]] : nullptr;
}

// Appends n bytes of src at *len, leaving room for a NUL within size; false when they do not fit.
bool bounded_append(char* text, uint64_t* len, uint64_t size, const char* src, uint64_t n) {
  if (*len + n + 1 > size) return false;
  base::mem_copy(text + *len, src, n);
  *len += n;
  text[*len] = '\0';
  return true;
}

uint64_t pool_add_text(const char* text) { return appdir_pool_add(text, base::str_len(text)); }

// "<dir>/<file>" with dir cut to max bytes, into path (APPDIR_PATH_BYTES); false when it does
// not fit.
bool join(char* path, const char* dir, uint64_t max, const char* file) {
  uint64_t dir_len = 0;
  while (dir_len < max && dir[dir_len] != '\0') ++dir_len;
  uint64_t len = 0;
  path[0] = '\0';
  return bounded_append(path, &len, APPDIR_PATH_BYTES, dir, dir_len) &&
         bounded_append(path, &len, APPDIR_PATH_BYTES, "/", 1) &&
         bounded_append(path, &len, APPDIR_PATH_BYTES, file, base::str_len(file));
}

// The path with bytes below 0x20 written as blanks, so that a bundle name holding an LF cannot
// start a line of its own.
void print_too_long(const char* path) {
  char line[TOO_LONG_LINE_BYTES + APPDIR_PATH_BYTES + 1];
  base::mem_copy(line, TOO_LONG_LINE, TOO_LONG_LINE_BYTES);
  uint64_t n = TOO_LONG_LINE_BYTES;
  for (const char* p = path; *p != '\0' && n < sizeof line - 1; ++p) {
    line[n++] = static_cast<uint8_t>(*p) < 0x20 ? ' ' : *p;
  }
  line[n++] = '\n';
  base::sys_print_bytes(line, n);
}

// One read into a zeroed buffer: a file that fills it may be longer, and only its first bytes
// count.
bool appdir_read_info(const char* path, uint64_t k) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (base::sys_is_error(fd)) return false;
  char buffer[APPDIR_INFO_BYTES + 1] = {};
  const int64_t got = base::file_read(fd, buffer, APPDIR_INFO_BYTES);
  base::file_close(fd);
  if (base::sys_is_error(got) || got <= 0) return false;
  const uint64_t n = static_cast<uint64_t>(got) < APPDIR_INFO_BYTES ? got : APPDIR_INFO_BYTES;
  if (n == APPDIR_INFO_BYTES) print_too_long(path);
  return appdir_parse_info(buffer, n, k);
}

uint64_t appdir_read_file(const char* dir, const char* file, uint8_t* buffer, uint64_t size) {
  char path[APPDIR_PATH_BYTES];
  if (!join(path, dir, APPDIR_BUNDLE_PATH_MAX, file)) return 0;
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (base::sys_is_error(fd)) return 0;
  uint64_t got = 0;
  for (uint64_t reads = 0; reads < SYMBOL_MAX_READS && got < size; ++reads) {
    const int64_t r = base::file_read(fd, buffer + got, size - got);
    if (base::sys_is_error(r) || r <= 0) break;
    got += static_cast<uint64_t>(r) < size - got ? static_cast<uint64_t>(r) : size - got;
  }
  base::file_close(fd);
  return got;
}

// Adds the bundle as record count when its INFO keeps it. A folder named by more than 99 bytes is
// cut for the bundle paths (not for listing it), so its bundles are then looked for under the cut
// name; the launcher scans only "/apps".
void take_bundle(const char* dir, const char* name) {
  char bundle[APPDIR_PATH_BYTES];
  if (!join(bundle, dir, APPDIR_DIR_MAX, name) || base::str_len(bundle) > APPDIR_BUNDLE_PATH_MAX) {
    return;
  }
  const uint64_t k = g_dir.count;
  uint64_t* words = g_dir.records[k];
  base::mem_fill(words, 0, sizeof g_dir.records[k]);
  char path[APPDIR_PATH_BYTES];
  words[APPDIR_BUNDLE_NAME] = pool_add_text(name);
  join(path, bundle, APPDIR_BUNDLE_PATH_MAX, "start");
  words[APPDIR_START_PATH] = pool_add_text(path);
  join(path, bundle, APPDIR_BUNDLE_PATH_MAX, "symbol");
  words[APPDIR_SYMBOL_PATH] = pool_add_text(path);
  join(path, bundle, APPDIR_BUNDLE_PATH_MAX, "INFO");
  if (!appdir_read_info(path, k)) return;
  base::mem_fill(g_dir.slots[k], 0, APPDIR_SLOT_BYTES);
  g_dir.slot_bytes[k] = appdir_read_file(bundle, "symbol", g_dir.slots[k], APPDIR_SLOT_BYTES);
  g_dir.count = k + 1;
}

// Stable: a record moves before its predecessors only while its name sorts strictly first.
void sort_by_name() {
  for (uint64_t i = 0; i < g_dir.count; ++i) g_dir.order[i] = i;
  for (uint64_t i = 1; i < g_dir.count; ++i) {
    const uint64_t moving = g_dir.order[i];
    const char* name = appdir_text(g_dir.records[moving][APPDIR_NAME]);
    uint64_t j = i;
    while (j > 0 &&
           base::str_compare(name, appdir_text(g_dir.records[g_dir.order[j - 1]][APPDIR_NAME])) ==
               base::STR_FIRST) {
      g_dir.order[j] = g_dir.order[j - 1];
      --j;
    }
    g_dir.order[j] = moving;
  }
}

// The catalogue's text for "<stem><suffix>", else the INFO text. The stem is the bundle name to
// its first "."; a bundle with no name or a leading "." has no stem and is not looked up.
const char* translated(uint64_t position, uint64_t word, char* key, uint64_t stem_max,
                       const char* suffix) {
  const uint64_t* r = at(position);
  if (!r) return "";
  const char* own = appdir_text(r[word]);
  const char* bundle = appdir_text(r[APPDIR_BUNDLE_NAME]);
  if (bundle[0] == '\0' || bundle[0] == '.') return own;
  uint64_t stem = 0;
  while (stem < stem_max && bundle[stem] != '\0' && bundle[stem] != '.') ++stem;
  uint64_t len = 0;
  bounded_append(key, &len, KEY_SCRATCH_BYTES, bundle, stem);
  bounded_append(key, &len, KEY_SCRATCH_BYTES, suffix, base::str_len(suffix));
  const char* value = locale_translate(key);
  // The catalogue answers with the key itself when it has none; that is the scratch buffer,
  // which must not be handed out.
  return value == key ? own : value;
}

}  // namespace

void appdir_clear(bool nokeys) {
  g_dir.count = 0;
  g_dir.fill = 0;
  g_dir.ignore_keys = nokeys;
  base::mem_fill(g_dir.records, 0, sizeof g_dir.records);
}

uint64_t appdir_pool_add(const char* bytes, uint64_t n) {
  if (g_dir.fill + n + 1 > APPDIR_POOL_BYTES - 1) return 0;
  char* text = g_dir.pool + g_dir.fill;
  base::mem_copy(text, bytes, n);
  text[n] = '\0';
  g_dir.fill += n + 1;
  return base::sys_word(text);
}

const char* appdir_text(uint64_t reference) {
  return reference ? reinterpret_cast<const char*>(reference) : "";
}

bool appdir_parse_info(const char* bytes, uint64_t n, uint64_t k) {
  return k < APPDIR_MAX_APPS && appdir_info_parse(bytes, n, g_dir.records[k]);
}

uint64_t appdir_record_word(uint64_t k, uint64_t word) {
  return k < APPDIR_MAX_APPS && word < APPDIR_ENTRY_WORDS ? g_dir.records[k][word] : 0;
}

bool appdir_is_bundle(const char* name) {
  const uint64_t n = base::str_len(name);
  return n > BUNDLE_SUFFIX_BYTES && base::str_equal(name + n - BUNDLE_SUFFIX_BYTES, BUNDLE_SUFFIX);
}

// Records come from the host: one too short to hold a name, or running past the batch, ends the
// batch (a length of 0 among them); a name whose NUL is not inside its own record is skipped.
const char* appdir_dirent_next(const uint8_t* batch, uint64_t n, uint64_t* at) {
  while (*at < n && n - *at >= DIRENT_MIN_BYTES) {
    const uint8_t* record = batch + *at;
    const uint64_t size = base::dir_entry_size(record);
    if (size < DIRENT_MIN_BYTES || size > n - *at) break;
    *at += size;
    for (uint64_t i = base::DIRENT_NAME_OFFSET; i < size; ++i) {
      if (record[i] == 0) return base::dir_entry_name(record);
    }
  }
  *at = n;
  return nullptr;
}

uint64_t appdir_scan(const char* directory, bool nokeys) {
  appdir_clear(nokeys);
  const int64_t fd = base::dir_open(directory);
  if (base::sys_is_error(fd)) return 0;
  alignas(8) uint8_t batch[APPDIR_DIRENT_BATCH_BYTES];
  for (;;) {
    const int64_t got = base::dir_read(fd, batch, sizeof batch);
    if (base::sys_is_error(got) || got <= 0) break;
    const uint64_t n = static_cast<uint64_t>(got) < sizeof batch ? got : sizeof batch;
    uint64_t offset = 0;
    while (const char* name = appdir_dirent_next(batch, n, &offset)) {
      if (g_dir.count < APPDIR_MAX_APPS && appdir_is_bundle(name)) take_bundle(directory, name);
    }
  }
  base::file_close(fd);
  sort_by_name();
  return g_dir.count;
}

uint64_t appdir_count() { return g_dir.count; }

uint64_t appdir_field(uint64_t position, uint64_t word) {
  const uint64_t* r = at(position);
  return r && word < APPDIR_ENTRY_WORDS ? r[word] : 0;
}

const char* appdir_title(uint64_t position) {
  return translated(position, APPDIR_NAME, g_dir.title_key, TITLE_STEM_MAX, ".title");
}

const char* appdir_info(uint64_t position) {
  return translated(position, APPDIR_INFO, g_dir.info_key, INFO_STEM_MAX, ".info");
}

const char* appdir_keys(uint64_t position) {
  return g_dir.ignore_keys ? "" : appdir_text(appdir_field(position, APPDIR_KEYS));
}

const char* appdir_start_path(uint64_t position) {
  return appdir_text(appdir_field(position, APPDIR_START_PATH));
}

const char* appdir_bundle_name(uint64_t position) {
  return appdir_text(appdir_field(position, APPDIR_BUNDLE_NAME));
}

uint64_t appdir_icon_colour(uint64_t position) {
  return appdir_field(position, APPDIR_ICON_COLOUR);
}

bool appdir_hidden(uint64_t position) { return appdir_field(position, APPDIR_HIDDEN) != 0; }

const uint8_t* appdir_icon_slots() { return &g_dir.slots[0][0]; }

uint64_t appdir_icon(uint64_t position) {
  if (position >= g_dir.count) return 0;
  const uint64_t k = g_dir.order[position];
  if (appdir_symbol_fits(g_dir.slots[k], g_dir.slot_bytes[k]))
    return base::sys_word(g_dir.slots[k]);
  return appdir_icon_colour(position);
}

}  // namespace launcher
