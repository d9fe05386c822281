// A GPU context over a recording fake GL table, for tests that need no GL at all: every call the
// painter makes is kept in order with its arguments, textures keep the bytes uploaded into them,
// and read-pixels returns a pattern made from the GL position of each pixel.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "tarn/canvas.h"
#include "tarn/gpu.h"

namespace tarn::testing {

// Stands in for a GL driver: each filled table slot points at a function value that also knows its
// owner and slot number, so one static entry can serve several slots and still log which was
// called. The constructor wires the table, has the context create its textures through it, then
// clears the log. From then on each entry appends a call through record(), and the texture entries
// also update the simulated textures by way of the active unit and its bound name. Tests read the
// log back through of(), slots(), draws() and drawn().
struct gpu_fake {
  struct call {
    uint32_t slot;
    // A double holds any 32-bit argument exactly, and 64-bit sizes and offsets up to 2^53, so one
    // number type serves every signature.
    std::vector<double> args;   // numbers in order; pointers are left out
    // Good for comparing addresses; the memory may have changed or gone by the time a test looks,
    // so contents are read from bytes.
    const void* data = nullptr;  // the data pointer of the call, if any
    std::vector<uint8_t> bytes;  // copy of what it pointed at (uploads and buffer data)
  };
  struct texture {
    int32_t width = 0, height = 0, channels = 0;
    std::vector<uint8_t> bytes;
  };
  struct fake_fn {
    // Must stay the first member: the entries receive a pointer to fn and cast it back to the
    // fake_fn around it.
    gpu_fn fn;
    gpu_fake* owner;
    uint32_t slot;
  };

  std::vector<call> calls;
  std::map<uint32_t, texture> textures;
  // Starts at 1 because GL keeps name 0 for no texture.
  uint32_t next_name = 1;
  uint32_t active_unit = 0;
  // One bound name for each of units 0 to 2. Uploads find their texture through this array, so
  // they must happen while one of those units is active.
  uint32_t bound[3] = {0, 0, 0};
  fake_fn fns[GPU_GL_SLOTS];
  gpu_gl_table table;
  gpu_context ctx;
  // The context gets raw pointers into these four vectors, so they must not be resized while it is
  // in use.
  std::vector<gpu_instance> instances = std::vector<gpu_instance>(GPU_MAX_INSTANCES);
  std::vector<uint8_t> atlas = std::vector<uint8_t>(GPU_ATLAS_SIZE * GPU_ATLAS_SIZE);
  std::vector<uint8_t> strip = std::vector<uint8_t>(GPU_STRIP_WIDTH * GPU_STRIP_HEIGHT);
  std::vector<gpu_atlas_entry> entries = std::vector<gpu_atlas_entry>(GPU_ATLAS_ENTRIES);

  // A copy would keep function values whose owner is the old object, and a table and context
  // pointing into it.
  gpu_fake(const gpu_fake&) = delete;
  gpu_fake& operator=(const gpu_fake&) = delete;

  // A context for a target of the canvas's size, attached to it; the set-up calls are not kept.
  explicit gpu_fake(canvas& c) {
    // Whatever the constructor does not set in the context stays zero, and a table slot that no
    // set() below fills stays null.
    std::memset(&ctx, 0, sizeof ctx);
    std::memset(&table, 0, sizeof table);
    for (uint32_t i = 0; i < GPU_GL_SLOTS; i++) fns[i] = {{nullptr}, this, i};
    set(GPU_SLOT_USE_PROGRAM, reinterpret_cast<void (*)()>(&use_program));
    set(GPU_SLOT_UNIFORM1I, reinterpret_cast<void (*)()>(&uniform1i));
    set(GPU_SLOT_UNIFORM2F, reinterpret_cast<void (*)()>(&uniform2f));
    set(GPU_SLOT_BIND_BUFFER, reinterpret_cast<void (*)()>(&two_words));
    set(GPU_SLOT_BUFFER_SUB_DATA, reinterpret_cast<void (*)()>(&buffer_sub_data));
    set(GPU_SLOT_BIND_VERTEX_ARRAY, reinterpret_cast<void (*)()>(&one_word));
    set(GPU_SLOT_CREATE_TEXTURE, reinterpret_cast<void (*)()>(&create_texture));
    set(GPU_SLOT_BIND_TEXTURE, reinterpret_cast<void (*)()>(&bind_texture));
    set(GPU_SLOT_ACTIVE_TEXTURE, reinterpret_cast<void (*)()>(&active_texture));
    set(GPU_SLOT_TEX_IMAGE_2D, reinterpret_cast<void (*)()>(&tex_image));
    set(GPU_SLOT_TEX_SUB_IMAGE_2D, reinterpret_cast<void (*)()>(&tex_sub_image));
    set(GPU_SLOT_TEX_PARAMETERI, reinterpret_cast<void (*)()>(&tex_parameter));
    set(GPU_SLOT_BIND_FRAMEBUFFER, reinterpret_cast<void (*)()>(&two_words));
    set(GPU_SLOT_VIEWPORT, reinterpret_cast<void (*)()>(&viewport));
    set(GPU_SLOT_ENABLE, reinterpret_cast<void (*)()>(&one_word));
    set(GPU_SLOT_DISABLE, reinterpret_cast<void (*)()>(&one_word));
    set(GPU_SLOT_BLEND_FUNC_SEPARATE, reinterpret_cast<void (*)()>(&blend_func));
    set(GPU_SLOT_DRAW_ARRAYS_INSTANCED, reinterpret_cast<void (*)()>(&draw_instanced));
    set(GPU_SLOT_READ_PIXELS, reinterpret_cast<void (*)()>(&read_pixels));
    set(GPU_SLOT_DELETE_TEXTURES, reinterpret_cast<void (*)()>(&delete_textures));
    // Has to precede the texture creation and the resets below, which are handed only the context
    // and reach the table through it.
    ctx.gl = &table;
    ctx.program = 77;
    // Made-up locations that differ per uniform, so the log tells them apart: uniform 3 is
    // recorded as location 13.
    for (int32_t i = 0; i < int32_t{GPU_UNIFORMS}; i++) ctx.uniforms[i] = 10 + i;
    ctx.vertex_array = 5;
    ctx.instance_buffer = 6;
    ctx.instances = instances.data();
    // The braces give framebuffer 40, no texture yet, and the size; the next statement reads that
    // size back to create the texture.
    ctx.default_target = {40, 0, static_cast<int32_t>(c.width), static_cast<int32_t>(c.height)};
    ctx.default_target.texture = gpu_texture_create(&ctx, GPU_GL_RGBA8, ctx.default_target.width,
                                                    ctx.default_target.height, GPU_GL_RGBA);
    ctx.target_canvas = &c;
    ctx.glyphs.texture = gpu_texture_create(&ctx, GPU_GL_R8, GPU_ATLAS_SIZE, GPU_ATLAS_SIZE, GPU_GL_RED);
    ctx.glyphs.bytes = atlas.data();
    ctx.glyphs.entries = entries.data();
    ctx.strip.texture = gpu_texture_create(&ctx, GPU_GL_R8, GPU_STRIP_WIDTH, GPU_STRIP_HEIGHT, GPU_GL_RED);
    ctx.strip.bytes = strip.data();
    gpu_atlas_reset(&ctx);
    gpu_strip_reset(&ctx);
    // Only the log is emptied. The textures, their names and the current bindings remain, as the
    // painter will rely on them.
    calls.clear();
    canvas_set_gpu(c, &ctx);
  }

  // Calls of one slot, in order.
  std::vector<const call*> of(uint32_t slot) const {
    // The pointers refer to elements of calls, so they hold only until the next recorded call,
    // which may move the vector's storage.
    std::vector<const call*> out;
    for (const call& k : calls)
      if (k.slot == slot) out.push_back(&k);
    return out;
  }
  std::vector<uint32_t> slots() const {
    std::vector<uint32_t> out;
    for (const call& k : calls) out.push_back(k.slot);
    return out;
  }
  // Instance counts of the draws so far.
  std::vector<int64_t> draws() const {
    std::vector<int64_t> out;
    // Argument 3 is the instance count, since draw_instanced records mode, first, count, n in that
    // order.
    for (const call* k : of(GPU_SLOT_DRAW_ARRAYS_INSTANCED)) out.push_back(static_cast<int64_t>(k->args[3]));
    return out;
  }
  // The instances uploaded for the n-th draw.
  std::vector<gpu_instance> drawn(uint64_t n) const {
    // The index counts buffer uploads, so upload n belongs to draw n only while each draw has
    // exactly one upload. n must be below the number of uploads.
    const std::vector<const call*> up = of(GPU_SLOT_BUFFER_SUB_DATA);
    std::vector<gpu_instance> out(up[n]->bytes.size() / sizeof(gpu_instance));
    std::memcpy(out.data(), up[n]->bytes.data(), up[n]->bytes.size());
    return out;
  }

  // The pattern read-pixels returns for GL pixel (x, y).
  static uint32_t pattern(int64_t x, int64_t y) {
    // The low byte is x, the next is y, and the third holds the higher bits of both: (300, 258)
    // gives 0xA511022C, where 0x11 is 1 from x plus 1 << 4 from y. Positions stay distinct while x
    // and y are below 4096.
    return static_cast<uint32_t>((x & 0xFF) | (y & 0xFF) << 8 | ((x >> 8) + ((y >> 8) << 4)) << 16) |
           0xA5000000u;
  }

 private:
  // The entry's real signature is erased here, so a caller must cast it back to exactly that type,
  // with the function value as last argument.
  void set(uint32_t slot, void (*entry)()) {
    fns[slot].fn.entry = entry;
    table.slot[slot] = &fns[slot].fn;
  }
  static gpu_fake& me(const gpu_fn* self) { return *reinterpret_cast<const fake_fn*>(self)->owner; }
  static uint32_t slot_of(const gpu_fn* self) { return reinterpret_cast<const fake_fn*>(self)->slot; }
  // Returns the stored call so that an entry can add its data pointer and bytes. The reference is
  // good only until the next record().
  static call& record(const gpu_fn* self, std::vector<double> args) {
    gpu_fake& f = me(self);
    call k;
    k.slot = slot_of(self);
    k.args = std::move(args);
    f.calls.push_back(std::move(k));
    return f.calls.back();
  }

  static void use_program(uint32_t a, const gpu_fn* self) { record(self, {double(a)}); }
  static void one_word(uint32_t a, const gpu_fn* self) { record(self, {double(a)}); }
  static void two_words(uint32_t a, uint32_t b, const gpu_fn* self) { record(self, {double(a), double(b)}); }
  static void uniform1i(int32_t l, int32_t v, const gpu_fn* self) { record(self, {double(l), double(v)}); }
  static void uniform2f(int32_t l, double x, double y, const gpu_fn* self) { record(self, {double(l), x, y}); }
  static void buffer_sub_data(uint32_t t, uint64_t off, const void* data, uint64_t n, const gpu_fn* self) {
    call& k = record(self, {double(t), double(off), double(n)});
    k.data = data;
    // Copied at once because the painter's instances sit in one array that can be refilled for the
    // next draw.
    k.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
  }
  static uint32_t create_texture(const gpu_fn* self) {
    gpu_fake& f = me(self);
    const uint32_t name = f.next_name++;
    // The texture has no size or bytes until tex_image runs on it.
    f.textures[name] = texture{};
    record(self, {double(name)});
    return name;
  }
  static void bind_texture(uint32_t t, uint32_t name, const gpu_fn* self) {
    record(self, {double(t), double(name)});
    gpu_fake& f = me(self);
    // The target is logged but plays no part in the binding, and units from 3 up are logged
    // without being tracked.
    if (f.active_unit < 3) f.bound[f.active_unit] = name;
  }
  static void active_texture(uint32_t unit, const gpu_fn* self) {
    record(self, {double(unit)});
    me(self).active_unit = unit - GPU_GL_TEXTURE0;
  }
  static void tex_image(uint32_t t, int32_t level, uint32_t internal, int32_t w, int32_t h,
                        uint32_t format, uint32_t type, const void* data, uint64_t n,
                        const gpu_fn* self) {
    call& k = record(self, {double(t), double(level), double(internal), double(w), double(h),
                            double(format), double(type), double(n)});
    k.data = data;
    gpu_fake& f = me(self);
    texture& tex = f.textures[f.bound[f.active_unit]];
    tex.width = w;
    tex.height = h;
    tex.channels = format == GPU_GL_RED ? 1 : 4;
    // Storage starts as zeros whatever data holds. GPU_GL_RED takes one byte a pixel and other
    // formats four, so 8 x 4 needs 32 or 128 bytes.
    tex.bytes.assign(static_cast<uint64_t>(w) * h * tex.channels, 0);
  }
  static void tex_sub_image(uint32_t t, int32_t level, int32_t x, int32_t y, int32_t w, int32_t h,
                            uint32_t format, uint32_t type, const void* data, uint64_t n,
                            int32_t row_length, const gpu_fn* self) {
    call& k = record(self, {double(t), double(level), double(x), double(y), double(w), double(h),
                            double(format), double(type), double(n), double(row_length)});
    k.data = data;
    k.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
    gpu_fake& f = me(self);
    texture& tex = f.textures[f.bound[f.active_unit]];
    // row_length counts pixels, and 0 means tightly packed rows. A one-channel upload with w 3 and
    // row_length 8 has a stride of 8, so its third row starts at source byte 16.
    const int64_t ch = format == GPU_GL_RED ? 1 : 4, stride = (row_length ? row_length : w) * ch;
    // Bytes past the right or bottom edge are dropped. x and y must not be negative, and the
    // format must have the channel count the texture was made with.
    for (int64_t i = 0; i < h; i++)
      for (int64_t j = 0; j < w * ch; j++)
        if (y + i < tex.height && x * ch + j < tex.width * ch)
          tex.bytes[static_cast<uint64_t>((y + i) * tex.width * ch + x * ch + j)] =
              static_cast<const uint8_t*>(data)[i * stride + j];
  }
  static void tex_parameter(uint32_t t, uint32_t name, int32_t v, const gpu_fn* self) {
    record(self, {double(t), double(name), double(v)});
  }
  static void viewport(int32_t x, int32_t y, int32_t w, int32_t h, const gpu_fn* self) {
    record(self, {double(x), double(y), double(w), double(h)});
  }
  static void blend_func(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const gpu_fn* self) {
    record(self, {double(a), double(b), double(c), double(d)});
  }
  static void draw_instanced(uint32_t mode, int32_t first, int32_t count, int32_t n, const gpu_fn* self) {
    record(self, {double(mode), double(first), double(count), double(n)});
  }
  static void read_pixels(int32_t x, int32_t y, int32_t w, int32_t h, void* dst, const gpu_fn* self) {
    call& k = record(self, {double(x), double(y), double(w), double(h)});
    k.data = dst;
    // Rows are packed without gaps and go up in GL y: out[0] is pattern(x, y) and out[w] is
    // pattern(x, y + 1).
    auto* out = static_cast<uint32_t*>(dst);
    for (int32_t i = 0; i < h; i++)
      for (int32_t j = 0; j < w; j++) out[i * w + j] = pattern(x + j, y + i);
  }
  static void delete_textures(int32_t n, uint32_t name, const gpu_fn* self) {
    record(self, {double(n), double(name)});
    // Takes a single name by value, so n is only logged; erasing an unknown name does nothing.
    me(self).textures.erase(name);
  }
};

}  // namespace tarn::testing
