// The GPU painter: the drawing calls of the painter, text, image, shadow and layer code turned
// into instanced quads drawn with OpenGL ES 3.0, for a canvas that carries a GPU context.
//
// The painter reaches the GL only through the context's table of entry points, filled by whoever
// creates the context; nothing in this system creates one, so every caller takes its CPU branch.
// Coverage that the CPU rasterizer computes goes up through two single-channel atlases: the glyph
// atlas keeps glyphs for reuse, the strip atlas takes one-off coverage and is a ring of shelves.
// Drawing that has no GPU form runs on the CPU between a read-back and an upload of its region.
//
// Coordinates are target pixels with y growing downward; GL textures hold their rows bottom first
// only for the render target, every other texture keeps row y as image row y.
#pragma once

#include <cstdint>

#include "tarn/canvas.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

// ---- the GL entry table ----

constexpr uint64_t GPU_GL_SLOTS = 40;

// Slots the painter calls; the others are the creator's own.
enum gpu_slot : uint32_t {
  GPU_SLOT_USE_PROGRAM = 2,
  GPU_SLOT_UNIFORM1I = 4,
  GPU_SLOT_UNIFORM2F = 6,
  GPU_SLOT_BIND_BUFFER = 9,
  GPU_SLOT_BUFFER_SUB_DATA = 11,
  GPU_SLOT_BIND_VERTEX_ARRAY = 13,
  GPU_SLOT_CREATE_TEXTURE = 17,
  GPU_SLOT_BIND_TEXTURE = 18,
  GPU_SLOT_ACTIVE_TEXTURE = 19,
  GPU_SLOT_TEX_IMAGE_2D = 20,
  GPU_SLOT_TEX_SUB_IMAGE_2D = 21,
  GPU_SLOT_TEX_PARAMETERI = 22,
  GPU_SLOT_BIND_FRAMEBUFFER = 24,
  GPU_SLOT_VIEWPORT = 29,
  GPU_SLOT_ENABLE = 31,
  GPU_SLOT_DISABLE = 32,
  GPU_SLOT_BLEND_FUNC_SEPARATE = 33,
  GPU_SLOT_DRAW_ARRAYS_INSTANCED = 37,
  GPU_SLOT_READ_PIXELS = 38,
  GPU_SLOT_DELETE_TEXTURES = 39,
};

// A function value: a record whose first word is the entry point. The entry is called with the
// painter's arguments followed by the record itself, so that one entry can serve several records.
struct gpu_fn {
  void (*entry)();
};

struct gpu_gl_table {
  const gpu_fn* slot[GPU_GL_SLOTS];
};

// The entry point of each slot the painter calls, with its arguments in order.
using gpu_use_program_fn = void (*)(uint32_t program, const gpu_fn* self);
using gpu_uniform1i_fn = void (*)(int32_t location, int32_t value, const gpu_fn* self);
using gpu_uniform2f_fn = void (*)(int32_t location, double x, double y, const gpu_fn* self);
using gpu_bind_buffer_fn = void (*)(uint32_t target, uint32_t buffer, const gpu_fn* self);
using gpu_buffer_sub_data_fn = void (*)(uint32_t target, uint64_t offset, const void* data,
                                        uint64_t bytes, const gpu_fn* self);
using gpu_bind_vertex_array_fn = void (*)(uint32_t vertex_array, const gpu_fn* self);
using gpu_create_texture_fn = uint32_t (*)(const gpu_fn* self);
using gpu_bind_texture_fn = void (*)(uint32_t target, uint32_t texture, const gpu_fn* self);
using gpu_active_texture_fn = void (*)(uint32_t unit, const gpu_fn* self);
using gpu_tex_image_2d_fn = void (*)(uint32_t target, int32_t level, uint32_t internal_format,
                                     int32_t width, int32_t height, uint32_t format, uint32_t type,
                                     const void* data, uint64_t bytes, const gpu_fn* self);
// row_length in pixels; 0 = rows tightly packed.
using gpu_tex_sub_image_2d_fn = void (*)(uint32_t target, int32_t level, int32_t x, int32_t y,
                                         int32_t width, int32_t height, uint32_t format,
                                         uint32_t type, const void* data, uint64_t bytes,
                                         int32_t row_length, const gpu_fn* self);
using gpu_tex_parameteri_fn = void (*)(uint32_t target, uint32_t name, int32_t value,
                                       const gpu_fn* self);
using gpu_bind_framebuffer_fn = void (*)(uint32_t target, uint32_t framebuffer, const gpu_fn* self);
using gpu_viewport_fn = void (*)(int32_t x, int32_t y, int32_t width, int32_t height,
                                 const gpu_fn* self);
using gpu_capability_fn = void (*)(uint32_t capability, const gpu_fn* self);  // Enable, Disable
using gpu_blend_func_separate_fn = void (*)(uint32_t src_rgb, uint32_t dst_rgb, uint32_t src_alpha,
                                            uint32_t dst_alpha, const gpu_fn* self);
using gpu_draw_arrays_instanced_fn = void (*)(uint32_t mode, int32_t first, int32_t count,
                                              int32_t instances, const gpu_fn* self);
// RGBA bytes, bottom row first, into dst.
using gpu_read_pixels_fn = void (*)(int32_t x, int32_t y, int32_t width, int32_t height, void* dst,
                                    const gpu_fn* self);
using gpu_delete_textures_fn = void (*)(int32_t count, uint32_t texture, const gpu_fn* self);

// The OpenGL ES 3.0 enums the painter passes.
constexpr uint32_t GPU_GL_TRIANGLE_STRIP = 0x0005;
constexpr uint32_t GPU_GL_ONE = 1;
constexpr uint32_t GPU_GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t GPU_GL_BLEND = 0x0BE2;
constexpr uint32_t GPU_GL_TEXTURE_2D = 0x0DE1;
constexpr uint32_t GPU_GL_UNSIGNED_BYTE = 0x1401;
constexpr uint32_t GPU_GL_RED = 0x1903;
constexpr uint32_t GPU_GL_RGBA = 0x1908;
constexpr uint32_t GPU_GL_NEAREST = 0x2600;
constexpr uint32_t GPU_GL_LINEAR = 0x2601;
constexpr uint32_t GPU_GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr uint32_t GPU_GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr uint32_t GPU_GL_TEXTURE_WRAP_S = 0x2802;
constexpr uint32_t GPU_GL_TEXTURE_WRAP_T = 0x2803;
constexpr uint32_t GPU_GL_RGBA8 = 0x8058;
constexpr uint32_t GPU_GL_CLAMP_TO_EDGE = 0x812F;
constexpr uint32_t GPU_GL_R8 = 0x8229;
constexpr uint32_t GPU_GL_TEXTURE0 = 0x84C0;
constexpr uint32_t GPU_GL_TEXTURE1 = 0x84C1;
constexpr uint32_t GPU_GL_TEXTURE2 = 0x84C2;
constexpr uint32_t GPU_GL_ARRAY_BUFFER = 0x8892;
constexpr uint32_t GPU_GL_FRAMEBUFFER = 0x8D40;

// ---- records ----

constexpr uint64_t GPU_MAX_INSTANCES = 4096;
constexpr uint64_t GPU_INSTANCE_FLOATS = 32;
constexpr uint64_t GPU_INSTANCE_BYTES = GPU_INSTANCE_FLOATS * 4;

// Float indices of the eight 4-float fields of an instance.
constexpr uint64_t GPU_F_BOX = 0, GPU_F_C0 = 4, GPU_F_C1 = 8, GPU_F_G = 12, GPU_F_P = 16,
                   GPU_F_T = 20, GPU_F_CLIP = 24, GPU_F_K = 28;

// Kinds the CPU side emits; the fragment shader knows more.
constexpr uint32_t GPU_KIND_FILL = 0, GPU_KIND_COVERAGE = 1, GPU_KIND_SHADOW = 3,
                   GPU_KIND_LAYER = 7, GPU_KIND_RRECT = 8;

struct gpu_instance {
  float f[GPU_INSTANCE_FLOATS];
};
static_assert(sizeof(gpu_instance) == GPU_INSTANCE_BYTES);

// Uniform locations, in the order the context keeps them.
enum gpu_uniform : uint32_t {
  GPU_U_SIZE = 0,
  GPU_U_SRCSIZE = 1,
  GPU_U_ATLAS = 2,
  GPU_U_STREAM = 3,
  GPU_U_SRC = 4,
  GPU_U_NSPOT = 5,
  GPU_UNIFORMS = 6,
};

// A render target; its texture holds the image bottom row first, as GL does.
struct gpu_target {
  uint32_t framebuffer;
  uint32_t texture;
  int32_t width;
  int32_t height;
};

constexpr int64_t GPU_ATLAS_SIZE = 2048;  // the glyph atlas is square
constexpr int64_t GPU_STRIP_WIDTH = 2048;
constexpr int64_t GPU_STRIP_HEIGHT = 1024;
constexpr uint64_t GPU_ATLAS_ENTRIES = 16384;  // a power of two: slots wrap by masking
constexpr uint64_t GPU_ATLAS_MAX_USED = GPU_ATLAS_ENTRIES / 2;  // kept at most half full
constexpr uint64_t GPU_KEY_WORDS = 8;

struct gpu_key {
  uint64_t words[GPU_KEY_WORDS];  // word 0 is non-zero in every used entry
};

struct gpu_atlas_entry {
  gpu_key key;
  int64_t x, y;           // the box's place in the atlas
  int64_t width, height;  // 0 for a glyph without coverage
  int64_t x_offset, y_offset;  // the box relative to the whole-pixel pen it was rendered for
};

struct gpu_glyph_atlas {
  uint32_t texture;  // single-channel bytes, GPU_ATLAS_SIZE square
  uint8_t* bytes;    // the CPU copy, row stride GPU_ATLAS_SIZE, top row first
  int64_t cursor_x, shelf_top, shelf_height;
  int64_t dirty_x0, dirty_y0, dirty_x1, dirty_y1;  // empty: x0 = y0 = size, x1 = y1 = 0
  gpu_atlas_entry* entries;  // GPU_ATLAS_ENTRIES
  uint64_t count;
};

struct gpu_strip_atlas {
  uint32_t texture;  // single-channel bytes, GPU_STRIP_WIDTH x GPU_STRIP_HEIGHT
  uint8_t* bytes;    // the CPU copy, row stride GPU_STRIP_WIDTH
  int64_t cursor_x, shelf_top, shelf_height;
  int64_t dirty_from, dirty_to;  // rows; empty: from = height, to = 0
};

// The fields the painter reads and writes; a creator may keep more of its own after it.
struct gpu_context {
  const gpu_gl_table* gl;
  uint32_t program;
  int32_t uniforms[GPU_UNIFORMS];
  uint32_t vertex_array;
  uint32_t instance_buffer;  // holds at least GPU_MAX_INSTANCES instances
  gpu_instance* instances;   // GPU_MAX_INSTANCES
  uint64_t instance_count;
  const gpu_target* current_target;  // null after a read-back
  uint8_t blend;
  uint32_t source_texture;  // bound to unit 2; 0 = none
  int32_t source_width, source_height;
  uint8_t spots_set;
  gpu_target default_target;
  canvas* target_canvas;  // its clip limits the drawing
  gpu_glyph_atlas glyphs;
  gpu_strip_atlas strip;
  uint32_t layer_texture;  // reused for group-opacity layers; 0 = none
  int32_t layer_width, layer_height;
  uint64_t draw_count, instance_total, upload_count, read_back_count;
};

// ---- context, textures, targets ----

// The canvas's GPU context, or null for a CPU canvas.
inline gpu_context* gpu_context_of(const canvas& c) { return c.gpu; }

uint32_t gpu_texture_create(gpu_context* ctx, uint32_t internal_format, int32_t width,
                            int32_t height, uint32_t format);
void gpu_bind_target(gpu_context* ctx, const gpu_target& target);

// ---- instances and batching ----

// Makes the queue ready for one more instance of this state; source 0 keeps the current source.
void gpu_batch(gpu_context* ctx, const gpu_target* target, uint8_t blend, uint32_t source,
               int32_t source_width, int32_t source_height);
gpu_instance* gpu_instance_new(gpu_context* ctx, uint32_t kind, double x0, double y0, double x1,
                               double y1, double cx0, double cy0, double cx1, double cy1);
// A colour word 0xAARRGGBB as the floats RR, GG, BB, AA.
void gpu_instance_colour(gpu_instance* in, uint64_t index, uint32_t colour);
void gpu_instance_floats(gpu_instance* in, uint64_t index, double a, double b, double c, double d);
void gpu_flush(gpu_context* ctx);

void gpu_fill_rect(gpu_context* ctx, uint32_t colour, double x0, double y0, double x1, double y1);
// Coverage from the glyph atlas (strip 0) or the strip atlas (strip 1): the texel for pixel
// (px, py) is (ax + px - dx, ay + py - dy). With a gradient the colour runs from the first at row
// gy0 to the second at row gy1.
void gpu_coverage_quad(gpu_context* ctx, const canvas& c, uint32_t strip, uint32_t colour,
                       uint32_t gradient, uint32_t second, int64_t ax, int64_t ay, int64_t dx,
                       int64_t dy, int64_t w, int64_t h, double gy0, double gy1);
void gpu_box_shadow(gpu_context* ctx, uint32_t colour, double x, double y, double w, double h,
                    double radius, double lift, double blur);
// gradient 0: a filled (stroke 0) or stroked rounded rectangle in colour; 1: a linear gradient
// from colour to second along (dx, dy).
void gpu_rrect(gpu_context* ctx, uint32_t colour, uint32_t second, uint32_t gradient, double x,
               double y, double w, double h, double radius, double stroke, double dx, double dy);
// Composites the premultiplied layer's rectangle (x0, y0)..(x1, y1) over the target, at once.
void gpu_draw_layer(gpu_context* ctx, const uint32_t* pixels, uint64_t stride_bytes, uint64_t width,
                    uint64_t height, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// ---- atlases ----

void gpu_key_clear(gpu_key& key);
uint64_t gpu_atlas_hash(const gpu_key& key);
const gpu_atlas_entry* gpu_atlas_find(const gpu_context* ctx, const gpu_key& key);
void gpu_atlas_reset(gpu_context* ctx);
void gpu_strip_reset(gpu_context* ctx);
bool gpu_atlas_pack(gpu_context* ctx, int64_t w, int64_t h, int64_t& out_x, int64_t& out_y);
// Copies the coverage of a finished raster under the key; (ox, oy) is the raster's origin and
// (px, py) the whole-pixel pen. Null when it does not fit.
const gpu_atlas_entry* gpu_atlas_add(gpu_context* ctx, const gpu_key& key, const cov_raster& r,
                                     int64_t ox, int64_t oy, int64_t px, int64_t py);
void gpu_atlas_draw(gpu_context* ctx, const gpu_atlas_entry* e, int64_t px, int64_t py,
                    uint32_t colour, uint32_t gradient, double gy0, double gy1, uint32_t second);
bool gpu_strip_pack(gpu_context* ctx, int64_t w, int64_t h, int64_t& out_x, int64_t& out_y);
void gpu_strip_dirty(gpu_context* ctx, int64_t from, int64_t to);
// Draws a finished raster's coverage, its cell (x, y) on pixel (ox + x, oy + y).
void gpu_draw_coverage(gpu_context* ctx, const cov_raster& r, int64_t ox, int64_t oy, uint32_t colour);
void gpu_upload_dirty(gpu_context* ctx);

// ---- pixels between canvas and GPU ----

// The target's box (x0, y0)..(x1, y1) as RGBA bytes, top row first, into dst at (x0, y0).
void gpu_read_back(gpu_context* ctx, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1,
                   uint32_t* dst, uint64_t stride_bytes);
// Bracket CPU drawing on a canvas that has a GPU context: the first detaches the context (after
// bringing the region's pixels to the CPU), the second attaches it again (after sending them back).
void gpu_read_back_detach(gpu_context* ctx, canvas& c, uint64_t x0, uint64_t y0, uint64_t x1,
                          uint64_t y1);
void gpu_attach_upload(gpu_context* ctx, canvas& c, uint64_t x0, uint64_t y0, uint64_t x1,
                       uint64_t y1);

}  // namespace tarn
