// The scene paint context: the small record every scene painter, measuring routine and tween
// takes first. It names the scene theme that resolves colours and sizes, the painter that draws,
// and an optional custom-paint hook (when set, its object is the window's animation table and its
// argument the frame time in milliseconds, which the tweens read). The box-suppress flag is set by
// the paint traversal while it paints a node whose own box must not be drawn.
#pragma once

#include <cstdint>

#include "tarn/scene/style_block.h"
#include "theme/scenetheme.h"

namespace tarn {

struct painter;
struct scene_node;
struct scenepaint_ctx;

// hook(hook object, ctx, node, hook argument, the hook's own cell) -> result the callers ignore
using scenepaint_hook_fn = uint64_t (*)(void* object, scenepaint_ctx* ctx, scene_node* node,
                                        uint64_t arg, void* cell);

// Field order is part of the interface: the drawing bridge keeps the record in a fixed slot.
struct scenepaint_ctx {
  theme::scenetheme* theme;
  painter* paint;
  void* hook_object;     // null: no custom-paint hook
  scenepaint_hook_fn hook;
  uint64_t hook_arg;     // frame time in milliseconds for the tweens
  uint32_t box_suppress; // 1 while the traversal paints a node whose box is suppressed
};

constexpr uint64_t SCENEPAINT_CTX_SLOT_BYTES = 64;
static_assert(sizeof(scenepaint_ctx) <= SCENEPAINT_CTX_SLOT_BYTES, "the paint context must fit its slot");

// A length scaled by the UI scale, as an integer and as the double the painters use.
struct scaled_length {
  uint64_t whole;
  double value;
};

scenepaint_ctx* scenepaint_init(scenepaint_ctx* ctx, theme::scenetheme* theme, painter* p);
uint64_t scenepaint_hook_noop(void* object, scenepaint_ctx* ctx, scene_node* node, uint64_t arg,
                              void* cell);

inline theme::scenetheme* scenepaint_theme(const scenepaint_ctx* ctx) { return ctx->theme; }
inline painter* scenepaint_painter(const scenepaint_ctx* ctx) { return ctx->paint; }
inline void* scenepaint_hook_object(const scenepaint_ctx* ctx) { return ctx->hook_object; }
inline uint64_t scenepaint_hook_arg(const scenepaint_ctx* ctx) { return ctx->hook_arg; }

uint64_t scenepaint_hook_call(scenepaint_ctx* ctx, scene_node* node);

// 0xRRGGBB with a zero alpha byte (the painter draws that opaque). Transparent and unset colours
// give SCENE_TEXT, the text colour, never black.
uint32_t scenepaint_colour(const scenepaint_ctx* ctx, tagged_colour colour);

// (length x scale + 500) / 1000 in unsigned arithmetic; a non-zero length never scales to 0.
scaled_length scenepaint_scaled(const scenepaint_ctx* ctx, uint64_t length);
// Negative lengths keep their sign: minus the scaled magnitude.
double scenepaint_scaled_signed(const scenepaint_ctx* ctx, int64_t length);

}  // namespace tarn
