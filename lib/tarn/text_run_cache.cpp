// Text runs in a hash of doubly linked buckets (newest first). Each entry is one allocation from
// the page allocator and so takes whole pages, although the budget counts the requested bytes.
#include "tarn/text_run_cache.h"

#include <cstring>

#include "base/page_alloc.h"
#include "tarn/text/text_gamma.h"

namespace tarn {
namespace {

// Stores finished run coverage under a key plus the run's bytes and composites it again at a new
// pen position. Entry points reach the one global cache through runcache_get, which creates the
// bucket table on first use and empties the cache when the gamma generation has moved. A caller
// tries runcache_find, draws a hit with runcache_draw, and after a miss may hand its raster to
// runcache_store. Finds and stores take stamps from one shared counter, and eviction goes by those
// stamps, not by position in a bucket.
constexpr uint64_t FNV_BASIS = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

runcache g_cache{};
bool g_made = false;
uint64_t g_budget = RUNCACHE_BUDGET;

// Rounds up to a multiple of 8 (5 gives 8, 8 stays 8), so the doubles that follow the run's bytes
// stay aligned.
uint64_t padded(uint64_t n) { return (n + 7) & ~uint64_t{7}; }
const uint8_t* entry_bytes(const runcache_entry* e) { return reinterpret_cast<const uint8_t*>(e + 1); }
// Reads byte_count to find the cells, so a new entry needs that field set before this is called.
double* entry_cells(runcache_entry* e) {
  return reinterpret_cast<double*>(reinterpret_cast<uint8_t*>(e + 1) + padded(e->byte_count));
}

// FNV-1a style, but a whole key word is mixed in per step. The low 12 bits of the result choose
// the bucket.
uint64_t hash_of(const runcache_key& key, const char* bytes, uint64_t len) {
  uint64_t h = FNV_BASIS;
  for (uint64_t w : key.words) h = (h ^ w) * FNV_PRIME;
  h = (h ^ len) * FNV_PRIME;
  for (uint64_t i = 0; i < len; i++) h = (h ^ static_cast<uint8_t>(bytes[i])) * FNV_PRIME;
  return h;
}

// The bucket index is needed because a first entry has no prev, and the table slot itself must
// then move on.
void unlink_free(runcache& rc, runcache_entry* e, uint64_t bucket) {
  if (e->prev != nullptr) e->prev->next = e->next;
  else rc.buckets[bucket] = e->next;
  if (e->next != nullptr) e->next->prev = e->prev;
  rc.bytes_used -= e->alloc_size;
  rc.entries--;
  base::page_free(e, e->alloc_size);
}

void empty(runcache& rc) {
  for (uint64_t b = 0; b < RUNCACHE_BUCKETS; b++)
    while (rc.buckets[b] != nullptr) unlink_free(rc, rc.buckets[b], b);
}

// Stored coverage carries the gamma it was corrected with; a changed setting makes it stale.
void check_gamma(runcache& rc) {
  const uint64_t gen = textgamma_generation();
  if (rc.gamma_generation == gen) return;
  empty(rc);
  rc.gamma_generation = gen;
}

// Each pass finds the oldest stamp and frees entries up to a quarter of the way from it to the
// counter: with oldest 100 and counter 500, stamps up to 200 may go. The oldest entry is always
// within the cut, so a pass makes progress, and passes repeat until n more bytes fit or nothing is
// left.
void evict_for(runcache& rc, uint64_t n) {
  while (rc.entries > 0 && rc.bytes_used + n > rc.budget) {
    uint64_t oldest = UINT64_MAX;
    for (uint64_t b = 0; b < RUNCACHE_BUCKETS; b++)
      for (const runcache_entry* e = rc.buckets[b]; e != nullptr; e = e->next)
        if (e->use_stamp < oldest) oldest = e->use_stamp;
    const uint64_t cut = oldest + ((rc.counter - oldest) >> 2);
    for (uint64_t b = 0; b < RUNCACHE_BUCKETS; b++) {
      if (rc.bytes_used + n <= rc.budget) break;
      for (runcache_entry* e = rc.buckets[b]; e != nullptr;) {
        // Taken first, as unlink_free releases e.
        runcache_entry* next = e->next;
        if (e->use_stamp <= cut) unlink_free(rc, e, b);
        e = next;
      }
    }
  }
}

}  // namespace

// Zeroes the other words, so those a caller leaves unset compare equal in every lookup.
void runcache_key_init(runcache_key& key, uint64_t kind) {
  key = runcache_key{};
  key.words[0] = kind;
}

bool runcache_enabled() { return g_budget != 0; }

runcache* runcache_get() {
  if (!runcache_enabled()) return nullptr;
  if (!g_made) {
    auto* buckets = static_cast<runcache_entry**>(base::page_alloc(RUNCACHE_BUCKETS * sizeof(void*)));
    if (buckets == nullptr) return nullptr;
    g_cache = runcache{buckets, g_budget, 0, 0, 1, 0, 0, textgamma_generation()};
    g_made = true;
  }
  g_cache.budget = g_budget;
  check_gamma(g_cache);
  return &g_cache;
}

// A hit is valid only until the next call that may evict or empty, such as runcache_store or a
// runcache_get after a gamma change.
const runcache_entry* runcache_find(const runcache_key& key, const char* bytes, uint64_t len) {
  runcache* rc = runcache_get();
  if (rc == nullptr) return nullptr;
  const uint64_t h = hash_of(key, bytes, len);
  for (runcache_entry* e = rc->buckets[h & (RUNCACHE_BUCKETS - 1)]; e != nullptr; e = e->next) {
    // Cheap rejections first; the key and bytes are still compared in full, so a hash collision
    // cannot return another run's image.
    if (e->hash != h || e->byte_count != len) continue;
    if (std::memcmp(e->key, key.words, sizeof key.words) != 0) continue;
    if (len != 0 && std::memcmp(entry_bytes(e), bytes, len) != 0) continue;
    e->use_stamp = ++rc->counter;
    rc->hits++;
    return e;
  }
  rc->misses++;
  return nullptr;
}

// Makes no search for an equal entry, so it belongs after a failed find. Failure is silent: the
// run is just not cached.
void runcache_store(const runcache_key& key, const char* bytes, uint64_t len,
                    const cov_raster& raster, int64_t fx, int64_t fy, double origin_x,
                    double origin_y) {
  runcache* rc = runcache_get();
  if (rc == nullptr) return;
  const uint64_t x0 = cov_box_x0(raster), y0 = cov_box_y0(raster);
  const uint64_t w = cov_box_x1(raster) - x0, h = cov_box_y1(raster) - y0;
  // For 5 bytes and a 10 by 12 box: 144 + 8 + 960 = 1112.
  const uint64_t size = RUNCACHE_HEADER_BYTES + padded(len) + 8 * w * h;
  if (size > rc->budget / 8) return;  // one huge run must not flush the cache
  evict_for(*rc, size);
  auto* e = static_cast<runcache_entry*>(base::page_alloc(size));
  if (e == nullptr) return;
  e->hash = hash_of(key, bytes, len);
  std::memcpy(e->key, key.words, sizeof key.words);
  e->byte_count = len;
  e->width = w;
  e->height = h;
  // Makes the position independent of the pen: box column 3, origin 40 and pen column 42 give 1,
  // so a later draw at pen column 100 starts at 101.
  e->x_offset = static_cast<int64_t>(x0) + f64_to_i64_sat(origin_x, INT32_MIN, INT32_MAX) - fx;
  e->y_offset = static_cast<int64_t>(y0) + f64_to_i64_sat(origin_y, INT32_MIN, INT32_MAX) - fy;
  e->use_stamp = ++rc->counter;
  e->alloc_size = size;
  if (len != 0) std::memcpy(reinterpret_cast<uint8_t*>(e + 1), bytes, len);
  double* cells = entry_cells(e);
  for (uint64_t y = 0; y < h; y++)
    for (uint64_t x = 0; x < w; x++) cells[y * w + x] = cov_value(raster, x0 + x, y0 + y);
  const uint64_t b = e->hash & (RUNCACHE_BUCKETS - 1);
  e->prev = nullptr;
  e->next = rc->buckets[b];
  if (e->next != nullptr) e->next->prev = e;
  rc->buckets[b] = e;
  rc->bytes_used += size;
  rc->entries++;
}

// False means nothing was drawn because the image would start left of or above the canvas, and the
// caller must draw the run another way. True also covers an empty image or one wholly outside the
// clip.
bool runcache_draw(canvas& c, const runcache_entry* entry, int64_t fx, int64_t fy, uint32_t colour) {
  const int64_t x = fx + entry->x_offset, y = fy + entry->y_offset;
  if (x < 0 || y < 0) return false;
  if (entry->width == 0 || entry->height == 0) return true;
  const double w = static_cast<double>(entry->width), h = static_cast<double>(entry->height);
  const double dx = static_cast<double>(x), dy = static_cast<double>(y);
  if (canvas_clip_x0(c) >= dx + w || canvas_clip_x1(c) <= dx || canvas_clip_y0(c) >= dy + h ||
      canvas_clip_y1(c) <= dy)
    return true;
  cov_raster r;
  cov_init(r);
  cov_wrap(r, entry_cells(const_cast<runcache_entry*>(entry)), entry->width, entry->height);
  canvas_draw_coverage(c, r, x, y, colour);
  return true;
}

void runcache_set_budget_for_tests(uint64_t budget) {
  if (g_made) {
    // Must come before the budget changes hands: at 0, runcache_get returns null and the entries
    // would stay allocated out of reach.
    empty(g_cache);
    g_cache.hits = g_cache.misses = 0;
  }
  g_budget = budget;
}

}  // namespace tarn
