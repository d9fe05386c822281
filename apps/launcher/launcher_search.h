// The query turned into the result list's rows (the apps the filter finds, in name order), and
// acting on a row or an app.
#pragma once

#include <cstdint>

namespace launcher {

// Row text positions: title and description bytes, and the TAB, only below this one.
constexpr uint64_t LAUNCHER_APP_TEXT_END = 3900;
// A start path is copied with at most this many bytes (longer ones then fail to start).
constexpr uint64_t LAUNCHER_START_PATH_MAX = 149;
constexpr uint64_t LAUNCHER_START_PATH_BYTES = 160;

// Searches the query, fills the rows, remembers the query as searched, requests a rebuild and
// selects row 0.
void launcher_search();
// Rows at or past the row count do nothing; an app row starts its app.
void launcher_open_row(uint64_t row);
// Starts the app; a started app hides the window.
void launcher_start_app(uint64_t app);

}  // namespace launcher
