// The app filter: which apps the all-apps list shows and which a query finds. Only ASCII letters
// are folded, so a capital outside ASCII never matches its small form. The hidden mark keeps an
// app out of the all-apps list only: any query that matches it finds it.
#include "launcher/appdir.h"
#include "launcher/fileindex.h"

namespace launcher {

// Apps and files are found by one rule, so a query that finds a file's name finds the same
// letters in an app's title.
char appdir_fold(char c) { return fileindex_fold(c); }

bool appdir_contains(const char* haystack, const char* needle) {
  return fileindex_contains(haystack, needle);
}

bool appdir_matches(uint64_t position, const char* query) {
  return query[0] == '\0' || appdir_contains(appdir_title(position), query) ||
         appdir_contains(appdir_info(position), query) ||
         appdir_contains(appdir_keys(position), query);
}

uint64_t appdir_search(const char* query, uint64_t* out, uint64_t max) {
  uint64_t n = 0;
  for (uint64_t i = 0; i < appdir_count() && n < max; ++i) {
    if (query[0] == '\0' && appdir_hidden(i)) continue;
    if (appdir_matches(i, query)) out[n++] = i;
  }
  return n;
}

}  // namespace launcher
