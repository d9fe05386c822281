// The file index: the host's index of the file system copied once into fixed columns, searched by
// name (ASCII case folded) and turned back into full paths by walking the parent directories.
#pragma once

#include <cstdint>

namespace launcher {

// Later records are dropped (the fetching still runs to the end of the index).
constexpr uint64_t FILEINDEX_MAX_ENTRIES = 4200;
// A path walks at most this many levels, entry included; deeper chains lose their top.
constexpr uint64_t FILEINDEX_MAX_LEVELS = 24;

// Empties the table and loads the whole index from the host; the entry count.
uint64_t fileindex_load();
// Appends one 64-byte host record; false (dropped) when the table is full.
bool fileindex_add(const uint8_t* record);
uint64_t fileindex_count();
// Empties the table (what a load starts with).
void fileindex_clear();

// The indexes of entries whose name contains query, in index order, at most max; "" finds all.
uint64_t fileindex_search(const char* query, uint64_t* out, uint64_t max);
// The name of entry i as a NUL-terminated text of at most the record's 24 name bytes ("" past
// the count).
const char* fileindex_name(uint64_t i);
// The full path of entry i into out (at most n - 1 bytes and a NUL); its length.
uint64_t fileindex_path(uint64_t i, char* out, uint64_t n);

// ASCII folding and the folded substring test of the search; an empty needle always matches.
char fileindex_fold(char c);
bool fileindex_contains(const char* haystack, const char* needle);

// The monotonic clock in microseconds, to time the load.
uint64_t fileindex_clock_us();

}  // namespace launcher
