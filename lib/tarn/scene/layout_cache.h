// The layout cache: per node index, the keys and results of the last measure, container sizing
// and arrangement, so that unchanged subtrees skip text measuring and flex layout between frames.
// Keys alone decide validity; the cache is never cleared. Nothing in the system attaches one, and
// a tree with a cache must lay out exactly as one without.
//
// The entries (LAYOUT_CACHE_ENTRIES) are taken from the page allocator on first use; when that
// fails the tree is left without a cache.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/style_sheet.h"

namespace tarn {

constexpr uint64_t LAYOUT_CACHE_ENTRIES = 4096;
constexpr uint64_t LAYOUT_LEAF_KEY = 7855;  // the container key a leaf's entry keeps

struct layout_cache_entry {
  uint64_t measure_key;
  double measured_w, measured_h;
  uint64_t line_count;
  uint64_t style_key;
  layout_style style;
  uint64_t container_key;
  uint64_t arrange_key;
  double x, y, w, h;
};

struct layout_cache {
  layout_cache_entry* entries;
  uint64_t stride;
  uint64_t initialised;
  uint64_t measure_hits, measure_misses;
  uint64_t frame_key;
  uint64_t node_span;
  uint64_t theme_span;
  uint64_t last_measure_key;
  uint64_t block_span;
  uint64_t style_hits, style_stores;
  uint64_t container_hits, container_misses;
  uint64_t arrange_hits, arrange_misses;
};

// Spans cover the whole scene node, metric block and rule block; no entries yet.
void layout_cache_init(layout_cache* cache);
// Attaches (or with null detaches) the cache; entries are allocated at the next measure pass.
void layout_cache_attach(scene_tree* tree, layout_cache* cache);
// The entry of an index (indices above the last read the last), or null without usable entries.
layout_cache_entry* layout_cache_entry_of(scene_tree* tree, uint64_t index);

uint64_t layout_hash_mix(uint64_t x, uint64_t v);
uint64_t layout_hash_bytes(uint64_t k, const void* bytes, uint64_t n);
uint64_t layout_hash_f64(uint64_t x, double d);

void layout_cache_frame_key(scene_tree* tree, const scenepaint_ctx* ctx);
// True and the cached size on a hit.
bool layout_cache_measure_get(scene_tree* tree, const scenepaint_ctx* ctx, uint64_t index, double& w, double& h);
void layout_cache_measure_put(scene_tree* tree, uint64_t index, double w, double h);
uint64_t layout_cache_container_key(scene_tree* tree, uint64_t index);
bool layout_cache_container_get(scene_tree* tree, uint64_t index, uint64_t key, double& w, double& h);
void layout_cache_container_put(scene_tree* tree, uint64_t index, uint64_t key, double w, double h);
void layout_cache_store_key(scene_tree* tree, uint64_t index, uint64_t key);
// The arrange lookup: true when the subtree was moved from its cached place and is done.
bool layout_cache_arrange(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index, double x, double y, double w,
                          double h);
void scene_arrange_shift(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index, double dx, double dy);

}  // namespace tarn
