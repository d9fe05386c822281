// Byte-string and memory routines over the caller's fixed buffers. Nothing here allocates.
#pragma once

#include <cstdint>

namespace base {

// Byte by byte, lowest address first: overlapping areas are safe only with dst at or below src.
void mem_copy(void* dst, const void* src, uint64_t n);
void mem_fill(void* buf, uint64_t byte, uint64_t n);

uint64_t str_copy(char* dst, const char* src);
// At most size - 1 bytes of src, then a NUL; returns the bytes copied. A null src gives "", and
// size 0 writes nothing at all.
uint64_t str_copy_bounded(char* dst, const char* src, uint64_t size);
// Appends src to dst (which must have room); returns the new length of dst.
uint64_t str_append(char* dst, const char* src);

// The value of the leading decimal digits; digits past 10^18 are passed over, so it never wraps.
uint64_t str_parse_uint(const char* text);

enum str_order : uint64_t { STR_EQUAL = 0, STR_FIRST = 1, STR_AFTER = 2 };
// Unsigned byte order over at most the first 4096 bytes.
uint64_t str_compare(const char* a, const char* b);

}  // namespace base
