// The query turned into the result list's rows: the apps the filter finds, in name order, then
// the file index's entries whose name matches, as one text of tab-separated cells with an icon
// word and a hit per row. Also the short name pin lists store an app under.
#pragma once

#include <cstdint>

namespace launcher {

// What a file hit's full path may take of the path buffer.
constexpr uint64_t LAUNCHER_PATH_MAX = 250;

// Searches the query, fills the rows, remembers the query as searched, requests a rebuild and
// selects row 0. row_count is the number of rows the text holds: a file hit the budget left out
// is not shown, so every shown row maps to its hit.
void launcher_search();

// The app's bundle directory name up to its first '.', at most 23 bytes, and a NUL (out holds
// 24 bytes): "launcher.kpa" gives "launcher".
void launcher_short_name(uint64_t app, char* out);

}  // namespace launcher
