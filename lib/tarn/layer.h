// Group-opacity layers: the painter is switched to an off-screen canvas of the target's size, a
// subtree is painted there, and on pop the result is scaled by the group alpha and composited
// over the target (premultiplied source over). Layers nest up to EFFECT_LAYER_LEVELS deep.
//
// The module owns one set of layer canvases for the process, taken from the page allocator on
// first use and remade when the target's size changes; they are never released. A layer's
// pixels outside the rectangle in use are stale and never read.
//
// Callers make exactly one pop per push, whatever the push returned: a failed push still counts
// in the depth, so its pop only lowers the depth and leaves the painter alone.
#pragma once

#include <cstdint>

#include "tarn/painter.h"

namespace tarn {

constexpr uint64_t EFFECT_LAYER_LEVELS = 4;

// Starts a layer over (x, y, w, h) grown by margin; true when the painter now draws into it.
bool effect_layer_push(painter& p, double x, double y, double w, double h, double margin);
// Ends the innermost layer and composites it with alpha 0..255 (above 255 acts as 255).
void effect_layer_pop(painter& p, uint32_t alpha);

// Off only in tests: without blocks the pop composites one pixel at a time, the reference the
// block loops (eight pixels at a step, wide when the processor offers it) are compared against.
void effect_layer_use_blocks(bool blocks, bool wide);

// Pushes not yet popped (failed ones included) and failed pushes so far.
uint64_t effect_layer_depth();
uint64_t effect_layer_failures();

}  // namespace tarn
