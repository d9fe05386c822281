// The glyph-mask cache: one 8-bit coverage mask per rendered glyph at a font, size, style and
// sub-pixel phase (eighths across, quarters down), so that plain runs are built by unioning
// stored masks instead of rasterizing outlines. When a store would exceed the byte budget the
// whole cache is emptied; the flush generation tells a run that has listed masks that they were
// freed under it.
#pragma once

#include <cstdint>

#include "tarn/text/coverage_raster.h"

namespace tarn {

constexpr uint64_t MASKCACHE_BUDGET = 4194304;  // 4 MiB of entries (requested bytes)
constexpr uint64_t MASKCACHE_BUCKETS = 2048;
constexpr uint64_t MASKCACHE_KEY_WORDS = 5;
constexpr uint64_t MASKCACHE_HEADER_BYTES = 96;

// Layout is the entry's place in its block: the header words, then width x height coverage bytes.
struct maskcache_entry {
  maskcache_entry* next;
  uint64_t hash;
  uint64_t key[MASKCACHE_KEY_WORDS];
  uint64_t width, height;
  int64_t x_offset, y_offset;  // top-left relative to the pen column and base row
  uint64_t alloc_size;
  uint8_t coverage[];
};
static_assert(sizeof(maskcache_entry) == MASKCACHE_HEADER_BYTES);

struct maskcache_stats {
  uint64_t bytes_used, entries, hits, misses, flushes;
  uint64_t block_bytes;  // pages held for the entries (what the budget's bytes really cost)
};

bool maskcache_enabled();
const maskcache_entry* maskcache_find(const void* font, uint32_t glyph, double size, uint64_t style,
                                      uint64_t phase);
const maskcache_entry* maskcache_store(const void* font, uint32_t glyph, double size,
                                       uint64_t style, uint64_t phase, const cov_raster& raster,
                                       int64_t origin_x, int64_t origin_y, int64_t pen_column,
                                       int64_t base_row);
void maskcache_draw(const maskcache_entry* entry, cov_raster& raster, int64_t origin_x,
                    int64_t origin_y, int64_t pen_column, int64_t base_row);
void maskcache_flush();
// Bumped by every flush that freed entries: a run compares it before and after its stores.
uint64_t maskcache_generation();
maskcache_stats maskcache_statistics();

// Test seam: a different budget (0 switches the cache off); flushes first.
void maskcache_set_budget_for_tests(uint64_t budget);

}  // namespace tarn
