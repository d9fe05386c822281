// Page allocator with a per-class cache of freed blocks. Under AddressSanitizer a cached block is
// poisoned while it waits (apart from the moments its link word is read or written), so a read
// through a pointer that was handed to page_free fails instead of reading a recycled block.
#include "base/page_alloc.h"

#include <atomic>

#include "base/linux_calls.h"
#include "base/syscall.h"

#if defined(__SANITIZE_ADDRESS__)
#define SM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SM_ASAN 1
#endif
#endif

#ifdef SM_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace base {
namespace {

constexpr uint64_t PROT_READ_WRITE = 3;
constexpr uint64_t MAP_PRIVATE_ANONYMOUS = 0x22;

// The arrays are indexed by page count itself, so slot 0 stays empty. Each class is a singly
// linked stack whose links sit in the first word of the freed blocks, so caching takes no extra
// memory. Heads and counts change only while the lock is held.
struct page_cache {
  void* heads[PAGE_CACHE_CLASSES + 1];
  uint64_t counts[PAGE_CACHE_CLASSES + 1];
  std::atomic<int64_t> lock;
};

page_cache cache{};

void poison(void* p, uint64_t n) {
#ifdef SM_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}

void unpoison(void* p, uint64_t n) {
#ifdef SM_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}

void* next_of(void* block) {
  unpoison(block, sizeof(void*));
  void* next = *static_cast<void**>(block);
  poison(block, sizeof(void*));
  return next;
}

void set_next(void* block, void* next) {
  unpoison(block, sizeof(void*));
  *static_cast<void**>(block) = next;
  poison(block, sizeof(void*));
}

// Null means an empty class or a busy lock; page_alloc then maps a new block either way.
void* take_cached(uint64_t pages, uint64_t size) {
  if (!page_try_lock()) return nullptr;
  void* block = cache.heads[pages];
  if (block) {
    cache.heads[pages] = next_of(block);
    cache.counts[pages]--;
  }
  page_unlock();
  if (block) {
    // The block is already unlinked, so this slow part runs after the lock is released.
    // Unpoisoning has to come first, or the zeroing would itself trip the sanitizer.
    unpoison(block, size);
    page_zero(block, size);
  }
  return block;
}

bool give_cached(void* block, uint64_t pages, uint64_t size) {
  if (!page_try_lock()) return false;
  // The limit is in bytes, so larger classes hold fewer blocks: 64 of one page, 21 of three pages,
  // 4 of sixteen.
  const bool room = cache.counts[pages] < PAGE_CACHE_CLASS_BYTES / size;
  if (room) {
    poison(block, size);
    set_next(block, cache.heads[pages]);
    cache.heads[pages] = block;
    cache.counts[pages]++;
  }
  page_unlock();
  return room;
}

}  // namespace

// 1 and 4096 both give 4096, and 4097 gives 8192. The mask works because PAGE_SIZE is a power of
// two.
uint64_t page_round_up(uint64_t n) { return (n + (PAGE_SIZE - 1)) & ~(PAGE_SIZE - 1); }

void* page_alloc(uint64_t n) {
  if (n == 0) return nullptr;
  const uint64_t size = page_round_up(n);
  if (size == 0) return nullptr;  // n within a page of 2^64 wrapped
  const uint64_t pages = size / PAGE_SIZE;
  if (pages <= PAGE_CACHE_CLASSES) {
    if (void* block = take_cached(pages, size)) return block;
  }
  // Fresh anonymous pages arrive zeroed, so page_zero is needed for recycled blocks only.
  const int64_t r = sys_trap6(NR_MMAP, 0, size, PROT_READ_WRITE, MAP_PRIVATE_ANONYMOUS,
                              ~uint64_t{0}, 0);
  if (sys_is_error(r) || r == 0) return nullptr;
  return reinterpret_cast<void*>(r);
}

void page_free(void* p, uint64_t n) {
  if (!p || n == 0) return;
  const uint64_t size = page_round_up(n);
  if (size == 0) return;
  const uint64_t pages = size / PAGE_SIZE;
  // A full class or a busy lock makes give_cached return false, and the block is unmapped instead.
  if (pages <= PAGE_CACHE_CLASSES && give_cached(p, pages, size)) return;
  sys_trap6(NR_MUNMAP, sys_word(p), size, 0, 0, 0, 0);
}

bool page_try_lock() {
  // The caller that moves the counter from 0 to 1 owns the lock. A loser takes its own increment
  // back and does not wait, so callers need a path that works without the cache.
  if (cache.lock.fetch_add(1, std::memory_order_seq_cst) == 0) return true;
  cache.lock.fetch_add(-1, std::memory_order_seq_cst);
  return false;
}

void page_unlock() { cache.lock.fetch_add(-1, std::memory_order_seq_cst); }

void page_zero(void* p, uint64_t n) {
  auto* words = static_cast<uint64_t*>(p);
  for (uint64_t i = 0; i < n / 8; i += 8) {
    for (uint64_t k = 0; k < 8; k++) words[i + k] = 0;
  }
}

uint64_t page_cache_count(uint64_t pages) {
  return pages >= 1 && pages <= PAGE_CACHE_CLASSES ? cache.counts[pages] : 0;
}

}  // namespace base
