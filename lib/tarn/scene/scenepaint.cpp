/*
 * Binds a theme and a painter into one paint context, then runs the node hook and turns colours
 * and lengths into paint values through it.
 */
#include "tarn/scene/scenepaint.h"

namespace tarn {

scenepaint_ctx* scenepaint_init(scenepaint_ctx* ctx, theme::scenetheme* theme, painter* p) {
  ctx->theme = theme;
  ctx->paint = p;
  ctx->hook_object = nullptr;
  ctx->hook = scenepaint_hook_noop;
  ctx->hook_arg = 0;
  ctx->box_suppress = 0;
  return ctx;
}

uint64_t scenepaint_hook_noop(void*, scenepaint_ctx*, scene_node*, uint64_t, void*) { return 0; }

// A null hook_object switches the hook off: the answer is 0 and ctx->hook is not called, even if
// it was replaced.
uint64_t scenepaint_hook_call(scenepaint_ctx* ctx, scene_node* node) {
  if (ctx->hook_object == nullptr) return 0;
  return ctx->hook(ctx->hook_object, ctx, node, ctx->hook_arg, reinterpret_cast<void*>(ctx->hook));
}

uint32_t scenepaint_colour(const scenepaint_ctx* ctx, tagged_colour colour) {
  // Keeps the low 24 bits, so 0xFF102030 becomes 0x102030.
  return theme::scenetheme_resolve_colour(ctx->theme, colour) & 0xFFFFFF;
}

scaled_length scenepaint_scaled(const scenepaint_ctx* ctx, uint64_t length) {
  const uint64_t v = theme::scenetheme_scale(ctx->theme, length);
  return {v, static_cast<double>(v)};
}

// The theme scales unsigned lengths, so -5 is scaled as 5 and then negated, which keeps opposite
// offsets symmetric.
double scenepaint_scaled_signed(const scenepaint_ctx* ctx, int64_t length) {
  if (length >= 0) return scenepaint_scaled(ctx, static_cast<uint64_t>(length)).value;
  // The magnitude of INT64_MIN does not fit an int64_t; take it in unsigned arithmetic.
  return -scenepaint_scaled(ctx, 0 - static_cast<uint64_t>(length)).value;
}

}  // namespace tarn
