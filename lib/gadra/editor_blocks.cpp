// The line block pool: slabs carved in 64-byte steps, free lists by class, and large blocks as
// mappings of their own.
#include "gadra/editor_store.h"

#include "base/osapi.h"
#include "base/syscall.h"

namespace gadra {
namespace {

constexpr uint64_t PAGE_BYTES = 4096;
// A slab begins with the link to the previous slab; one step keeps the blocks 64-byte aligned.
constexpr uint64_t SLAB_HEADER_BYTES = EDITOR_LINE_STEP;

uint64_t round_up(uint64_t n, uint64_t step) { return (n + step - 1) / step * step; }

uint64_t class_of(uint64_t capacity) { return capacity / EDITOR_LINE_STEP - 1; }

void push_free(editor_block_pool& pool, uint8_t* block, uint64_t capacity) {
  void** link = reinterpret_cast<void**>(block);
  *link = pool.free[class_of(capacity)];
  pool.free[class_of(capacity)] = block;
}

// The rest of the old slab goes to the free list of its size, so that no carved byte is lost.
bool new_slab(editor_block_pool& pool) {
  uint8_t* slab = editor_map(EDITOR_SLAB_BYTES);
  if (slab == nullptr) return false;
  if (pool.carve_left >= EDITOR_LINE_STEP) push_free(pool, pool.carve, pool.carve_left);
  *reinterpret_cast<void**>(slab) = pool.slabs;
  pool.slabs = slab;
  pool.carve = slab + SLAB_HEADER_BYTES;
  pool.carve_left = EDITOR_SLAB_BYTES - SLAB_HEADER_BYTES;
  pool.mappings++;
  return true;
}

}  // namespace

uint8_t* editor_map(uint64_t bytes) {
  const int64_t address = base::mem_map_anon(bytes);
  if (address == 0 || base::sys_is_error(address)) return nullptr;
  return reinterpret_cast<uint8_t*>(address);
}

void editor_unmap(uint8_t* block, uint64_t bytes) {
  if (block != nullptr) base::mem_unmap(block, bytes);
}

uint8_t* editor_block_take(editor_block_pool& pool, uint64_t capacity) {
  if (capacity > EDITOR_SMALL_BLOCK_MAX) {
    uint8_t* block = editor_map(round_up(capacity, PAGE_BYTES));
    if (block != nullptr) pool.mappings++;
    return block;
  }
  void*& head = pool.free[class_of(capacity)];
  if (head != nullptr) {
    uint8_t* block = static_cast<uint8_t*>(head);
    head = *static_cast<void**>(head);
    return block;
  }
  if (pool.carve_left < capacity && !new_slab(pool)) return nullptr;
  uint8_t* block = pool.carve;
  pool.carve += capacity;
  pool.carve_left -= capacity;
  return block;
}

void editor_block_give(editor_block_pool& pool, uint8_t* block, uint64_t capacity) {
  if (block == nullptr || capacity == 0) return;
  if (capacity > EDITOR_SMALL_BLOCK_MAX) {
    editor_unmap(block, round_up(capacity, PAGE_BYTES));
    pool.mappings--;
    return;
  }
  push_free(pool, block, capacity);
}

void editor_pool_release(editor_block_pool& pool) {
  while (pool.slabs != nullptr) {
    uint8_t* slab = static_cast<uint8_t*>(pool.slabs);
    pool.slabs = *static_cast<void**>(pool.slabs);
    editor_unmap(slab, EDITOR_SLAB_BYTES);
  }
  pool = editor_block_pool{};
}

}  // namespace gadra
