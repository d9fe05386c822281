// Glyph masks in a hash of singly linked buckets (newest first). A mask is a few hundred bytes, so
// a page of its own would cost many times what the budget counts: masks are packed one after
// another into shared blocks from the page allocator instead, and since nothing is ever evicted
// alone, the blocks go back only at the flush, all together.
#include "tarn/glyph_mask_cache.h"

#include <bit>

#include "base/math.h"
#include "base/page_alloc.h"

namespace tarn {
namespace {

constexpr uint64_t FNV_BASIS = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

// 16 pages, the largest block the page allocator keeps for reuse, so that the first blocks a
// refill asks for after a flush are recycled rather than mapped again. Its tail that a mask does
// not fit is the only waste, at most one mask in a block.
constexpr uint64_t BLOCK_BYTES = 65536;
// Entries start on word boundaries: their headers are words.
constexpr uint64_t ENTRY_ALIGN = alignof(maskcache_entry);

// The head of every block: the chain the flush frees, and the block's size for page_free.
struct mask_block {
  mask_block* next;
  uint64_t bytes;
};
constexpr uint64_t BLOCK_HEADER_BYTES = sizeof(mask_block);
static_assert(BLOCK_HEADER_BYTES % ENTRY_ALIGN == 0);

maskcache_entry** g_buckets = nullptr;
mask_block* g_blocks = nullptr;  // newest first; entries are placed in the head block
uint64_t g_block_used = 0;       // bytes of the head block taken, its header included
uint64_t g_budget = MASKCACHE_BUDGET;
maskcache_stats g_stats{};
uint64_t g_generation = 0;

void make_key(uint64_t* key, const void* font, uint32_t glyph, double size, uint64_t style,
              uint64_t phase) {
  key[0] = reinterpret_cast<uint64_t>(font);
  key[1] = glyph;
  key[2] = std::bit_cast<uint64_t>(size);
  key[3] = style;
  key[4] = phase;
}

uint64_t hash_key(const uint64_t* key) {
  uint64_t h = FNV_BASIS;
  for (uint64_t i = 0; i < MASKCACHE_KEY_WORDS; i++) h = (h ^ key[i]) * FNV_PRIME;
  return h ^ (h >> 29);
}

bool same_key(const maskcache_entry* e, uint64_t h, const uint64_t* key) {
  if (e->hash != h) return false;
  for (uint64_t i = 0; i < MASKCACHE_KEY_WORDS; i++)
    if (e->key[i] != key[i]) return false;
  return true;
}

// Room for one entry of `bytes`: the tail of the newest block when it fits, else a new block.
// A mask too large for a shared block (a glyph near the largest size the mask path takes) gets a
// block of its own, chained behind the newest so that the shared tail stays in use.
void* place_entry(uint64_t bytes) {
  const uint64_t need = (bytes + ENTRY_ALIGN - 1) / ENTRY_ALIGN * ENTRY_ALIGN;
  if (g_blocks != nullptr && g_block_used + need <= g_blocks->bytes) {
    void* at = reinterpret_cast<uint8_t*>(g_blocks) + g_block_used;
    g_block_used += need;
    return at;
  }
  const bool own = BLOCK_HEADER_BYTES + need > BLOCK_BYTES;
  const uint64_t block_bytes = own ? base::page_round_up(BLOCK_HEADER_BYTES + need) : BLOCK_BYTES;
  auto* b = static_cast<mask_block*>(base::page_alloc(block_bytes));
  if (b == nullptr) return nullptr;
  b->bytes = block_bytes;
  g_stats.block_bytes += block_bytes;
  if (own && g_blocks != nullptr) {
    b->next = g_blocks->next;
    g_blocks->next = b;
  } else {
    b->next = g_blocks;
    g_blocks = b;
    g_block_used = own ? block_bytes : BLOCK_HEADER_BYTES + need;
  }
  return reinterpret_cast<uint8_t*>(b) + BLOCK_HEADER_BYTES;
}

}  // namespace

bool maskcache_enabled() { return g_budget != 0; }

const maskcache_entry* maskcache_find(const void* font, uint32_t glyph, double size, uint64_t style,
                                      uint64_t phase) {
  if (g_buckets == nullptr) return nullptr;
  uint64_t key[MASKCACHE_KEY_WORDS];
  make_key(key, font, glyph, size, style, phase);
  const uint64_t h = hash_key(key);
  for (maskcache_entry* e = g_buckets[h & (MASKCACHE_BUCKETS - 1)]; e != nullptr; e = e->next) {
    if (same_key(e, h, key)) {
      g_stats.hits++;
      return e;
    }
  }
  g_stats.misses++;
  return nullptr;
}

const maskcache_entry* maskcache_store(const void* font, uint32_t glyph, double size,
                                       uint64_t style, uint64_t phase, const cov_raster& raster,
                                       int64_t origin_x, int64_t origin_y, int64_t pen_column,
                                       int64_t base_row) {
  if (!maskcache_enabled()) return nullptr;
  if (g_buckets == nullptr) {
    g_buckets = static_cast<maskcache_entry**>(base::page_alloc(MASKCACHE_BUCKETS * sizeof(void*)));
    if (g_buckets == nullptr) return nullptr;
  }
  const uint64_t x0 = cov_box_x0(raster), y0 = cov_box_y0(raster);
  const uint64_t w = cov_box_x1(raster) - x0, h = cov_box_y1(raster) - y0;
  const uint64_t size_bytes = MASKCACHE_HEADER_BYTES + w * h;
  if (g_stats.bytes_used + size_bytes > g_budget) maskcache_flush();
  auto* e = static_cast<maskcache_entry*>(place_entry(size_bytes));
  if (e == nullptr) return nullptr;
  make_key(e->key, font, glyph, size, style, phase);
  e->hash = hash_key(e->key);
  e->width = w;
  e->height = h;
  e->x_offset = origin_x + static_cast<int64_t>(x0) - pen_column;
  e->y_offset = origin_y + static_cast<int64_t>(y0) - base_row;
  e->alloc_size = size_bytes;
  for (uint64_t y = 0; y < h; y++) {
    for (uint64_t x = 0; x < w; x++) {
      double v = cov_value(raster, x0 + x, y0 + y) * 255 + 0.5;
      v = v < 0 ? 0 : (v > 255 ? 255 : v);
      e->coverage[y * w + x] = static_cast<uint8_t>(v);
    }
  }
  maskcache_entry** head = &g_buckets[e->hash & (MASKCACHE_BUCKETS - 1)];
  e->next = *head;
  *head = e;
  g_stats.bytes_used += size_bytes;
  g_stats.entries++;
  return e;
}

void maskcache_draw(const maskcache_entry* e, cov_raster& r, int64_t origin_x, int64_t origin_y,
                    int64_t pen_column, int64_t base_row) {
  if (e == nullptr || e->width == 0 || e->height == 0 || !r.valid) return;
  const int64_t c = pen_column + e->x_offset - origin_x;
  const int64_t d = base_row + e->y_offset - origin_y;
  const int64_t w = static_cast<int64_t>(e->width), h = static_cast<int64_t>(e->height);
  const int64_t col0 = base::math_max_nan_b(0, -c);
  const int64_t col1 = base::math_min_nan_b(w, static_cast<int64_t>(r.width) - c);
  const int64_t row0 = base::math_max_nan_b(0, -d);
  const int64_t row1 = base::math_min_nan_b(h, static_cast<int64_t>(r.height) - d);
  if (col0 >= col1 || row0 >= row1) return;
  for (int64_t y = row0; y < row1; y++) {
    double* cells = r.cells + static_cast<uint64_t>(d + y) * r.stride;
    const uint8_t* mask = e->coverage + y * w;
    for (int64_t x = col0; x < col1; x++) {
      if (mask[x] == 0) continue;
      const double m = mask[x] / 255.0;
      double& v = cells[c + x];
      v = v == 0 ? m : v + m - v * m;
    }
  }
  cov_mark_dirty(r, static_cast<uint64_t>(c + col0), static_cast<uint64_t>(d + row0),
                 static_cast<uint64_t>(c + col1), static_cast<uint64_t>(d + row1));
}

void maskcache_flush() {
  if (g_buckets == nullptr) return;
  for (uint64_t b = 0; b < MASKCACHE_BUCKETS; b++) g_buckets[b] = nullptr;
  for (mask_block* b = g_blocks; b != nullptr;) {
    mask_block* next = b->next;
    base::page_free(b, b->bytes);
    b = next;
  }
  g_blocks = nullptr;
  g_block_used = 0;
  g_stats.block_bytes = 0;
  if (g_stats.entries != 0) {
    g_generation++;
    g_stats.flushes++;
  }
  g_stats.bytes_used = 0;
  g_stats.entries = 0;
}

uint64_t maskcache_generation() { return g_generation; }
maskcache_stats maskcache_statistics() { return g_stats; }

void maskcache_set_budget_for_tests(uint64_t budget) {
  maskcache_flush();
  g_budget = budget;
}

}  // namespace tarn
