// Measure and arrange: the two layout passes of a scene frame. Measuring finds every node's
// intrinsic size bottom-up (text and content through the node measures, containers through flex
// sizing of their children); arranging gives every node its rectangle top-down, placing each
// container's children with flex layout in whole pixels. Texts that wrap depend on the width they
// get, so arranging repeats measure and arrange while such widths still move, at most
// SCENE_REWRAP_ROUNDS more times.
//
// A container lays out its first FLEX_MAX_ITEMS children; the rest are neither measured into it
// nor arranged, and each such container counts once in the tree's flex overflow. Both passes walk
// the tree along its links instead of recursing, so the depth of a tree costs no stack.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

constexpr uint64_t SCENE_REWRAP_ROUNDS = 3;

// 0 for x <= 0; else x rounded half up to a whole logical unit, then scaled.
double scene_scale_length(const scenepaint_ctx* ctx, double x);

// Every node's measured size; stage 2. Nothing happens without a root.
void scene_measure_pass(scene_tree* tree, scenepaint_ctx* ctx);
// Lays the tree out into (x, y, w, h) in pixels, with the re-wrap rounds; stage 3.
void scene_arrange_pass(scene_tree* tree, scenepaint_ctx* ctx, double x, double y, double w, double h);
// One subtree each; indices that are none or not below the count are ignored.
void scene_measure_node(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index);
void scene_arrange_node(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index, double x, double y, double w,
                        double h);
// True when some wrapped text's available width moved (and records the new width).
bool scene_rewrap_check(scene_tree* tree, scenepaint_ctx* ctx);

// The flex items of a container's first children (at most FLEX_MAX_ITEMS, into items); answers
// how many. More children than that count one flex overflow.
uint64_t scene_collect_items(scene_tree* tree, const scenepaint_ctx* ctx, uint64_t index, flex_item* items);
// The container's gaps and paddings in pixels (scaled with their sign, truncated).
flex_container* scene_scaled_container(flex_container* out, const scenepaint_ctx* ctx, const flex_container* c);

}  // namespace tarn
