// The GPU painter. Every drawing call appends instances to the context's CPU queue; the queue is
// drawn with one instanced call when the target, the blending or the source texture changes, when
// it is full, and before anything that reads or replaces target pixels.
#include "tarn/gpu.h"

#include <cmath>
#include <cstring>

#include "base/page_alloc.h"

namespace tarn {
namespace {

constexpr uint64_t FNV_OFFSET = 0xCBF29CE484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001B3ull;

// Calls the entry in a slot as type F and passes the function record itself as an extra last
// argument. F has to match the entry's real signature, since the cast checks nothing.
template <typename F, typename... A>
auto gl_call(const gpu_context* ctx, uint32_t slot, A... args) {
  const gpu_fn* f = ctx->gl->slot[slot];
  return reinterpret_cast<F>(f->entry)(args..., f);
}

void active_texture(const gpu_context* ctx, uint32_t unit) {
  gl_call<gpu_active_texture_fn>(ctx, GPU_SLOT_ACTIVE_TEXTURE, unit);
}
void bind_texture(const gpu_context* ctx, uint32_t texture) {
  gl_call<gpu_bind_texture_fn>(ctx, GPU_SLOT_BIND_TEXTURE, GPU_GL_TEXTURE_2D, texture);
}
// Sets the uniform whose location is stored at index which. GL applies uniforms to the program in
// use, so gpu_flush selects the program before it calls this.
void uniform1i(const gpu_context* ctx, uint32_t which, int32_t v) {
  gl_call<gpu_uniform1i_fn>(ctx, GPU_SLOT_UNIFORM1I, ctx->uniforms[which], v);
}
void uniform2f(const gpu_context* ctx, uint32_t which, double x, double y) {
  gl_call<gpu_uniform2f_fn>(ctx, GPU_SLOT_UNIFORM2F, ctx->uniforms[which], x, y);
}
// Updates part of the texture bound to the active unit. bytes is the extent of the source data,
// and row_length is counted in pixels, not bytes: RGBA callers divide their stride by 4, while for
// one-byte coverage the two are equal.
void tex_sub_image(const gpu_context* ctx, int64_t x, int64_t y, int64_t w, int64_t h,
                   uint32_t format, const void* data, uint64_t bytes, int64_t row_length) {
  gl_call<gpu_tex_sub_image_2d_fn>(ctx, GPU_SLOT_TEX_SUB_IMAGE_2D, GPU_GL_TEXTURE_2D, int32_t{0},
                                   static_cast<int32_t>(x), static_cast<int32_t>(y),
                                   static_cast<int32_t>(w), static_cast<int32_t>(h), format,
                                   GPU_GL_UNSIGNED_BYTE, data, bytes,
                                   static_cast<int32_t>(row_length));
}

struct box {
  double x0, y0, x1, y1;
  // Written with negated comparisons so that a box with a NaN edge counts as empty.
  bool empty() const { return !(x1 > x0) || !(y1 > y0); }
};

box clip_of(const canvas& c) {
  return {canvas_clip_x0(c), canvas_clip_y0(c), canvas_clip_x1(c), canvas_clip_y1(c)};
}

// The box cut to the canvas clip (comparisons arranged so that a NaN edge takes the clip's).
box within_clip(const canvas& c, box b) {
  const box k = clip_of(c);
  if (!(b.x0 > k.x0)) b.x0 = k.x0;
  if (!(b.y0 > k.y0)) b.y0 = k.y0;
  if (!(b.x1 < k.x1)) b.x1 = k.x1;
  if (!(b.y1 < k.y1)) b.y1 = k.y1;
  return b;
}

// Cuts v to 0 .. hi. A NaN fails both comparisons and comes back unchanged; box::empty then
// rejects the box it ends up in.
double limit(double v, double hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Whole pixels covering the box, within the target.
box round_out(const gpu_target& t, box b) {
  const double W = t.width, H = t.height;
  return {limit(std::floor(b.x0), W), limit(std::floor(b.y0), H), limit(std::ceil(b.x1), W),
          limit(std::ceil(b.y1), H)};
}

// Whole pixels inside both the canvas clip and the box, within the target.
box clip_inward(const gpu_context* ctx, box b) {
  const box k = clip_of(*ctx->target_canvas);
  // Rounds the clip inwards, so a pixel the clip covers only in part is left out: a clip from
  // 10.25 to 20.75 allows 11 to 20. The box's own edges are not rounded here, so callers pass
  // whole numbers.
  const double kx0 = std::ceil(k.x0), ky0 = std::ceil(k.y0);
  const double kx1 = std::floor(k.x1), ky1 = std::floor(k.y1);
  if (!(b.x0 > kx0)) b.x0 = kx0;
  if (!(b.y0 > ky0)) b.y0 = ky0;
  if (!(b.x1 < kx1)) b.x1 = kx1;
  if (!(b.y1 < ky1)) b.y1 = ky1;
  const double W = ctx->default_target.width, H = ctx->default_target.height;
  return {limit(b.x0, W), limit(b.y0, H), limit(b.x1, W), limit(b.y1, H)};
}

// Takes the next free instance without checking for room, so a gpu_batch call has to come just
// before it.
gpu_instance* queue(gpu_context* ctx, uint32_t kind, const box& b, const box& clip) {
  return gpu_instance_new(ctx, kind, b.x0, b.y0, b.x1, b.y1, clip.x0, clip.y0, clip.x1, clip.y1);
}

// Rounds coverage to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Values above 1 become 255, and
// a NaN or a negative value becomes 0.
uint8_t coverage_byte(double v) {
  if (!(v > 0)) return 0;
  if (v > 1) v = 1;
  return static_cast<uint8_t>(v * 255 + 0.5);
}

// The raster's coverage box (x0, y0) .. (x0 + w, y0 + h); all 0 when it is empty.
void raster_box(const cov_raster& r, int64_t& x0, int64_t& y0, int64_t& w, int64_t& h) {
  const uint64_t bx0 = cov_box_x0(r), by0 = cov_box_y0(r), bx1 = cov_box_x1(r), by1 = cov_box_y1(r);
  // Tested before the subtractions, because the bounds are unsigned and an empty box could wrap to
  // a huge size.
  if (bx1 <= bx0 || by1 <= by0) {
    x0 = y0 = w = h = 0;
    return;
  }
  x0 = static_cast<int64_t>(bx0);
  y0 = static_cast<int64_t>(by0);
  w = static_cast<int64_t>(bx1 - bx0);
  h = static_cast<int64_t>(by1 - by0);
}

// dst is the byte for the box's top-left pixel, and stride the width of the atlas in bytes.
// Nothing outside w by h is written, so old bytes stay in the gaps between boxes.
void copy_coverage(uint8_t* dst, int64_t stride, const cov_raster& r, int64_t x0, int64_t y0,
                   int64_t w, int64_t h) {
  for (int64_t i = 0; i < h; i++) {
    const double* row = cov_row(r, static_cast<uint64_t>(y0 + i)) + x0;
    uint8_t* out = dst + i * stride;
    for (int64_t j = 0; j < w; j++) out[j] = coverage_byte(row[j]);
  }
}

bool same_key(const gpu_key& a, const gpu_key& b) {
  for (uint64_t i = 0; i < GPU_KEY_WORDS; i++)
    if (a.words[i] != b.words[i]) return false;
  return true;
}

// Shelf packing shared by both atlases: false when the box needs a shelf below the bottom.
bool shelf_place(int64_t& cursor_x, int64_t& shelf_top, int64_t& shelf_height, int64_t width,
                 int64_t height, int64_t w, int64_t h, int64_t& out_x, int64_t& out_y) {
  // Opens a new shelf under the current one. The width is not tested again afterwards, so callers
  // must first refuse boxes wider than the atlas. The free column is not part of the test: a box
  // may end exactly at the right edge.
  if (cursor_x + w > width) {
    shelf_top += shelf_height;
    cursor_x = 0;
    shelf_height = 0;
  }
  // The cursor and shelf may already have moved when this fails, so a caller has to start the
  // atlas again from the top instead of trying a smaller box.
  if (shelf_top + h > height) return false;
  out_x = cursor_x;
  out_y = shelf_top;
  cursor_x += w + 1;  // one free pixel right of and below every box keeps neighbours apart
  // A shelf grows with its tallest box, which is possible because nothing lies below it yet. Boxes
  // 12 and 20 high make it 13 and then 21, and the next shelf starts 21 rows further down.
  if (h + 1 > shelf_height) shelf_height = h + 1;
  return true;
}

}  // namespace

// ---- context, textures, targets ----

uint32_t gpu_texture_create(gpu_context* ctx, uint32_t internal_format, int32_t width,
                            int32_t height, uint32_t format) {
  // The new texture has storage but no contents yet, and it stays bound to unit 0. The binding has
  // to come first, since the image and parameter calls act on the bound texture.
  const uint32_t name = gl_call<gpu_create_texture_fn>(ctx, GPU_SLOT_CREATE_TEXTURE);
  active_texture(ctx, GPU_GL_TEXTURE0);
  bind_texture(ctx, name);
  gl_call<gpu_tex_image_2d_fn>(ctx, GPU_SLOT_TEX_IMAGE_2D, GPU_GL_TEXTURE_2D, int32_t{0},
                               internal_format, width, height, format, GPU_GL_UNSIGNED_BYTE,
                               static_cast<const void*>(nullptr), uint64_t{0});
  const uint32_t names[4] = {GPU_GL_TEXTURE_MIN_FILTER, GPU_GL_TEXTURE_MAG_FILTER,
                             GPU_GL_TEXTURE_WRAP_S, GPU_GL_TEXTURE_WRAP_T};
  const int32_t values[4] = {GPU_GL_NEAREST, GPU_GL_NEAREST, GPU_GL_CLAMP_TO_EDGE,
                             GPU_GL_CLAMP_TO_EDGE};
  for (int i = 0; i < 4; i++)
    gl_call<gpu_tex_parameteri_fn>(ctx, GPU_SLOT_TEX_PARAMETERI, GPU_GL_TEXTURE_2D, names[i],
                                   values[i]);
  return name;
}

// The viewport goes with the framebuffer, because targets can differ in size and GL does not
// adjust it when the binding changes.
void gpu_bind_target(gpu_context* ctx, const gpu_target& target) {
  gl_call<gpu_bind_framebuffer_fn>(ctx, GPU_SLOT_BIND_FRAMEBUFFER, GPU_GL_FRAMEBUFFER,
                                   target.framebuffer);
  gl_call<gpu_viewport_fn>(ctx, GPU_SLOT_VIEWPORT, int32_t{0}, int32_t{0}, target.width,
                           target.height);
}

// ---- instances and batching ----

void gpu_batch(gpu_context* ctx, const gpu_target* target, uint8_t blend, uint32_t source,
               int32_t source_width, int32_t source_height) {
  // Pending instances were queued for the old state, so they are drawn before the new state is
  // stored.
  if (ctx->instance_count > 0) {
    // A source of 0 means that the caller reads no source texture. It neither forces a flush nor
    // replaces the stored source, so such instances can share a draw with those that do read it.
    const bool new_source = source != 0 && (source != ctx->source_texture ||
                                            source_width != ctx->source_width ||
                                            source_height != ctx->source_height);
    if (target != ctx->current_target || blend != ctx->blend || new_source) gpu_flush(ctx);
  }
  ctx->current_target = target;
  ctx->blend = blend;
  if (source != 0) {
    ctx->source_texture = source;
    ctx->source_width = source_width;
    ctx->source_height = source_height;
  }
  // Leaves room for exactly one more instance, which is why each drawing call comes here before it
  // queues its own.
  if (ctx->instance_count >= GPU_MAX_INSTANCES) gpu_flush(ctx);
}

// Adds an instance with no bounds check; the room comes from gpu_batch. The pointer leads into the
// queue's array and is meant to be filled in before the next flush, which resets the count and
// lets the slot be used again.
gpu_instance* gpu_instance_new(gpu_context* ctx, uint32_t kind, double x0, double y0, double x1,
                               double y1, double cx0, double cy0, double cx1, double cy1) {
  gpu_instance* in = &ctx->instances[ctx->instance_count++];
  // Slots are reused, so flags and parameters from an earlier instance must go: callers set the
  // optional ones only when they are wanted.
  std::memset(in, 0, sizeof *in);
  gpu_instance_floats(in, GPU_F_BOX, x0, y0, x1, y1);
  gpu_instance_floats(in, GPU_F_CLIP, cx0, cy0, cx1, cy1);
  in->f[GPU_F_K] = static_cast<float>(kind);
  return in;
}

// Splits 0xAARRGGBB into red, green, blue and alpha, each kept as 0 to 255 and not scaled to 1:
// 0x80FF4000 gives 255, 64, 0, 128.
void gpu_instance_colour(gpu_instance* in, uint64_t index, uint32_t colour) {
  gpu_instance_floats(in, index, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF,
                      colour >> 24);
}

void gpu_instance_floats(gpu_instance* in, uint64_t index, double a, double b, double c, double d) {
  in->f[index] = static_cast<float>(a);
  in->f[index + 1] = static_cast<float>(b);
  in->f[index + 2] = static_cast<float>(c);
  in->f[index + 3] = static_cast<float>(d);
}

// Draws the queue as n copies of a four-vertex strip. It sets every piece of GL state it depends
// on, so uploads and read-backs in between may change bindings freely. With an empty queue it
// returns early, and dirty atlas pixels wait for a later flush.
void gpu_flush(gpu_context* ctx) {
  const uint64_t n = ctx->instance_count;
  if (n == 0) return;
  // Comes before the draw because the queued instances refer to atlas pixels that may so far exist
  // only in memory. It also binds textures on unit 0, so it must precede the bindings below.
  gpu_upload_dirty(ctx);
  const gpu_target& t = ctx->current_target ? *ctx->current_target : ctx->default_target;
  gpu_bind_target(ctx, t);
  gl_call<gpu_use_program_fn>(ctx, GPU_SLOT_USE_PROGRAM, ctx->program);
  gl_call<gpu_bind_vertex_array_fn>(ctx, GPU_SLOT_BIND_VERTEX_ARRAY, ctx->vertex_array);
  uniform2f(ctx, GPU_U_SIZE, t.width, t.height);
  uniform2f(ctx, GPU_U_SRCSIZE, ctx->source_width, ctx->source_height);
  active_texture(ctx, GPU_GL_TEXTURE0);
  bind_texture(ctx, ctx->glyphs.texture);
  uniform1i(ctx, GPU_U_ATLAS, 0);
  active_texture(ctx, GPU_GL_TEXTURE1);
  bind_texture(ctx, ctx->strip.texture);
  uniform1i(ctx, GPU_U_STREAM, 1);
  active_texture(ctx, GPU_GL_TEXTURE2);
  // Without a source the glyph atlas stands in, so unit 2 has a texture bound for the draw.
  bind_texture(ctx, ctx->source_texture != 0 ? ctx->source_texture : ctx->glyphs.texture);
  uniform1i(ctx, GPU_U_SRC, 2);
  active_texture(ctx, GPU_GL_TEXTURE0);
  if (ctx->blend != 0) {
    gl_call<gpu_capability_fn>(ctx, GPU_SLOT_ENABLE, GPU_GL_BLEND);
    // Premultiplied over, for colour and alpha alike.
    gl_call<gpu_blend_func_separate_fn>(ctx, GPU_SLOT_BLEND_FUNC_SEPARATE, GPU_GL_ONE,
                                        GPU_GL_ONE_MINUS_SRC_ALPHA, GPU_GL_ONE,
                                        GPU_GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl_call<gpu_capability_fn>(ctx, GPU_SLOT_DISABLE, GPU_GL_BLEND);
  }
  // A uniform keeps its value from one draw to the next, so the count is cleared here unless spots
  // were set for this batch. The mark is dropped after the draw, which means spots last for one
  // flush.
  if (ctx->spots_set == 0) uniform1i(ctx, GPU_U_NSPOT, 0);
  gl_call<gpu_bind_buffer_fn>(ctx, GPU_SLOT_BIND_BUFFER, GPU_GL_ARRAY_BUFFER, ctx->instance_buffer);
  gl_call<gpu_buffer_sub_data_fn>(ctx, GPU_SLOT_BUFFER_SUB_DATA, GPU_GL_ARRAY_BUFFER, uint64_t{0},
                                  static_cast<const void*>(ctx->instances), n * GPU_INSTANCE_BYTES);
  gl_call<gpu_draw_arrays_instanced_fn>(ctx, GPU_SLOT_DRAW_ARRAYS_INSTANCED, GPU_GL_TRIANGLE_STRIP,
                                        int32_t{0}, int32_t{4}, static_cast<int32_t>(n));
  ctx->draw_count++;
  ctx->instance_total += n;
  ctx->instance_count = 0;
  ctx->spots_set = 0;
}

void gpu_fill_rect(gpu_context* ctx, uint32_t colour, double x0, double y0, double x1, double y1) {
  // The negated form also turns away NaN coordinates.
  if (!(x0 < x1) || !(y0 < y1)) return;
  const box b = within_clip(*ctx->target_canvas, {x0, y0, x1, y1});
  if (b.empty()) return;
  gpu_batch(ctx, &ctx->default_target, 1, 0, 0, 0);
  // The quad covers every pixel the rect touches: 10.25 to 20.5 becomes 10 to 21. The clip goes
  // along unrounded.
  const box r = round_out(ctx->default_target, b);
  if (r.empty()) return;
  gpu_instance* in = queue(ctx, GPU_KIND_FILL, r, clip_of(*ctx->target_canvas));
  gpu_instance_colour(in, GPU_F_C0, colour);
  // The unclipped rect: the shader gives edge pixels their fractional overlap.
  gpu_instance_floats(in, GPU_F_G, x0, y0, x1, y1);
}

// Queues a w by h piece of an atlas, from (ax, ay) to (dx, dy) on the target. strip selects the
// stream strip instead of the glyph atlas. The piece must already be in the atlas bytes and marked
// dirty, since the next flush uploads only dirty parts.
void gpu_coverage_quad(gpu_context* ctx, const canvas& c, uint32_t strip, uint32_t colour,
                       uint32_t gradient, uint32_t second, int64_t ax, int64_t ay, int64_t dx,
                       int64_t dy, int64_t w, int64_t h, double gy0, double gy1) {
  const double x = static_cast<double>(dx), y = static_cast<double>(dy);
  const box b = within_clip(c, {x, y, x + static_cast<double>(w), y + static_cast<double>(h)});
  if (b.empty()) return;
  gpu_batch(ctx, &ctx->default_target, 1, 0, 0, 0);
  const box r = round_out(ctx->default_target, b);
  if (r.empty()) return;
  gpu_instance* in = queue(ctx, GPU_KIND_COVERAGE, r, clip_of(c));
  gpu_instance_colour(in, GPU_F_C0, colour);
  // Carries the atlas corner together with the uncut target corner. Clipping moves the edges of
  // the quad but not this pair, so a clipped glyph keeps the match between its pixels and the
  // atlas.
  gpu_instance_floats(in, GPU_F_T, static_cast<double>(ax), static_cast<double>(ay), x, y);
  if (strip != 0) in->f[GPU_F_K + 1] = 1;
  if (gradient != 0) {
    gpu_instance_colour(in, GPU_F_C1, second);
    in->f[GPU_F_K + 2] = 1;
    gpu_instance_floats(in, GPU_F_P, gy0, gy1, 0, 0);
  }
}

void gpu_box_shadow(gpu_context* ctx, uint32_t colour, double x, double y, double w, double h,
                    double radius, double lift, double blur) {
  if (!(w > 0) || !(h > 0) || !(blur > 0)) return;
  // The radius is held to half the shorter side: a 100 by 40 box asked for 30 gets 20.
  const double m = w < h ? w : h;
  const double r = radius < m / 2 ? radius : m / 2;
  // Only from the box's vertical middle down: the upper half of the shadow hides under the box.
  const box area{std::floor(x - blur), std::floor(y + h / 2), std::ceil(x + w + blur),
                 std::ceil(y + lift + h + blur)};
  // The area is already in whole pixels and the clip is rounded inwards, so the same box serves as
  // both quad and clip. With y 50, h 40, lift 4 and blur 10, the area runs from row 70 to row 104.
  const box b = clip_inward(ctx, area);
  if (b.empty()) return;
  gpu_batch(ctx, &ctx->default_target, 1, 0, 0, 0);
  gpu_instance* in = queue(ctx, GPU_KIND_SHADOW, b, b);
  gpu_instance_colour(in, GPU_F_C0, colour);
  gpu_instance_floats(in, GPU_F_G, x, y, w, h);
  gpu_instance_floats(in, GPU_F_P, r, lift, blur, 0);
}

void gpu_rrect(gpu_context* ctx, uint32_t colour, uint32_t second, uint32_t gradient, double x,
               double y, double w, double h, double radius, double stroke, double dx, double dy) {
  if (!(w > 0) || !(h > 0)) return;
  // One pixel wider than the shape on each side before clipping, while the shape's own measures go
  // into the instance uncut.
  const box b = within_clip(*ctx->target_canvas, {x - 1, y - 1, x + w + 1, y + h + 1});
  if (b.empty()) return;
  gpu_batch(ctx, &ctx->default_target, 1, 0, 0, 0);
  const box r = round_out(ctx->default_target, b);
  if (r.empty()) return;
  gpu_instance* in = queue(ctx, GPU_KIND_RRECT, r, clip_of(*ctx->target_canvas));
  gpu_instance_colour(in, GPU_F_C0, colour);
  gpu_instance_colour(in, GPU_F_C1, second);
  gpu_instance_floats(in, GPU_F_G, x, y, w, h);
  gpu_instance_floats(in, GPU_F_P, radius, stroke, dx, dy);
  // What the flags after the kind mean depends on the kind: this slot marks a gradient here but
  // the strip in a coverage quad, whose gradient flag is one further on. The second colour is
  // stored either way.
  if (gradient != 0) in->f[GPU_F_K + 1] = 1;
}

// Copies the box x0, y0 .. x1, y1 of a CPU layer to the same place on the target. The box must lie
// inside the layer, since only the target and the clip are checked, and stride_bytes must be a
// multiple of 4.
void gpu_draw_layer(gpu_context* ctx, const uint32_t* pixels, uint64_t stride_bytes, uint64_t width,
                    uint64_t height, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (x0 >= x1 || y0 >= y1) return;
  gpu_flush(ctx);
  const auto lw = static_cast<int32_t>(width), lh = static_cast<int32_t>(height);
  // The texture is kept as long as it is large enough both ways. A new one takes exactly this
  // layer's size, not the larger of old and new in each direction.
  if (ctx->layer_texture == 0 || ctx->layer_width < lw || ctx->layer_height < lh) {
    if (ctx->layer_texture != 0)
      gl_call<gpu_delete_textures_fn>(ctx, GPU_SLOT_DELETE_TEXTURES, int32_t{1}, ctx->layer_texture);
    ctx->layer_texture = gpu_texture_create(ctx, GPU_GL_RGBA8, lw, lh, GPU_GL_RGBA);
    ctx->layer_width = lw;
    ctx->layer_height = lh;
  }
  active_texture(ctx, GPU_GL_TEXTURE0);
  bind_texture(ctx, ctx->layer_texture);
  // Rows keep their order: texture row y holds layer row y.
  const auto* first = reinterpret_cast<const uint8_t*>(pixels) +
                      static_cast<uint64_t>(y0) * stride_bytes + static_cast<uint64_t>(x0) * 4;
  // The last row counts only up to its final pixel, so the extent never runs past the source. A
  // box 10 wide and 3 high in rows of 400 bytes gives 2 * 400 + 40 = 840.
  const uint64_t bytes = static_cast<uint64_t>(y1 - y0 - 1) * stride_bytes +
                         static_cast<uint64_t>(x1 - x0) * 4;
  tex_sub_image(ctx, x0, y0, x1 - x0, y1 - y0, GPU_GL_RGBA, first, bytes,
                static_cast<int64_t>(stride_bytes / 4));
  ctx->upload_count++;
  const box b = clip_inward(ctx, {static_cast<double>(x0), static_cast<double>(y0),
                                  static_cast<double>(x1), static_cast<double>(y1)});
  if (b.empty()) return;
  gpu_batch(ctx, &ctx->default_target, 1, ctx->layer_texture, ctx->layer_width, ctx->layer_height);
  gpu_instance* in = queue(ctx, GPU_KIND_LAYER, b, b);
  gpu_instance_colour(in, GPU_F_C0, 0xFF000000u);  // only the alpha 255 is read
  // Drawn at once, because the next layer may overwrite or replace the texture this instance
  // reads.
  gpu_flush(ctx);
}

// ---- atlases ----

void gpu_key_clear(gpu_key& key) {
  // Hashing and comparing read every word, so a word left unset would make equal glyphs look
  // different.
  for (uint64_t& w : key.words) w = 0;
}

// FNV-1a taken over whole words instead of bytes. The result depends on the order of the words.
uint64_t gpu_atlas_hash(const gpu_key& key) {
  uint64_t h = FNV_OFFSET;
  for (uint64_t w : key.words) h = (h ^ w) * FNV_PRIME;
  return h;
}

const gpu_atlas_entry* gpu_atlas_find(const gpu_context* ctx, const gpu_key& key) {
  // Until a free entry, as far as the add may have gone: the table is at most half full, so one
  // is always met (the bound only guards a table filled by other means).
  uint64_t slot = gpu_atlas_hash(key) & (GPU_ATLAS_ENTRIES - 1);
  for (uint64_t probe = 0; probe < GPU_ATLAS_ENTRIES; probe++) {
    const gpu_atlas_entry& e = ctx->glyphs.entries[slot];
    // A first word of 0 marks a free entry, so a real key must have a nonzero first word.
    if (e.key.words[0] == 0) return nullptr;
    if (same_key(e.key, key)) return &e;
    // Steps to the next entry and wraps from the last to the first. The mask works only while
    // GPU_ATLAS_ENTRIES is a power of two.
    slot = (slot + 1) & (GPU_ATLAS_ENTRIES - 1);
  }
  return nullptr;
}

// Forgets all glyphs but leaves the coverage bytes, which later glyphs overwrite. Callers flush
// first, since queued instances still refer to the old places, and entry pointers handed out
// earlier no longer describe their glyphs.
void gpu_atlas_reset(gpu_context* ctx) {
  gpu_glyph_atlas& a = ctx->glyphs;
  std::memset(a.entries, 0, GPU_ATLAS_ENTRIES * sizeof(gpu_atlas_entry));
  a.count = 0;
  a.cursor_x = a.shelf_top = a.shelf_height = 0;
  // An inside-out box stands for nothing dirty: the first glyph added lowers the minimum and
  // raises the maximum to its own edges.
  a.dirty_x0 = a.dirty_y0 = GPU_ATLAS_SIZE;
  a.dirty_x1 = a.dirty_y1 = 0;
}

// Also drops the dirty rows, so anything not yet uploaded is lost. gpu_strip_pack rewinds only the
// cursors for its own restart.
void gpu_strip_reset(gpu_context* ctx) {
  gpu_strip_atlas& s = ctx->strip;
  s.cursor_x = s.shelf_top = s.shelf_height = 0;
  s.dirty_from = GPU_STRIP_HEIGHT;
  s.dirty_to = 0;
}

bool gpu_atlas_pack(gpu_context* ctx, int64_t w, int64_t h, int64_t& out_x, int64_t& out_y) {
  if (w > GPU_ATLAS_SIZE || h > GPU_ATLAS_SIZE) return false;
  gpu_glyph_atlas& a = ctx->glyphs;
  return shelf_place(a.cursor_x, a.shelf_top, a.shelf_height, GPU_ATLAS_SIZE, GPU_ATLAS_SIZE, w, h,
                     out_x, out_y);
}

// Stores a glyph's coverage and returns its entry, emptying the whole atlas when space or table
// slots run out. It does not look for the key first: a second entry for the same key would sit
// behind the first and not be found. The pointer holds only until a reset.
const gpu_atlas_entry* gpu_atlas_add(gpu_context* ctx, const gpu_key& key, const cov_raster& r,
                                     int64_t ox, int64_t oy, int64_t px, int64_t py) {
  int64_t x0, y0, w, h;
  raster_box(r, x0, y0, w, h);
  int64_t x = 0, y = 0;
  // An empty raster, such as a space, skips the packing but still gets an entry, so it is found
  // the next time instead of being rasterized again.
  if (w != 0 && !gpu_atlas_pack(ctx, w, h, x, y)) {
    gpu_flush(ctx);
    gpu_atlas_reset(ctx);
    // Fails now only for a glyph larger than the whole atlas; by then the other glyphs have been
    // dropped already.
    if (!gpu_atlas_pack(ctx, w, h, x, y)) return nullptr;
  }
  gpu_glyph_atlas& a = ctx->glyphs;
  // Emptied when half the table is in use, before this entry is let in: probes stay short.
  if (a.count >= GPU_ATLAS_MAX_USED) {
    gpu_flush(ctx);
    gpu_atlas_reset(ctx);
    // The place found above belonged to the old layout, so the glyph is packed again after the
    // reset.
    if (w != 0 && !gpu_atlas_pack(ctx, w, h, x, y)) return nullptr;
  }
  copy_coverage(a.bytes + y * GPU_ATLAS_SIZE + x, GPU_ATLAS_SIZE, r, x0, y0, w, h);
  if (w != 0) {
    if (x < a.dirty_x0) a.dirty_x0 = x;
    if (y < a.dirty_y0) a.dirty_y0 = y;
    if (x + w > a.dirty_x1) a.dirty_x1 = x + w;
    if (y + h > a.dirty_y1) a.dirty_y1 = y + h;
  }
  // Takes the first free entry on the path that gpu_atlas_find walks. The limit above leaves free
  // entries in the table, so the loop ends.
  uint64_t slot = gpu_atlas_hash(key) & (GPU_ATLAS_ENTRIES - 1);
  while (a.entries[slot].key.words[0] != 0) slot = (slot + 1) & (GPU_ATLAS_ENTRIES - 1);
  gpu_atlas_entry& e = a.entries[slot];
  e.key = key;
  e.x = x;
  e.y = y;
  e.width = w;
  e.height = h;
  // Kept relative to the pen so the glyph can be drawn anywhere: origin 100, box start 3 and pen
  // 101 give 2, and a later pen at 201 puts the left edge at 203.
  e.x_offset = ox + x0 - px;
  e.y_offset = oy + y0 - py;
  a.count++;
  return &e;
}

void gpu_atlas_draw(gpu_context* ctx, const gpu_atlas_entry* e, int64_t px, int64_t py,
                    uint32_t colour, uint32_t gradient, double gy0, double gy1, uint32_t second) {
  if (e->width <= 0 || e->height <= 0) return;
  gpu_coverage_quad(ctx, *ctx->target_canvas, 0, colour, gradient, second, e->x, e->y,
                    px + e->x_offset, py + e->y_offset, e->width, e->height, gy0, gy1);
}

// Finds room in the strip for coverage that is used once. The size test comes first because a box
// larger than the strip would not fit even an empty one.
bool gpu_strip_pack(gpu_context* ctx, int64_t w, int64_t h, int64_t& out_x, int64_t& out_y) {
  if (w > GPU_STRIP_WIDTH || h > GPU_STRIP_HEIGHT) return false;
  gpu_strip_atlas& s = ctx->strip;
  if (shelf_place(s.cursor_x, s.shelf_top, s.shelf_height, GPU_STRIP_WIDTH, GPU_STRIP_HEIGHT, w, h,
                  out_x, out_y))
    return true;
  // Full: draw what still reads the strip (its rows go up on the way), then start at the top.
  gpu_flush(ctx);
  // The flush has drawn every instance that read the old rows, so they may be overwritten from the
  // top. Without it, those instances would show the new coverage.
  s.cursor_x = s.shelf_top = s.shelf_height = 0;
  return shelf_place(s.cursor_x, s.shelf_top, s.shelf_height, GPU_STRIP_WIDTH, GPU_STRIP_HEIGHT, w,
                     h, out_x, out_y);
}

// Widens the range of rows to upload. Only rows are tracked, and from is included while to is not.
void gpu_strip_dirty(gpu_context* ctx, int64_t from, int64_t to) {
  gpu_strip_atlas& s = ctx->strip;
  if (from < s.dirty_from) s.dirty_from = from;
  if (to > s.dirty_to) s.dirty_to = to;
}

void gpu_draw_coverage(gpu_context* ctx, const cov_raster& r, int64_t ox, int64_t oy, uint32_t colour) {
  int64_t x0, y0, w, h;
  raster_box(r, x0, y0, w, h);
  if (w == 0) return;
  // A box larger than the strip goes up in pieces that fit: pixels are independent.
  for (int64_t ty = 0; ty < h; ty += GPU_STRIP_HEIGHT) {
    // The last piece takes what is left: were the strip 100 rows high, a box of 250 would go in
    // pieces of 100, 100 and 50.
    const int64_t th = h - ty < GPU_STRIP_HEIGHT ? h - ty : GPU_STRIP_HEIGHT;
    for (int64_t tx = 0; tx < w; tx += GPU_STRIP_WIDTH) {
      const int64_t tw = w - tx < GPU_STRIP_WIDTH ? w - tx : GPU_STRIP_WIDTH;
      int64_t sx, sy;
      // Packing comes before the copy because it may flush, and the bytes about to be overwritten
      // have to be uploaded and drawn by then.
      if (!gpu_strip_pack(ctx, tw, th, sx, sy)) return;
      copy_coverage(ctx->strip.bytes + sy * GPU_STRIP_WIDTH + sx, GPU_STRIP_WIDTH, r, x0 + tx,
                    y0 + ty, tw, th);
      gpu_strip_dirty(ctx, sy, sy + th);
      gpu_coverage_quad(ctx, *ctx->target_canvas, 1, colour, 0, 0, sx, sy, ox + x0 + tx,
                        oy + y0 + ty, tw, th, 0, 0);
    }
  }
}

void gpu_upload_dirty(gpu_context* ctx) {
  gpu_glyph_atlas& a = ctx->glyphs;
  if (a.dirty_x1 > a.dirty_x0 && a.dirty_y1 > a.dirty_y0) {
    active_texture(ctx, GPU_GL_TEXTURE0);
    bind_texture(ctx, a.texture);
    // Runs from the first dirty byte to the last, not over whole rows: 3 rows of 10 pixels take 2
    // * GPU_ATLAS_SIZE + 10 bytes.
    const uint64_t bytes = static_cast<uint64_t>((a.dirty_y1 - a.dirty_y0 - 1) * GPU_ATLAS_SIZE +
                                                 (a.dirty_x1 - a.dirty_x0));
    tex_sub_image(ctx, a.dirty_x0, a.dirty_y0, a.dirty_x1 - a.dirty_x0, a.dirty_y1 - a.dirty_y0,
                  GPU_GL_RED, a.bytes + a.dirty_y0 * GPU_ATLAS_SIZE + a.dirty_x0, bytes,
                  GPU_ATLAS_SIZE);
    ctx->upload_count++;
    a.dirty_x0 = a.dirty_y0 = GPU_ATLAS_SIZE;
    a.dirty_x1 = a.dirty_y1 = 0;
  }
  gpu_strip_atlas& s = ctx->strip;
  if (s.dirty_to > s.dirty_from) {
    active_texture(ctx, GPU_GL_TEXTURE0);
    bind_texture(ctx, s.texture);
    const int64_t rows = s.dirty_to - s.dirty_from;
    // The strip goes up in full-width rows, so its data is contiguous and the byte count is simply
    // rows times width.
    tex_sub_image(ctx, 0, s.dirty_from, GPU_STRIP_WIDTH, rows, GPU_GL_RED,
                  s.bytes + s.dirty_from * GPU_STRIP_WIDTH,
                  static_cast<uint64_t>(rows * GPU_STRIP_WIDTH), GPU_STRIP_WIDTH);
    ctx->upload_count++;
    s.dirty_from = GPU_STRIP_HEIGHT;
    s.dirty_to = 0;
  }
}

// ---- pixels between canvas and GPU ----

void gpu_read_back(gpu_context* ctx, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1,
                   uint32_t* dst, uint64_t stride_bytes) {
  // Queued instances have to reach the target first, or the pixels read would lack them.
  gpu_flush(ctx);
  const gpu_target& t = ctx->default_target;
  const uint64_t W = t.width > 0 ? static_cast<uint64_t>(t.width) : 0;
  const uint64_t H = t.height > 0 ? static_cast<uint64_t>(t.height) : 0;
  if (x1 > W) x1 = W;
  if (y1 > H) y1 = H;
  if (x0 >= x1 || y0 >= y1) return;
  const uint64_t w = x1 - x0, h = y1 - y0, row_bytes = w * 4;
  auto* tmp = static_cast<uint8_t*>(base::page_alloc(row_bytes * h));
  // Without the buffer dst is left as it was, and read_back_count does not rise.
  if (tmp == nullptr) return;
  gl_call<gpu_bind_framebuffer_fn>(ctx, GPU_SLOT_BIND_FRAMEBUFFER, GPU_GL_FRAMEBUFFER, t.framebuffer);
  // GL counts rows from the bottom, so the box starts at H - y1: with a height of 100, rows 10 to
  // 30 are read from 70 upwards.
  gl_call<gpu_read_pixels_fn>(ctx, GPU_SLOT_READ_PIXELS, static_cast<int32_t>(x0),
                              static_cast<int32_t>(H - y1), static_cast<int32_t>(w),
                              static_cast<int32_t>(h), static_cast<void*>(tmp));
  // GL gives the bottom row first.
  auto* out = reinterpret_cast<uint8_t*>(dst);
  // Undoes that order, taking the last row read first, and writes each row at its full canvas
  // position. dst is therefore the canvas's first pixel, not the corner of the box.
  for (uint64_t i = 0; i < h; i++)
    std::memcpy(out + (y0 + i) * stride_bytes + x0 * 4, tmp + (h - 1 - i) * row_bytes, row_bytes);
  base::page_free(tmp, row_bytes * h);
  ctx->read_back_count++;
  ctx->current_target = nullptr;  // the next batch binds its target again
}

void gpu_read_back_detach(gpu_context* ctx, canvas& c, uint64_t x0, uint64_t y0, uint64_t x1,
                          uint64_t y1) {
  // A canvas without pixels has no box to fill.
  const uint64_t cw = canvas_ok(c) ? c.width : 0, ch = canvas_ok(c) ? c.height : 0;
  if (x1 > cw) x1 = cw;
  if (y1 > ch) y1 = ch;
  gpu_read_back(ctx, x0, y0, x1, y1, c.pixels, c.width * 4);
  // The canvas is detached even when the box was empty and nothing was copied.
  canvas_set_gpu(c, nullptr);
}

void gpu_attach_upload(gpu_context* ctx, canvas& c, uint64_t x0, uint64_t y0, uint64_t x1,
                       uint64_t y1) {
  // Attaching comes before the size checks, so an empty box still leaves the canvas on the GPU,
  // just with nothing uploaded.
  canvas_set_gpu(c, ctx);
  const gpu_target& t = ctx->default_target;
  const uint64_t W = t.width > 0 ? static_cast<uint64_t>(t.width) : 0;
  const uint64_t H = t.height > 0 ? static_cast<uint64_t>(t.height) : 0;
  const uint64_t cw = canvas_ok(c) ? c.width : 0, ch = canvas_ok(c) ? c.height : 0;
  if (x1 > cw) x1 = cw;
  if (y1 > ch) y1 = ch;
  // The box must fit both the canvas, which is read, and the target, which is written; the two
  // sizes may differ.
  if (x1 > W) x1 = W;
  if (y1 > H) y1 = H;
  if (x0 >= x1 || y0 >= y1) return;
  // Earlier instances are drawn before the upload, since otherwise they would land on top of the
  // new pixels later.
  gpu_flush(ctx);
  active_texture(ctx, GPU_GL_TEXTURE0);
  bind_texture(ctx, t.texture);
  // One row per call: the target keeps its rows bottom first.
  const uint64_t w = x1 - x0;
  // Canvas row y goes to texture row H - y - 1, so with a height of 100 row 0 lands in row 99. The
  // whole box counts as one upload, however many rows it has.
  for (uint64_t y = y0; y < y1; y++)
    tex_sub_image(ctx, static_cast<int64_t>(x0), static_cast<int64_t>(H - y - 1),
                  static_cast<int64_t>(w), 1, GPU_GL_RGBA, c.pixels + y * c.width + x0, w * 4, 0);
  ctx->upload_count++;
}

}  // namespace tarn
