// A test-only creator of GPU contexts over Mesa's software GLES (EGL surfaceless platform, an
// OpenGL ES 3 context): the GL adapter behind the entry table, the three shader sources built
// into the painter's program and the photo program, the vertex array, the instance buffer, an
// RGBA8 target of the canvas's size and the two atlases.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <string>
#include <vector>

#include "tarn/canvas.h"
#include "tarn/gpu.h"
#include "tarn/gpu_shaders.h"

namespace tarn::testing {

// One EGL display and ES 3 context for the whole test program.
struct gl_session {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::string failure;

  // The session is built on the first call and then shared, so a failed set-up is not tried again
  // and each later caller sees the same failure text.
  static gl_session& get() {
    static gl_session s;
    return s;
  }
  bool ok() const { return context != EGL_NO_CONTEXT; }

 private:
  // Makes the context current on the calling thread only, so GL work has to stay on the thread
  // that first called get().
  gl_session() {
    // An extension function has to be looked up by name at run time, and the lookup gives null
    // where EGL does not know it.
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get_display == nullptr) {
      failure = "no eglGetPlatformDisplayEXT";
      return;
    }
    // The surfaceless platform needs no window system, so the tests can run without a display
    // server.
    display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      failure = "no surfaceless EGL display";
      return;
    }
    // eglCreateContext makes a context for the API bound at that moment, so this comes first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    // No config is needed because there is no surface to match; all drawing goes into framebuffer
    // objects.
    context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
      failure = "no ES 3 context";
      // ok() looks at the context alone, so one that was created but could not be made current
      // must be forgotten here.
      context = EGL_NO_CONTEXT;
    }
  }
};

// The GL adapter: one entry per slot the painter calls, each taking the function value last.
namespace gl_adapter {
inline void use_program(uint32_t p, const gpu_fn*) { glUseProgram(p); }
inline void uniform1i(int32_t l, int32_t v, const gpu_fn*) { glUniform1i(l, v); }
inline void uniform2f(int32_t l, double x, double y, const gpu_fn*) {
  glUniform2f(l, static_cast<float>(x), static_cast<float>(y));
}
inline void bind_buffer(uint32_t t, uint32_t b, const gpu_fn*) { glBindBuffer(t, b); }
inline void buffer_sub_data(uint32_t t, uint64_t off, const void* d, uint64_t n, const gpu_fn*) {
  glBufferSubData(t, static_cast<GLintptr>(off), static_cast<GLsizeiptr>(n), d);
}
inline void bind_vertex_array(uint32_t v, const gpu_fn*) { glBindVertexArray(v); }
inline uint32_t create_texture(const gpu_fn*) {
  GLuint n = 0;
  // This only reserves a name; the texture object comes into being when the name is first bound.
  glGenTextures(1, &n);
  return n;
}
inline void bind_texture(uint32_t t, uint32_t n, const gpu_fn*) { glBindTexture(t, n); }
inline void active_texture(uint32_t u, const gpu_fn*) { glActiveTexture(u); }
inline void tex_image(uint32_t t, int32_t level, uint32_t internal, int32_t w, int32_t h,
                      uint32_t format, uint32_t type, const void* d, uint64_t, const gpu_fn*) {
  // The byte count goes unused, as GL works the size out from the dimensions, format and type. The
  // 0 is the border, which ES requires to be zero.
  glTexImage2D(t, level, static_cast<GLint>(internal), w, h, 0, format, type, d);
}
inline void tex_sub_image(uint32_t t, int32_t level, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint32_t format, uint32_t type, const void* d, uint64_t, int32_t row,
                          const gpu_fn*) {
  // Lets a small rectangle be taken straight out of a wider image: with row 1024 and w 20, GL
  // reads 20 pixels and then skips 1004 to reach the next row.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row);
  glTexSubImage2D(t, level, x, y, w, h, format, type, d);
  // The row length is context state, so leaving it set would skew later uploads that expect packed
  // rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}
inline void tex_parameter(uint32_t t, uint32_t n, int32_t v, const gpu_fn*) { glTexParameteri(t, n, v); }
inline void bind_framebuffer(uint32_t t, uint32_t f, const gpu_fn*) { glBindFramebuffer(t, f); }
inline void viewport(int32_t x, int32_t y, int32_t w, int32_t h, const gpu_fn*) { glViewport(x, y, w, h); }
inline void enable(uint32_t c, const gpu_fn*) { glEnable(c); }
inline void disable(uint32_t c, const gpu_fn*) { glDisable(c); }
inline void blend_func(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const gpu_fn*) {
  glBlendFuncSeparate(a, b, c, d);
}
inline void draw_instanced(uint32_t m, int32_t f, int32_t c, int32_t n, const gpu_fn*) {
  glDrawArraysInstanced(m, f, c, n);
}
inline void read_pixels(int32_t x, int32_t y, int32_t w, int32_t h, void* d, const gpu_fn*) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, d);
}
inline void delete_textures(int32_t n, uint32_t t, const gpu_fn*) {
  // GL wants an array of names but the entry gets one by value, so n must not exceed 1.
  const GLuint name = t;
  glDeleteTextures(n, &name);
}
}  // namespace gl_adapter

// One GPU context on one canvas. ok() is false (and log() says why) when GL or the shaders fail.
struct gl_creator {
  gpu_fn fns[GPU_GL_SLOTS] = {};
  gpu_gl_table table = {};
  // Holds raw pointers to the table and the vectors here, so this object must outlive any use of
  // the context.
  gpu_context ctx;
  std::vector<gpu_instance> instances = std::vector<gpu_instance>(GPU_MAX_INSTANCES);
  std::vector<uint8_t> atlas = std::vector<uint8_t>(GPU_ATLAS_SIZE * GPU_ATLAS_SIZE);
  std::vector<uint8_t> strip = std::vector<uint8_t>(GPU_STRIP_WIDTH * GPU_STRIP_HEIGHT);
  std::vector<gpu_atlas_entry> entries = std::vector<gpu_atlas_entry>(GPU_ATLAS_ENTRIES);
  GLuint photo_program = 0;
  GLint spot[8] = {};  // u_spot[0] .. u_spot[7]
  GLuint buffers[2] = {};  // unit square, instances
  std::string failure;

  // A copy would share the GL names, which both destructors would delete, and its context would
  // still point into the first object.
  gl_creator(const gl_creator&) = delete;
  gl_creator& operator=(const gl_creator&) = delete;

  explicit gl_creator(canvas& c) {
    // Zero first, so that after an early return ctx.program is 0 and ok() is false, and the
    // destructor sees only zero names.
    std::memset(&ctx, 0, sizeof ctx);
    gl_session& s = gl_session::get();
    if (!s.ok()) {
      failure = s.failure;
      return;
    }
    // Must come before the first gpu_texture_create, which reaches GL through this table.
    fill_table();
    ctx.gl = &table;
    // The default of 4 makes GL expect padded rows: a one-byte-per-pixel mask 5 wide would be read
    // in steps of 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ctx.program = build(GPU_FS, GPU_FS_LENGTH);
    photo_program = build(GPU_FS_PHOTO, GPU_FS_PHOTO_LENGTH);
    if (ctx.program == 0 || photo_program == 0) return;
    // Stored by name into the context's order.
    const char* order[GPU_UNIFORMS] = {"u_size", "u_srcsize", "u_atlas", "u_stream", "u_src", "u_nspot"};
    // A name's position in order decides its index in ctx.uniforms. A uniform the program does not
    // use gets -1, which GL ignores when it is set.
    for (uint32_t i = 0; i < GPU_UNIFORMS; i++)
      ctx.uniforms[i] = glGetUniformLocation(ctx.program, order[i]);
    for (int i = 0; i < 8; i++) spot[i] = glGetUniformLocation(ctx.program, GPU_UNIFORM_NAME[6 + i]);
    glGenVertexArrays(1, &ctx.vertex_array);
    // Bound before the attribute set-up, since the enables, pointers and divisors below are stored
    // in the bound vertex array.
    glBindVertexArray(ctx.vertex_array);
    glGenBuffers(2, buffers);
    const float square[8] = {0, 0, 1, 0, 0, 1, 1, 1};  // triangle-strip order
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof square, square, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call captures the buffer bound right now, so each buffer is bound before its
    // attributes are described. Stride 0 means packed pairs of floats, one corner per vertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    // Null data only reserves the room, enough for a full batch, because glBufferSubData cannot
    // grow a buffer.
    glBufferData(GL_ARRAY_BUFFER, GPU_MAX_INSTANCES * GPU_INSTANCE_BYTES, nullptr, GL_DYNAMIC_DRAW);
    // Attributes 1 to 8 split an instance into groups of four floats, 16 bytes each, so attribute
    // 3 starts at byte 32 and the last ends at byte 128. This has to match the layout of
    // gpu_instance and the vertex shader's inputs.
    for (GLuint a = 1; a <= 8; a++) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, GPU_INSTANCE_BYTES,
                            reinterpret_cast<const void*>(uintptr_t{(a - 1) * 16}));
      // Divisor 1 moves the attribute on once per instance, while the square's corners move on per
      // vertex.
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    ctx.instance_buffer = buffers[1];
    ctx.instances = instances.data();
    const auto w = static_cast<int32_t>(c.width), h = static_cast<int32_t>(c.height);
    // The framebuffer field is 0 only until glGenFramebuffers fills it; the texture must exist
    // before it can be attached.
    ctx.default_target = {0, gpu_texture_create(&ctx, GPU_GL_RGBA8, w, h, GPU_GL_RGBA), w, h};
    glGenFramebuffers(1, &ctx.default_target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, ctx.default_target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           ctx.default_target.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      failure = "target framebuffer incomplete";
      // ok() tests the program, so zeroing it marks the whole creator as failed.
      ctx.program = 0;
      return;
    }
    // The painter never clears.
    glViewport(0, 0, w, h);
    // The texture's first contents are undefined, so the target is made transparent black while
    // its framebuffer is still bound.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ctx.glyphs.texture = gpu_texture_create(&ctx, GPU_GL_R8, GPU_ATLAS_SIZE, GPU_ATLAS_SIZE, GPU_GL_RED);
    ctx.glyphs.bytes = atlas.data();
    ctx.glyphs.entries = entries.data();
    ctx.strip.texture = gpu_texture_create(&ctx, GPU_GL_R8, GPU_STRIP_WIDTH, GPU_STRIP_HEIGHT, GPU_GL_RED);
    ctx.strip.bytes = strip.data();
    // The resets come once the textures, byte arrays and entries are in place, as the context is
    // all they are given.
    gpu_atlas_reset(&ctx);
    gpu_strip_reset(&ctx);
    ctx.target_canvas = &c;
    // Attached last, so a creator that returned early never hands its context to the canvas.
    canvas_set_gpu(c, &ctx);
  }

  ~gl_creator() {
    // Without a current context no GL call may be made. After a partial set-up the remaining names
    // are 0, which the delete calls ignore.
    if (!gl_session::get().ok()) return;
    GLuint textures[4] = {ctx.default_target.texture, ctx.glyphs.texture, ctx.strip.texture,
                          ctx.layer_texture};
    glDeleteTextures(4, textures);
    glDeleteFramebuffers(1, &ctx.default_target.framebuffer);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &ctx.vertex_array);
    glDeleteProgram(ctx.program);
    glDeleteProgram(photo_program);
  }

  bool ok() const { return ctx.program != 0; }
  const std::string& log() const { return failure; }

  // The whole target, top row first, as canvas words.
  std::vector<uint32_t> pixels() {
    const auto w = static_cast<uint64_t>(ctx.default_target.width);
    const auto h = static_cast<uint64_t>(ctx.default_target.height);
    std::vector<uint32_t> out(w * h);
    // The last argument is the row stride in bytes, four per pixel: a target 640 wide uses 2560.
    gpu_read_back(&ctx, 0, 0, w, h, out.data(), w * 4);
    return out;
  }

 private:
  // Stores an entry with its type erased, so F must match what the painter calls through that
  // slot, trailing function value included.
  template <typename F>
  void set(uint32_t slot, F f) {
    fns[slot].entry = reinterpret_cast<void (*)()>(f);
    table.slot[slot] = &fns[slot];
  }
  void fill_table() {
    using namespace gl_adapter;
    set(GPU_SLOT_USE_PROGRAM, &use_program);
    set(GPU_SLOT_UNIFORM1I, &uniform1i);
    set(GPU_SLOT_UNIFORM2F, &uniform2f);
    set(GPU_SLOT_BIND_BUFFER, &bind_buffer);
    set(GPU_SLOT_BUFFER_SUB_DATA, &buffer_sub_data);
    set(GPU_SLOT_BIND_VERTEX_ARRAY, &bind_vertex_array);
    set(GPU_SLOT_CREATE_TEXTURE, &create_texture);
    set(GPU_SLOT_BIND_TEXTURE, &bind_texture);
    set(GPU_SLOT_ACTIVE_TEXTURE, &active_texture);
    set(GPU_SLOT_TEX_IMAGE_2D, &tex_image);
    set(GPU_SLOT_TEX_SUB_IMAGE_2D, &tex_sub_image);
    set(GPU_SLOT_TEX_PARAMETERI, &tex_parameter);
    set(GPU_SLOT_BIND_FRAMEBUFFER, &bind_framebuffer);
    set(GPU_SLOT_VIEWPORT, &viewport);
    set(GPU_SLOT_ENABLE, &enable);
    set(GPU_SLOT_DISABLE, &disable);
    set(GPU_SLOT_BLEND_FUNC_SEPARATE, &blend_func);
    set(GPU_SLOT_DRAW_ARRAYS_INSTANCED, &draw_instanced);
    set(GPU_SLOT_READ_PIXELS, &read_pixels);
    set(GPU_SLOT_DELETE_TEXTURES, &delete_textures);
  }
  GLuint compile(GLenum type, const char* source, uint64_t length) {
    const GLuint sh = glCreateShader(type);
    const auto n = static_cast<GLint>(length);
    // The length is passed explicitly, so GL does not look for a terminating zero in the source.
    glShaderSource(sh, 1, &source, &n);
    glCompileShader(sh);
    GLint done = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &done);
    if (!done) {
      char text[4096] = {};
      glGetShaderInfoLog(sh, sizeof text, nullptr, text);
      // Each failure replaces the one before, so log() shows the latest; the driver's text is cut
      // to fit the buffer.
      failure = std::string(GPU_SHADER_FAILURE) + " " + text;
      glDeleteShader(sh);
      return 0;
    }
    return sh;
  }
  GLuint build(const char* fragment, uint64_t length) {
    // Both shaders are compiled before either is checked, so the one that succeeded has to be
    // deleted when the other fails.
    const GLuint vs = compile(GL_VERTEX_SHADER, GPU_VS, GPU_VS_LENGTH);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, length);
    if (vs == 0 || fs == 0) {
      if (vs) glDeleteShader(vs);
      if (fs) glDeleteShader(fs);
      return 0;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // A shader still attached is only marked for deletion and goes away with the program, so
    // nothing else has to keep its name.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint done = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &done);
    if (!done) {
      char text[4096] = {};
      glGetProgramInfoLog(prog, sizeof text, nullptr, text);
      failure = std::string(GPU_SHADER_FAILURE) + " " + text;
      glDeleteProgram(prog);
      return 0;
    }
    return prog;
  }
};

}  // namespace tarn::testing
