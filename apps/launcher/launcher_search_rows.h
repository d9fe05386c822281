// The result list's row text: one line per row, two cells split by a TAB, written within the
// budgets that keep 24 app rows and 12 file rows inside the 4 KiB text.
#pragma once

#include <cstdint>

namespace launcher {

// Row text positions: app cells are copied, and their TAB written, only below the first; a file
// row starts, and its name and TAB are copied, only below the second; its folder only below the
// third. Every row's LF is always written, and 24 + 12 rows of them stay inside the 4 KiB text.
constexpr uint64_t LAUNCHER_APP_TEXT_END = 3900;
constexpr uint64_t LAUNCHER_FILE_ROW_END = 3800;
constexpr uint64_t LAUNCHER_FOLDER_TEXT_END = 3880;
// Each appends one row at position at and returns the position after its LF. A file row's
// second cell is the folder of its full path. Bytes below 0x20 go in as blanks, and a cut at a
// budget ends on a character boundary.
uint64_t launcher_rows_put_app(char* rows, uint64_t at, const char* title, const char* info);
uint64_t launcher_rows_put_file(char* rows, uint64_t at, const char* name, const char* path);

}  // namespace launcher
