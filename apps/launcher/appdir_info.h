// The INFO grammar of an app bundle, parsed into the ten words of the app's record.
#pragma once

#include <cstdint>

namespace launcher {

// A hideif value is a path of this many bytes; other lengths are ignored.
constexpr uint64_t APPDIR_HIDEIF_MIN = 2;
constexpr uint64_t APPDIR_HIDEIF_MAX = 62;

// Parses n bytes into words (APPDIR_ENTRY_WORDS of them, texts through the pool); true when the
// app is kept: a name line was seen and no hideif path exists.
bool appdir_info_parse(const char* bytes, uint64_t n, uint64_t* words);

// 0..15 for a hexadecimal digit, 16 for any other byte.
uint64_t appdir_hex_digit(char c);
// Whether the n bytes are exactly word.
bool appdir_key_equals(const char* bytes, uint64_t n, const char* word);
// Whether the hideif path names a regular file or a directory that opens for reading.
bool appdir_hideif_hit(const char* path, uint64_t n);

}  // namespace launcher
