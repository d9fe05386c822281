// Acting on a result row: starting an app, directly or through the network-view wrapper, and
// opening a found file with its app.
#pragma once

#include <cstdint>

namespace launcher {

// A start path is copied with at most this many bytes into a buffer of the second size.
constexpr uint64_t LAUNCHER_START_PATH_MAX = 149;
constexpr uint64_t LAUNCHER_START_PATH_BYTES = 160;
// The wrapper that starts an app in a network-view mode other than "real".
constexpr char LAUNCHER_NETVIEW_PROGRAM[] = "/bin/netview";
// A found file's full path is written with at most this many bytes and a NUL.
constexpr uint64_t LAUNCHER_OPEN_PATH_BYTES = 250;
// The error answered for a start path too long to copy whole: nothing is started.
constexpr int64_t LAUNCHER_PATH_TOO_LONG = -36;

// Rows at or past the row count do nothing; an app row starts its app, a file row opens its
// file and leaves the window shown.
void launcher_open_row(uint64_t row);
// Starts the app: a refused start is shown in a message box and keeps the window; a started app
// goes first among the recents and the window hides.
void launcher_start_app(uint64_t app);

}  // namespace launcher
