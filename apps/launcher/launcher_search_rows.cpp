#include "launcher/launcher_search_rows.h"

#include <cstring>

#include "base/utf8.h"

namespace launcher {

namespace {

// Appends text a whole character at a time while the character ends at or below end; the new
// position. Names and titles are outside text: a byte below 0x20 would add a cell or a row and
// shift every row after it against its hit, so it goes in as a blank.
uint64_t put_text(char* rows, uint64_t at, const char* text, uint64_t len, uint64_t end) {
  for (uint64_t i = 0; i < len;) {
    uint64_t n = base::utf8_seq_len(text, len, i);
    if (n == 0) n = 1;
    if (at + n > end) break;
    for (uint64_t b = 0; b < n; b++) {
      const char c = text[i + b];
      rows[at++] = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    i += n;
  }
  return at;
}

uint64_t put_text(char* rows, uint64_t at, const char* text, uint64_t end) {
  return put_text(rows, at, text, std::strlen(text), end);
}

// The folder of a full path: the bytes before its last '/', the root's own "/" for a file in it.
uint64_t folder_length(const char* path, uint64_t len) {
  uint64_t slash = len;
  for (uint64_t i = 0; i < len; i++) {
    if (path[i] == '/') slash = i;
  }
  if (slash == len) return 0;
  return slash == 0 ? 1 : slash;
}

}  // namespace

uint64_t launcher_rows_put_app(char* rows, uint64_t at, const char* title, const char* info) {
  at = put_text(rows, at, title, LAUNCHER_APP_TEXT_END);
  if (at < LAUNCHER_APP_TEXT_END) rows[at++] = '\t';
  at = put_text(rows, at, info, LAUNCHER_APP_TEXT_END);
  rows[at++] = '\n';
  return at;
}

uint64_t launcher_rows_put_file(char* rows, uint64_t at, const char* name, const char* path) {
  at = put_text(rows, at, name, LAUNCHER_FILE_ROW_END);
  if (at < LAUNCHER_FILE_ROW_END) rows[at++] = '\t';
  at = put_text(rows, at, path, folder_length(path, std::strlen(path)), LAUNCHER_FOLDER_TEXT_END);
  rows[at++] = '\n';
  return at;
}

}  // namespace launcher
