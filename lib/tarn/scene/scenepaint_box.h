// The node box painter: every scene node's default look by kind and visual state (background,
// border, corner radius, padding, elevation), and the painting of its box: an optional box
// shadow, the elevation shadow, a solid or gradient fill, a radial highlight, the inner border,
// and the focus indicator and focus ring.
//
// Every size here is in logical units and goes through the paint context's scaling; the
// metric-valued look functions return unscaled values for their callers to scale. Colours come
// from the node's style block when it sets them, else from the tables here (palette words of the
// scene theme). A tagged colour is painted only when it is a literal or a palette word: a
// transparent or unset colour paints nothing.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

constexpr uint64_t SCENEPAINT_SHADOW_LAYERS = 6;      // rounded rectangles of one elevation shadow
constexpr uint64_t SCENEPAINT_SHADOW_MAX_LEVEL = 4;   // higher elevations draw like this one
constexpr uint64_t SCENEPAINT_DARK_SHADOW_CAP = 200;  // dark shadows are stronger, up to this alpha

// Default look tables. Colours are tagged words (a palette word, or transparent for "none").
tagged_colour scenepaint_background_role(int32_t kind, uint32_t visual_state);
tagged_colour scenepaint_base_background(int32_t kind);
tagged_colour scenepaint_border_role(int32_t kind);
tagged_colour scenepaint_text_role(int32_t kind);
int64_t scenepaint_radius(const scenepaint_ctx* ctx, int32_t kind);
int64_t scenepaint_border_width(const scenepaint_ctx* ctx, int32_t kind);
int64_t scenepaint_padding_x(const scenepaint_ctx* ctx, int32_t kind);
int64_t scenepaint_padding_y(const scenepaint_ctx* ctx, int32_t kind);
int64_t scenepaint_text_size_default(const scenepaint_ctx* ctx);
int64_t scenepaint_icon_size_default(const scenepaint_ctx* ctx);
int64_t scenepaint_content_gap_default(const scenepaint_ctx* ctx);
uint64_t scenepaint_elevation(int32_t kind);
bool scenepaint_has_elevation(int32_t kind);

// True for a literal or palette colour; transparent and unset colours are not painted.
bool scenepaint_paints(tagged_colour colour);
// The node's colours for its visual state: the state override, else the style base, else the
// kind's default (text: SCENE_TEXT_DISABLED when disabled).
tagged_colour scenepaint_background_for(const scene_node* node);
tagged_colour scenepaint_border_for(const scene_node* node);
tagged_colour scenepaint_text_colour_for(const scene_node* node);
// The style's border width when set, else the kind's, scaled.
double scenepaint_border_width_of(const scenepaint_ctx* ctx, const scene_node* node);

// The background for the node's visual state as 0xRRGGBB (transparent gives SCENE_TEXT).
uint32_t scenepaint_background_of(const scenepaint_ctx* ctx, const scene_node* node);
// The style's radius when set, else the kind's, scaled: the node's corner radius in pixels.
double scenepaint_radius_of(const scenepaint_ctx* ctx, const scene_node* node);
// The colour with the alpha byte; alpha 0 becomes 1 (0 would be drawn opaque), 256 and more 255.
uint32_t scenepaint_with_alpha(uint32_t rgb, uint64_t alpha);

// Paints nothing while the context's box-suppress flag is set.
void scenepaint_box(scenepaint_ctx* ctx, const scene_node* node);

// The elevation shadow of a level at an opacity 0..255 around a rounded box.
void scenepaint_shadow(scenepaint_ctx* ctx, uint64_t level, uint64_t opacity, double x, double y,
                       double w, double h, double radius);
void scenepaint_elevation_shadow(scenepaint_ctx* ctx, uint64_t level, double x, double y, double w,
                                 double h, double radius);
void scenepaint_node_shadow(scenepaint_ctx* ctx, const scene_node* node);

// Drawn only for a focused node that is not disabled, in the accent colour.
void scenepaint_focus(scenepaint_ctx* ctx, const scene_node* node);
void scenepaint_focus_ring(scenepaint_ctx* ctx, const scene_node* node, double x, double y,
                           double w, double h, double radius);

}  // namespace tarn
