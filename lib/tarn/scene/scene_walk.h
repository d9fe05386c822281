// A depth-first walk of a scene subtree along the tree's child, sibling and parent links, for the
// layout and paint passes. It keeps one byte per depth level instead of a call frame, so a chain
// as deep as the tree has nodes walks in constant stack.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"

namespace tarn {

inline tree_node* scene_walk_live(const scene_tree* tree, uint64_t i) {
  if (scene_is_none(i) || i >= tree->count || tree->nodes == nullptr) return nullptr;
  return &tree->nodes[i];
}

// enter(i, depth) answers whether to walk i's children; leave(i, depth) runs after them, or at
// once when they are not walked. With cap above 0 only the first cap children of each node are
// walked.
template <class Enter, class Leave>
void scene_walk(scene_tree* tree, uint64_t top, uint64_t cap, Enter&& enter, Leave&& leave) {
  if (scene_walk_live(tree, top) == nullptr) return;
  uint8_t ordinal[SCENE_MAX_NODES];  // the current node's place among its siblings, per depth
  uint64_t depth = 0;
  uint64_t i = top;
  for (;;) {
    if (enter(i, depth)) {
      const uint64_t c = tree->nodes[i].first_child;
      if (scene_walk_live(tree, c) != nullptr && depth + 1 < SCENE_MAX_NODES) {
        ordinal[++depth] = 0;
        i = c;
        continue;
      }
    }
    for (;;) {
      leave(i, depth);
      if (depth == 0) return;
      const uint64_t s = tree->nodes[i].next_sibling;
      if (scene_walk_live(tree, s) != nullptr && (cap == 0 || ordinal[depth] + 1u < cap)) {
        if (cap != 0) ++ordinal[depth];
        i = s;
        break;
      }
      i = tree->nodes[i].parent;
      --depth;
    }
  }
}

}  // namespace tarn
