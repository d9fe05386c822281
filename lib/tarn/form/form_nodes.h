// Scene nodes as apps and the rest of the form layer address them: by index in the current build
// (valid until the next rebuild) and by user id. Laid-out geometry as integers, lookups, hit
// testing, focus by id and the layout setters the builders use.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_node.h"

namespace tarn {

// x and y of a node that is not laid out: no laid-out coordinate reaches it, so a point test
// against it fails instead of matching at 0.
constexpr uint64_t FORM_UNPLACED = uint64_t{1} << 40;

// Truncated laid-out geometry; x and y FORM_UNPLACED while negative.
uint64_t form_node_x(uint64_t node);
uint64_t form_node_y(uint64_t node);
uint64_t form_node_w(uint64_t node);
uint64_t form_node_h(uint64_t node);
// Not laid out: x or y negative. A laid-out node left or above the canvas reads so too.
bool form_node_unplaced(const scene_node* node);
// The baseline that centres one line of text of that pixel size in a box.
uint64_t form_text_baseline(uint64_t top, uint64_t height, uint64_t size);

// The first node with the id, or FORM_NONE.
uint64_t form_find_node(uint64_t id);
// The id of the deepest node under the point itself (an ancestor's does not count); 0 for none.
uint64_t form_id_at(uint64_t x, uint64_t y);
uint64_t form_focused_id();
// Focuses the node with the id and requests a repaint; nothing when there is none.
void form_focus_id(uint64_t id);

// In logical units; 0 = no fixed size.
void form_node_set_size(uint64_t node, uint64_t w, uint64_t h);
void form_node_set_gap(uint64_t node, uint64_t gap);
void form_node_set_padding(uint64_t node, uint64_t padding);
// Share `grow` of the free space: shrinks alike, from a basis of 0.
void form_node_set_grow(uint64_t node, uint64_t grow);

// The pointer left: no tooltip, no list hover, the dispatcher told, a repaint.
void form_reset_hover();

}  // namespace tarn
