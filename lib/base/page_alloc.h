// The page allocator: zero-filled blocks of whole 4096-byte pages mapped from the host, with a
// small cache of freed blocks of 1 to 16 pages (at most 256 KiB a class) so that per-frame buffers
// are recycled instead of mapped and unmapped on every draw.
#pragma once

#include <cstdint>

namespace base {

constexpr uint64_t PAGE_SIZE = 4096;
constexpr uint64_t PAGE_CACHE_CLASSES = 16;        // blocks of more pages are never cached
constexpr uint64_t PAGE_CACHE_CLASS_BYTES = 262144;  // 256 KiB: 4 MiB kept at most in all

uint64_t page_round_up(uint64_t n);
// A zero-filled block of at least n bytes; null for n = 0 or when the host refuses the mapping.
void* page_alloc(uint64_t n);
// n is the byte count given to page_alloc (any value that rounds to the same size serves).
void page_free(void* p, uint64_t n);
bool page_try_lock();
void page_unlock();
// Zeros from p to p + n, 64 bytes at a time (n a multiple of 64).
void page_zero(void* p, uint64_t n);

// The number of blocks of `pages` pages the cache holds now (for tests and diagnostics).
uint64_t page_cache_count(uint64_t pages);

// One-line accessors for raw buffers; no bounds are checked.
inline uint64_t mem_get_byte(const void* buf, uint64_t i) { return static_cast<const uint8_t*>(buf)[i]; }
inline void mem_set_byte(void* buf, uint64_t i, uint64_t v) {
  static_cast<uint8_t*>(buf)[i] = static_cast<uint8_t>(v);
}
inline uint64_t mem_get_word(const uint64_t* words, uint64_t i) { return words[i]; }

}  // namespace base
