// The layout cache: hashing, the measure, container and arrange lookups and the shift of an
// arranged subtree to a new place.
#include "tarn/scene/layout_cache.h"

#include <cstring>

#include "base/page_alloc.h"
#include "tarn/painter.h"
#include "tarn/scene/measure.h"
#include "tarn/scene/scene_walk.h"

namespace tarn {
namespace {

constexpr uint64_t HASH_FACTOR = 0x9E3779B97F4A7C15ull;
// Measure and container keys share the measure_key field, so CONTAINER_SEED makes a container key
// start apart from a measure key of the same frame.
constexpr uint64_t FRAME_SEED = 7, CONTAINER_SEED = 45253, ARRANGE_SEED = 6768;

// Zero means no key, in a fresh entry as well as in an answer, so a hash that happens to be 0
// becomes 1.
uint64_t nonzero(uint64_t k) { return k == 0 ? 1 : k; }

uint64_t hash_pointer(uint64_t k, const void* p) {
  return layout_hash_mix(k, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
}

// The sign is kept: 2.75 gives 0.75 and -2.25 gives -0.25. NaN fails the range test and gives 0,
// as converting it to an integer would be undefined.
double fraction(double v) {
  // Values beyond the range of an integer have no fraction a double can hold.
  if (!(v > -9e15 && v < 9e15)) return 0;
  return v - static_cast<double>(static_cast<int64_t>(v));
}

// Allocates on the first call that needs entries. It may clear tree->cache, so callers use that
// pointer only after this has answered true.
bool entries_ready(scene_tree* tree) {
  layout_cache* cache = tree->cache;
  if (cache == nullptr) return false;
  if (cache->entries == nullptr) {
    cache->entries =
        static_cast<layout_cache_entry*>(base::page_alloc(LAYOUT_CACHE_ENTRIES * sizeof(layout_cache_entry)));
    if (cache->entries == nullptr) {
      // Without entries there is nothing to keep: the tree lays out as one without a cache.
      tree->cache = nullptr;
      return false;
    }
    cache->stride = sizeof(layout_cache_entry);
    cache->initialised = 0;
  }
  return true;
}

}  // namespace

uint64_t layout_hash_mix(uint64_t x, uint64_t v) {
  x ^= v;
  x *= HASH_FACTOR;
  return x ^ (x >> 29);
}

uint64_t layout_hash_bytes(uint64_t k, const void* bytes, uint64_t n) {
  // The length goes in first because the last word is padded with zeros: without it, a text and
  // the same text with a zero byte added could hash alike.
  k = layout_hash_mix(k, n);
  if (bytes == nullptr) return k;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word = 0;
    for (uint64_t b = 0; b < 8; ++b) word |= static_cast<uint64_t>(p[i + b]) << (8 * b);
    k = layout_hash_mix(k, word);
  }
  // The last word is mixed even when empty. With n = 11, one full word is followed by 3 bytes in
  // the low 24 bits; with n = 8 the last word is 0.
  uint64_t last = 0;
  for (uint64_t b = 0; i + b < n; ++b) last |= static_cast<uint64_t>(p[i + b]) << (8 * b);
  return layout_hash_mix(k, last);
}

uint64_t layout_hash_f64(uint64_t x, double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return layout_hash_mix(x, bits);
}

void layout_cache_init(layout_cache* cache) {
  *cache = layout_cache{};
  cache->node_span = sizeof(scene_node);
  cache->theme_span = sizeof(theme::scenetheme_metrics);
  cache->block_span = sizeof(layout_style);
}

void layout_cache_attach(scene_tree* tree, layout_cache* cache) { tree->cache = cache; }

layout_cache_entry* layout_cache_entry_of(scene_tree* tree, uint64_t index) {
  if (!entries_ready(tree)) return nullptr;
  layout_cache* cache = tree->cache;
  if (index >= LAYOUT_CACHE_ENTRIES) index = LAYOUT_CACHE_ENTRIES - 1;
  // Entries are set up in index order up to the highest one asked for. Asking for 5 first prepares
  // 0 to 5, and asking for 3 later prepares nothing.
  while (cache->initialised <= index) {
    layout_cache_entry& e = cache->entries[cache->initialised++];
    e = layout_cache_entry{};
    sheet_block_init(&e.style);
  }
  return &cache->entries[index];
}

// Must run before the lookups of a pass, since measure and container keys both start from
// frame_key. A changed theme metric, scale, font or size_value therefore makes them miss without
// an entry being cleared.
void layout_cache_frame_key(scene_tree* tree, const scenepaint_ctx* ctx) {
  layout_cache* cache = tree->cache;
  if (cache == nullptr) return;
  const uint64_t span = cache->theme_span < sizeof(theme::scenetheme_metrics) ? cache->theme_span
                                                                               : sizeof(theme::scenetheme_metrics);
  uint64_t k = layout_hash_bytes(FRAME_SEED, &ctx->theme->metrics, span);
  k = layout_hash_f64(k, static_cast<double>(scenepaint_scaled(ctx, 1000).whole));
  k = hash_pointer(k, painter_font(*ctx->paint));
  k = layout_hash_mix(k, static_cast<uint64_t>(tree->size_value));
  cache->frame_key = nonzero(k);
}

// On a miss w and h stay untouched. The result must then go to layout_cache_measure_put for the
// same node before another lookup, because the key travels in last_measure_key.
bool layout_cache_measure_get(scene_tree* tree, const scenepaint_ctx* ctx, uint64_t index, double& w, double& h) {
  tree_node* n = scene_walk_live(tree, index);
  if (n == nullptr || index >= LAYOUT_CACHE_ENTRIES) return false;
  layout_cache_entry* e = layout_cache_entry_of(tree, index);
  if (e == nullptr) return false;
  layout_cache* cache = tree->cache;
  scene_node copy;
  std::memcpy(&copy, &n->node, sizeof copy);
  // Position and size are results of layout; left in the copy, they would make a node miss just
  // because it had moved.
  copy.x = copy.y = copy.w = copy.h = 0;
  copy.measured_w = copy.measured_h = 0;
  const uint64_t span = cache->node_span < sizeof copy ? cache->node_span : sizeof copy;
  uint64_t k = layout_hash_bytes(cache->frame_key, &copy, span);
  k = layout_hash_bytes(k, n->node.text, n->node.text_len);
  const style_base& s = n->node.style.base;
  // The resolved font is hashed as well, since the face number in the style would stay the same if
  // another font took its place.
  if ((s.set_flags & STYLE_FONT_FACE) && s.font_face != 0)
    k = hash_pointer(k, painter_style_font(*ctx->paint, s.font_face));
  k = layout_hash_mix(k, n->tree_kind);
  k = layout_hash_mix(k, n->wrap_lines);
  k = layout_hash_f64(k, n->last_wrap_width);
  k = layout_hash_f64(k, n->fixed_w);
  k = layout_hash_f64(k, n->fixed_h);
  k = nonzero(k);
  cache->last_measure_key = k;
  if (k != e->measure_key) {
    ++cache->measure_misses;
    return false;
  }
  ++cache->measure_hits;
  w = e->measured_w;
  h = e->measured_h;
  // A hit skips measuring, so the line count that goes with the cached size is restored from the
  // entry.
  if (n->wrap_lines != 0 && n->node.text_len != 0) {
    n->line_count = e->line_count;
    node_set_line_count(&n->node, e->line_count);
  }
  return true;
}

void layout_cache_measure_put(scene_tree* tree, uint64_t index, double w, double h) {
  tree_node* n = scene_walk_live(tree, index);
  if (n == nullptr || index >= LAYOUT_CACHE_ENTRIES) return;
  layout_cache_entry* e = layout_cache_entry_of(tree, index);
  if (e == nullptr) return;
  e->measure_key = tree->cache->last_measure_key;
  e->measured_w = w;
  e->measured_h = h;
  e->line_count = n->line_count;
}

// Children must have their sizes and container keys stored before their parent asks: a child's key
// goes into the parent's, which carries a change below upwards. An answer of 0 means the container
// cannot be cached.
uint64_t layout_cache_container_key(scene_tree* tree, uint64_t index) {
  tree_node* n = scene_walk_live(tree, index);
  if (n == nullptr || index >= LAYOUT_CACHE_ENTRIES || n->child_count > FLEX_MAX_ITEMS) return 0;
  if (layout_cache_entry_of(tree, index) == nullptr) return 0;
  uint64_t k = layout_hash_mix(tree->cache->frame_key, CONTAINER_SEED);
  const flex_container& f = n->flex;
  const uint64_t words[] = {n->tree_kind, f.direction, f.justify, f.align_items, f.align_content, f.wrap,
                            static_cast<uint64_t>(f.main_gap), static_cast<uint64_t>(f.cross_gap),
                            static_cast<uint64_t>(f.padding_left), static_cast<uint64_t>(f.padding_top),
                            static_cast<uint64_t>(f.padding_right), static_cast<uint64_t>(f.padding_bottom)};
  for (uint64_t word : words) k = layout_hash_mix(k, word);
  k = layout_hash_f64(k, n->fixed_w);
  k = layout_hash_f64(k, n->fixed_h);
  uint64_t seen = 0;
  for (uint64_t c = n->first_child; scene_walk_live(tree, c) != nullptr; c = tree->nodes[c].next_sibling) {
    // A child list longer than its count (or past the cached range) cannot be keyed.
    if (++seen > FLEX_MAX_ITEMS || c >= LAYOUT_CACHE_ENTRIES) return 0;
    const tree_node* ch = &tree->nodes[c];
    k = layout_hash_mix(k, c);
    k = layout_hash_f64(k, ch->measured_w);
    k = layout_hash_f64(k, ch->measured_h);
    const uint64_t child_words[] = {static_cast<uint64_t>(ch->basis), static_cast<uint64_t>(ch->grow),
                                    static_cast<uint64_t>(ch->shrink), static_cast<uint64_t>(ch->min_main),
                                    static_cast<uint64_t>(ch->max_main), ch->align_self, ch->wrap_lines};
    for (uint64_t word : child_words) k = layout_hash_mix(k, word);
    k = layout_hash_mix(k, layout_cache_entry_of(tree, c)->container_key);
  }
  return nonzero(k);
}

bool layout_cache_container_get(scene_tree* tree, uint64_t index, uint64_t key, double& w, double& h) {
  // Zero is refused first because a fresh entry also holds 0 and would seem to match.
  if (key == 0) return false;
  layout_cache_entry* e = layout_cache_entry_of(tree, index);
  if (e == nullptr) return false;
  if (e->measure_key != key) {
    ++tree->cache->container_misses;
    return false;
  }
  ++tree->cache->container_hits;
  w = e->measured_w;
  h = e->measured_h;
  return true;
}

void layout_cache_container_put(scene_tree* tree, uint64_t index, uint64_t key, double w, double h) {
  if (key == 0) return;
  layout_cache_entry* e = layout_cache_entry_of(tree, index);
  if (e == nullptr) return;
  e->measure_key = key;
  e->measured_w = w;
  e->measured_h = h;
}

// Keeps the key apart from measure_key: the parent's key and the arrange step read this field.
// Storing 0 makes later arrangement treat the node as unkeyed.
void layout_cache_store_key(scene_tree* tree, uint64_t index, uint64_t key) {
  if (index >= LAYOUT_CACHE_ENTRIES) return;
  if (layout_cache_entry* e = layout_cache_entry_of(tree, index)) e->container_key = key;
}

bool layout_cache_arrange(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index, double x, double y, double w,
                          double h) {
  tree_node* n = scene_walk_live(tree, index);
  if (n == nullptr || index >= LAYOUT_CACHE_ENTRIES) return false;
  layout_cache_entry* e = layout_cache_entry_of(tree, index);
  if (e == nullptr) return false;
  uint64_t key = 0;
  if (e->container_key != 0 && n->child_count != 0) {
    key = layout_hash_mix(e->container_key, ARRANGE_SEED);
    key = layout_hash_f64(key, w);
    key = layout_hash_f64(key, h);
    // Only the fraction of the position is keyed, so a move by whole units can hit. From x = 10.5
    // to 14.5 the fraction stays 0.5 and the children shift by 4; at 14.25 the lookup misses.
    key = layout_hash_f64(key, fraction(x));
    key = nonzero(layout_hash_f64(key, fraction(y)));
  }
  if (key != 0 && key == e->arrange_key) {
    ++tree->cache->arrange_hits;
    const double dx = x - e->x, dy = y - e->y;
    for (uint64_t c = n->first_child; scene_walk_live(tree, c) != nullptr; c = tree->nodes[c].next_sibling)
      scene_arrange_shift(tree, ctx, c, dx, dy);
    e->x = x;
    e->y = y;
    e->w = w;
    e->h = h;
    return true;
  }
  if (key != 0) ++tree->cache->arrange_misses;
  // The place is recorded even with key 0, because scene_arrange_shift later starts from it; the
  // answer false leaves the arranging to the caller.
  e->arrange_key = key;
  e->x = x;
  e->y = y;
  e->w = w;
  e->h = h;
  return false;
}

void scene_arrange_shift(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index, double dx, double dy) {
  // A walk, not recursion: a subtree may be as deep as the tree.
  scene_walk(
      tree, index, 0,
      [&](uint64_t i, uint64_t) {
        layout_cache_entry* e = i < LAYOUT_CACHE_ENTRIES ? layout_cache_entry_of(tree, i) : nullptr;
        if (e == nullptr) return false;
        const double x = e->x + dx, y = e->y + dy;
        // Without a container key nothing shows that the content below is unchanged, so the node
        // is arranged anew at its shifted place.
        if (e->container_key == 0) {
          scene_arrange_node(tree, ctx, i, x, y, e->w, e->h);
          return false;
        }
        tree_node* n = &tree->nodes[i];
        n->x = x;
        n->y = y;
        n->w = e->w;
        n->h = e->h;
        // The tree node, its scene node and the entry must agree, since the next shift adds its
        // offset to the entry's position.
        node_set_rect(&n->node, x, y, e->w, e->h);
        e->x = x;
        e->y = y;
        return true;
      },
      [](uint64_t, uint64_t) {});
}

}  // namespace tarn
