// The text-run cache: the finished coverage of whole plain text runs, keyed by everything that
// affects their pixels, so that redrawing a label at the same sub-pixel position is one composite
// of a stored image. Over budget, the least recently used quarter of the use-stamp range goes.
// The coverage is stored with text gamma applied, so the cache empties itself when the gamma
// settings change.
#pragma once

#include <cstdint>

#include "tarn/canvas.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

constexpr uint64_t RUNCACHE_BUDGET = 25165824;  // 24 MiB of entries (requested bytes)
constexpr uint64_t RUNCACHE_BUCKETS = 4096;
constexpr uint64_t RUNCACHE_KEY_WORDS = 8;
constexpr uint64_t RUNCACHE_HEADER_BYTES = 144;
constexpr uint64_t RUNCACHE_KIND_TEXT = 1;

struct runcache_key {
  uint64_t words[RUNCACHE_KEY_WORDS];
};

// Layout is the allocation itself: the header, the run's bytes padded to 8, then the coverage.
struct runcache_entry {
  runcache_entry* next;
  uint64_t hash;
  uint64_t key[RUNCACHE_KEY_WORDS];
  uint64_t byte_count;
  uint64_t width, height;
  int64_t x_offset, y_offset;  // top-left relative to the pen column and baseline row
  uint64_t use_stamp;
  uint64_t alloc_size;
  runcache_entry* prev;
};
static_assert(sizeof(runcache_entry) == RUNCACHE_HEADER_BYTES);

struct runcache {
  runcache_entry** buckets;
  uint64_t budget;
  uint64_t bytes_used;
  uint64_t entries;
  uint64_t counter;  // use stamps
  uint64_t hits, misses;
  uint64_t gamma_generation;  // the text gamma settings the coverage was made with
};

void runcache_key_init(runcache_key& key, uint64_t kind);
bool runcache_enabled();
runcache* runcache_get();
const runcache_entry* runcache_find(const runcache_key& key, const char* bytes, uint64_t len);
void runcache_store(const runcache_key& key, const char* bytes, uint64_t len,
                    const cov_raster& raster, int64_t fx, int64_t fy, double origin_x,
                    double origin_y);
bool runcache_draw(canvas& c, const runcache_entry* entry, int64_t fx, int64_t fy, uint32_t colour);

// Test seam: a different budget (0 switches the cache off); empties the cache and zeroes its hit
// and miss counts first, so that a test sees only its own draws however many ran before it.
void runcache_set_budget_for_tests(uint64_t budget);

}  // namespace tarn
