// The result rows over arbitrary titles, descriptions, file names, folders and queries: the
// apps and files the query finds (by the search's own substring rule) written as the search
// writes them, 24 apps at most and 32 rows in all, file rows only while the budget lets one
// start. Checked: the text stays inside its buffer, its LF count is the rows written, a line
// holds at most one TAB and no other byte below 0x20, and valid UTF-8 in gives valid UTF-8 out.
//
// Input: NUL-separated texts: the query, then a count byte's worth of (title, description)
// pairs, then (name, path) pairs to the end.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "fuzz_input.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_search_rows.h"
#include "launcher/launcher_state.h"

#define FUZZ_TARGET_NAME "launcher_rows"

namespace {

bool valid_utf8(const std::string& text) {
  for (uint64_t i = 0; i < text.size();) {
    const uint64_t packed = base::utf8_decode(text.data(), text.size(), i);
    if (base::utf8_cp_of(packed) == 0xFFFD && text.compare(i, 3, "\xef\xbf\xbd") != 0) return false;
    i += base::utf8_len_of(packed) ? base::utf8_len_of(packed) : 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> texts(1);
  for (size_t i = 1; i < size; i++) {
    if (data[i] == 0) {
      texts.emplace_back();
    } else {
      texts.back().push_back(static_cast<char>(data[i]));
    }
  }
  const uint64_t app_pairs = size ? data[0] % 40 : 0;
  char query[launcher::LAUNCHER_TEXT_BYTES];
  launcher::launcher_copy_text(query, texts[0].c_str());
  bool all_valid = valid_utf8(texts[0]);

  static char rows[launcher::LAUNCHER_ROWS_BYTES + 64];
  std::memset(rows, 0x55, sizeof rows);
  uint64_t at = 0, apps = 0, written = 0;
  size_t next = 1;
  for (uint64_t j = 0; j < app_pairs && next + 1 < texts.size(); j++, next += 2) {
    const std::string &title = texts[next], &info = texts[next + 1];
    if (apps == launcher::LAUNCHER_APP_HITS) continue;
    if (!launcher::appdir_contains(title.c_str(), query) && !launcher::appdir_contains(info.c_str(), query)) {
      continue;
    }
    all_valid = all_valid && valid_utf8(title) && valid_utf8(info);
    at = launcher::launcher_rows_put_app(rows, at, title.c_str(), info.c_str());
    apps++;
    written++;
  }
  uint64_t found = 0;
  for (; next + 1 < texts.size() && query[0] != 0; next += 2) {
    const std::string &name = texts[next], &path = texts[next + 1];
    if (!launcher::fileindex_contains(name.c_str(), query)) continue;
    if (found++ == launcher::LAUNCHER_FILE_HITS) break;
    if (written == launcher::LAUNCHER_MAX_ROWS || at >= launcher::LAUNCHER_FILE_ROW_END) break;
    all_valid = all_valid && valid_utf8(name) && valid_utf8(path);
    at = launcher::launcher_rows_put_file(rows, at, name.c_str(), path.c_str());
    written++;
  }
  check(at < launcher::LAUNCHER_ROWS_BYTES);
  rows[at] = 0;
  const std::string text(rows, at);
  check(rows[at + 1] == 0x55);
  uint64_t line_ends = 0, tabs = 0;
  for (const char c : text) {
    if (c == '\n') {
      line_ends++;
      tabs = 0;
    } else if (c == '\t') {
      check(++tabs <= 1);
    } else {
      check(static_cast<unsigned char>(c) >= 0x20);
    }
  }
  check(line_ends == written);
  check(written <= launcher::LAUNCHER_MAX_ROWS);
  if (all_valid) check(valid_utf8(text));
  return 0;
}
