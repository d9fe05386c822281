// The file index table, its load from the host and its search and path building.
//
// The host delivers 64-byte records in batches. Entries are kept in delivery order, and a parent
// is the first directory delivered with its id, so duplicate ids resolve to the earliest.
#include "launcher/fileindex.h"

#include "base/host_calls.h"
#include "base/linux_calls.h"
#include "base/str.h"
#include "base/syscall.h"

namespace launcher {
namespace {

using namespace base;

// Both subs are made once before fetching; what they answer is the host's business.
constexpr uint64_t INDEX_PREPARE_SUBS[] = {INDEX_SUB_WALK, INDEX_SUB_READY};
// A larger answer than the batch asked for is read as a whole batch, so a faulty host cannot
// make the load read past the buffer.
constexpr uint64_t BATCH_RECORDS = INDEX_BATCH_MAX;
// Parent ids 0 and 1 both stand for the root.
static_assert(INDEX_ROOT_PARENT == 1);

struct fileindex_table {
  // Each name slot has a 25th byte that stays NUL, so a full name still reads as a text.
  char name[FILEINDEX_MAX_ENTRIES][INDEX_NAME_BYTES + 1];
  uint32_t id[FILEINDEX_MAX_ENTRIES];
  uint32_t parent[FILEINDEX_MAX_ENTRIES];
  uint8_t kind[FILEINDEX_MAX_ENTRIES];
  uint64_t count;
  uint8_t batch[BATCH_RECORDS * INDEX_RECORD_BYTES];
  uint64_t cursor;
};

fileindex_table g_index;

uint32_t low32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The first directory with id p, or the count when there is none.
uint64_t find_directory(uint32_t p) {
  for (uint64_t i = 0; i < g_index.count; ++i) {
    if (g_index.id[i] == p && g_index.kind[i] == INDEX_KIND_DIRECTORY) return i;
  }
  return g_index.count;
}

}  // namespace

void fileindex_clear() { g_index.count = 0; }

uint64_t fileindex_count() { return g_index.count; }

bool fileindex_add(const uint8_t* record) {
  if (g_index.count == FILEINDEX_MAX_ENTRIES) return false;
  uint64_t i = g_index.count++;
  mem_copy(g_index.name[i], record + INDEX_NAME_OFFSET, INDEX_NAME_BYTES);
  g_index.name[i][INDEX_NAME_BYTES] = '\0';
  g_index.id[i] = low32(record + INDEX_ID_OFFSET);
  g_index.parent[i] = low32(record + INDEX_PARENT_OFFSET);
  g_index.kind[i] = record[INDEX_KIND_OFFSET];
  return true;
}

uint64_t fileindex_load() {
  fileindex_clear();
  for (uint64_t sub : INDEX_PREPARE_SUBS) sys_call(CALL_INDEX_PREPARE, sub, 0, 0);
  g_index.cursor = 0;
  for (;;) {
    int64_t n = sys_call(CALL_INDEX_FETCH, sys_word(&g_index.cursor), sys_word(g_index.batch),
                         BATCH_RECORDS);
    if (n <= 0) break;
    uint64_t records = static_cast<uint64_t>(n) < BATCH_RECORDS ? n : BATCH_RECORDS;
    for (uint64_t r = 0; r < records; ++r) fileindex_add(g_index.batch + r * INDEX_RECORD_BYTES);
  }
  return g_index.count;
}

const char* fileindex_name(uint64_t i) { return i < g_index.count ? g_index.name[i] : ""; }

char fileindex_fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool fileindex_contains(const char* haystack, const char* needle) {
  uint64_t hn = str_len(haystack);
  uint64_t nn = str_len(needle);
  for (uint64_t s = 0; s + nn <= hn; ++s) {
    uint64_t k = 0;
    while (k < nn && fileindex_fold(haystack[s + k]) == fileindex_fold(needle[k])) ++k;
    if (k == nn) return true;
  }
  return false;
}

uint64_t fileindex_search(const char* query, uint64_t* out, uint64_t max) {
  uint64_t n = 0;
  for (uint64_t i = 0; i < g_index.count && n < max; ++i) {
    if (fileindex_contains(g_index.name[i], query)) out[n++] = i;
  }
  return n;
}

uint64_t fileindex_path(uint64_t i, char* out, uint64_t n) {
  if (n == 0 || i >= g_index.count) {
    if (n != 0) out[0] = '\0';
    return 0;
  }
  uint64_t chain[FILEINDEX_MAX_LEVELS];
  uint64_t levels = 0;
  chain[levels++] = i;
  while (levels < FILEINDEX_MAX_LEVELS) {
    uint32_t p = g_index.parent[chain[levels - 1]];
    if (p <= INDEX_ROOT_PARENT) break;
    uint64_t up = find_directory(p);
    if (up == g_index.count) break;
    chain[levels++] = up;
  }
  // Bytes go in only while they and the closing NUL fit, so a short buffer cuts the path.
  uint64_t len = 0;
  auto put = [&](char c) {
    if (len + 1 < n) out[len++] = c;
  };
  while (levels > 0) {
    const char* name = g_index.name[chain[--levels]];
    put('/');
    for (uint64_t k = 0; k < INDEX_NAME_BYTES && name[k] != '\0'; ++k) put(name[k]);
  }
  out[len] = '\0';
  return len;
}

uint64_t fileindex_clock_us() {
  struct {
    int64_t seconds;
    int64_t nanoseconds;
  } now{};
  constexpr uint64_t CLOCK_MONOTONIC = 1;
  sys_call(NR_CLOCK_GETTIME, CLOCK_MONOTONIC, sys_word(&now), 0);
  return static_cast<uint64_t>(now.seconds) * 1000000 +
         static_cast<uint64_t>(now.nanoseconds) / 1000;
}

}  // namespace launcher
