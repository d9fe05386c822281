// The query turned into the result list's rows (the apps the filter finds, in name order).
#pragma once

#include <cstdint>

namespace launcher {

// Row text positions: title and description bytes, and the TAB, only below this one.
constexpr uint64_t LAUNCHER_APP_TEXT_END = 3900;

// Searches the query, fills the rows, remembers the query as searched, requests a rebuild and
// selects row 0.
void launcher_search();

}  // namespace launcher
