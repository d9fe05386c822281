// File index records from the input, then a search and every path of every entry for each buffer
// size from 1 to 250: a path always fits its buffer with its NUL, is the same path cut wherever
// the buffer ends, and search hits come in index order and contain the query.
//
// Input: byte 0 is the query length (0..31), then the query, then 64-byte host records.
#include "launcher/fileindex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t RECORD_BYTES = 64;
constexpr uint64_t LAUNCHER_PATH_BYTES = 250;
// 24 levels of a slash and 24 name bytes, with room to spare.
constexpr uint64_t WHOLE_PATH_BYTES = 1024;

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t query_n = data[0] % 32;
  if (query_n > size - 1) query_n = size - 1;
  char query[32];
  memcpy(query, data + 1, query_n);
  query[query_n] = '\0';

  launcher::fileindex_clear();
  for (size_t at = 1 + query_n; at + RECORD_BYTES <= size; at += RECORD_BYTES)
    launcher::fileindex_add(data + at);
  const uint64_t count = launcher::fileindex_count();

  uint64_t hits[12];
  const uint64_t found = launcher::fileindex_search(query, hits, 12);
  check(found <= 12 && found <= count);
  for (uint64_t k = 0; k < found; ++k) {
    check(k == 0 || hits[k] > hits[k - 1]);
    check(launcher::fileindex_contains(launcher::fileindex_name(hits[k]), query));
  }

  for (uint64_t i = 0; i < count; ++i) {
    check(strlen(launcher::fileindex_name(i)) <= 24);
    char whole[WHOLE_PATH_BYTES];
    const uint64_t whole_n = launcher::fileindex_path(i, whole, sizeof whole);
    check(whole_n < sizeof whole && whole_n == strlen(whole) && whole[0] == '/');
    for (uint64_t n = 1; n <= LAUNCHER_PATH_BYTES; ++n) {
      char* out = static_cast<char*>(malloc(n));  // exactly n, so the sanitizer sees an overrun
      const uint64_t len = launcher::fileindex_path(i, out, n);
      check(len < n && len == strlen(out));
      check(len == (whole_n < n - 1 ? whole_n : n - 1) && memcmp(out, whole, len) == 0);
      free(out);
    }
  }
  return 0;
}
