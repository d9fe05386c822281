// Acting on a result row: starting an app.
#pragma once

#include <cstdint>

namespace launcher {

// A start path is copied with at most this many bytes (longer ones then fail to start).
constexpr uint64_t LAUNCHER_START_PATH_MAX = 149;
constexpr uint64_t LAUNCHER_START_PATH_BYTES = 160;

// Rows at or past the row count do nothing; an app row starts its app.
void launcher_open_row(uint64_t row);
// Starts the app; a started app hides the window.
void launcher_start_app(uint64_t app);

}  // namespace launcher
