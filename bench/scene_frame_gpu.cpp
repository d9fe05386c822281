// The launcher-like frame (the frame gallery's scene, 640 x 720 at UI scale 1000) painted on a CPU
// canvas and on a GPU canvas over Mesa's software GLES (llvmpipe, EGL surfaceless, ES 3). The GPU
// case ends every frame with the painter's flush and a glFinish, so the time counted is the
// rasterizer's work and not only the queueing; a second GPU case reads the whole target back as a
// presenter without a shared surface would. Before timing, one frame of each is compared pixel by
// pixel (text and blob are drawn differently on the GPU by design, so a difference is expected
// there and is printed, not judged). DejaVu Sans; the text caches and the glyph atlas warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/page_alloc.h"
#include "interleaved_main.h"
#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/gpu.h"
#include "tarn/painter.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/tests/launcher_scene.h"
#include "tarn/tests/gpu_gl/gl_creator.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_kern.h"
#include "theme/scenetheme.h"

// Mesa keeps a few allocations to the end of the process on purpose.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace tarn;

constexpr uint64_t WIDTH = 640, HEIGHT = 720, SCALE = 1000;
constexpr uint32_t GPU_KINDS = 17;  // the fragment shader's kinds 0 .. 16

std::string& font_bytes() {
  static std::string font = [] {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return font;
}

// One scene on one canvas; with gpu set, the canvas is a GPU canvas before the first frame.
struct frame_rig : testing::launcher_scene {
  ttf_face face;
  canvas c;
  painter p;
  theme::scenetheme theme;
  scenepaint_ctx ctx;
  std::unique_ptr<testing::gl_creator> gl;

  explicit frame_rig(bool gpu) {
    host::install();
    const std::string& font = font_bytes();
    ttf_face_init(&face);
    if (!ttf_parse(&face.font, font.data(), font.size())) std::abort();
    ttf_gpos_collect(&face.font);
    face.loaded = 1;
    theme::scenetheme_init(&theme, false);
    theme::scenetheme_set_scale(&theme, SCALE);
    canvas_clear(c);
    if (!canvas_init(c, WIDTH, HEIGHT)) std::abort();
    if (gpu) {
      gl = std::make_unique<testing::gl_creator>(c);
      if (!gl->ok()) return;
    }
    painter_init(p);
    if (!painter_bind(p, &c, WIDTH + 2, HEIGHT + 3)) std::abort();
    painter_set_font(p, &face);
    scenepaint_init(&ctx, &theme, &p);
    build_launcher();
  }
  ~frame_rig() {
    if (gl) canvas_set_gpu(c, nullptr);
    gl.reset();
    canvas_free(c);
  }
  bool ok() const { return !gl || gl->ok(); }

  // One whole frame; on the GPU it is not done until the rasterizer is.
  void frame() {
    scene_frame(&tree, &ctx, &sheet, 0, 0, static_cast<double>(WIDTH), static_cast<double>(HEIGHT));
    if (gl) {
      gpu_flush(&gl->ctx);
      glFinish();
    }
  }
};

// What one frame asks of the GL, counted once beside the comparison.
struct gl_calls {
  uint64_t draws = 0, instances = 0, uploads = 0, upload_bytes = 0, reads = 0, read_bytes = 0;
  double read_seconds = 0;  // a read-back waits for every draw queued before it
  // With timing on, each draw is finished on its own and its time shared among the kinds of its
  // instances by the area of their boxes: a rough split of where the rasterizer spends a frame.
  const gpu_context* timed = nullptr;
  double kind_seconds[GPU_KINDS] = {};
  double kind_area[GPU_KINDS] = {};
};
gl_calls calls;

void count_draw(uint32_t m, int32_t f, int32_t c, int32_t n, const gpu_fn* self) {
  calls.draws++;
  calls.instances += static_cast<uint64_t>(n);
  if (calls.timed == nullptr) {
    testing::gl_adapter::draw_instanced(m, f, c, n, self);
    return;
  }
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  testing::gl_adapter::draw_instanced(m, f, c, n, self);
  glFinish();
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double area[GPU_KINDS] = {}, total = 0;
  for (int32_t i = 0; i < n; i++) {
    const float* v = calls.timed->instances[i].f;
    const auto k = static_cast<uint32_t>(v[GPU_F_K]);
    const double a = std::max(0.0, double(v[GPU_F_BOX + 2]) - v[GPU_F_BOX]) *
                     std::max(0.0, double(v[GPU_F_BOX + 3]) - v[GPU_F_BOX + 1]);
    if (k >= GPU_KINDS) continue;
    area[k] += a;
    total += a;
  }
  for (uint32_t k = 0; k < GPU_KINDS; k++) {
    calls.kind_area[k] += area[k];
    if (total > 0) calls.kind_seconds[k] += t * area[k] / total;
  }
}
void count_upload(uint32_t t, int32_t level, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format,
                  uint32_t type, const void* d, uint64_t bytes, int32_t row, const gpu_fn* self) {
  calls.uploads++;
  calls.upload_bytes += bytes;
  testing::gl_adapter::tex_sub_image(t, level, x, y, w, h, format, type, d, bytes, row, self);
}
void count_read(int32_t x, int32_t y, int32_t w, int32_t h, void* d, const gpu_fn* self) {
  calls.reads++;
  calls.read_bytes += static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
  const auto start = std::chrono::steady_clock::now();
  testing::gl_adapter::read_pixels(x, y, w, h, d, self);
  calls.read_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void count_calls(testing::gl_creator& gl) {
  gl.fns[GPU_SLOT_DRAW_ARRAYS_INSTANCED].entry = reinterpret_cast<void (*)()>(&count_draw);
  gl.fns[GPU_SLOT_TEX_SUB_IMAGE_2D].entry = reinterpret_cast<void (*)()>(&count_upload);
  gl.fns[GPU_SLOT_READ_PIXELS].entry = reinterpret_cast<void (*)()>(&count_read);
}

int channel(uint32_t v, int q) { return static_cast<int>(v >> (8 * q) & 0xFF); }

// The first frame of each canvas compared once, then what a warm GPU frame asks of the GL.
void compare_once() {
  frame_rig cpu(false), gpu(true);
  if (!gpu.ok()) {
    std::printf("no GPU canvas: %s\n", gpu.gl->log().c_str());
    return;
  }
  count_calls(*gpu.gl);
  cpu.frame();
  gpu.frame();
  const gl_calls first = calls;
  // The first frame of each, on canvases that started out clear.
  const std::vector<uint32_t> got = gpu.gl->pixels();
  int most = 0;
  uint64_t total = 0, differing = 0, over_8 = 0, at_x = 0, at_y = 0;
  for (uint64_t y = 0; y < HEIGHT; y++)
    for (uint64_t x = 0; x < WIDTH; x++) {
      const uint32_t a = got[y * WIDTH + x], b = cpu.c.pixels[y * WIDTH + x];
      int m = 0;
      for (int q = 0; q < 4; q++) {
        const int d = std::abs(channel(a, q) - channel(b, q));
        total += static_cast<uint64_t>(d);
        m = std::max(m, d);
      }
      differing += m > 1;
      over_8 += m > 8;
      if (m > most) {
        most = m;
        at_x = x;
        at_y = y;
      }
    }
  const double pixels = static_cast<double>(WIDTH * HEIGHT);
  std::printf(
      "GPU frame vs CPU frame, %llux%llu: max %d per channel (at %llu,%llu), mean %.4f per channel, "
      "%.2f%% of pixels differ by more than 1, %.2f%% by more than 8\n",
      static_cast<unsigned long long>(WIDTH), static_cast<unsigned long long>(HEIGHT), most,
      static_cast<unsigned long long>(at_x), static_cast<unsigned long long>(at_y),
      static_cast<double>(total) / (pixels * 4), 100.0 * static_cast<double>(differing) / pixels,
      100.0 * static_cast<double>(over_8) / pixels);
  calls = {};
  const auto start = std::chrono::steady_clock::now();
  gpu.frame();
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "GL calls, first frame / warm frame: %llu / %llu draws of %llu / %llu instances, %llu / %llu "
      "uploads of %llu / %llu bytes, %llu / %llu read-backs of %llu / %llu bytes\n",
      static_cast<unsigned long long>(first.draws), static_cast<unsigned long long>(calls.draws),
      static_cast<unsigned long long>(first.instances), static_cast<unsigned long long>(calls.instances),
      static_cast<unsigned long long>(first.uploads), static_cast<unsigned long long>(calls.uploads),
      static_cast<unsigned long long>(first.upload_bytes), static_cast<unsigned long long>(calls.upload_bytes),
      static_cast<unsigned long long>(first.reads), static_cast<unsigned long long>(calls.reads),
      static_cast<unsigned long long>(first.read_bytes), static_cast<unsigned long long>(calls.read_bytes));
  std::printf("warm frame %.2f ms, of which %.2f ms waiting in read-backs\n", whole * 1e3,
              calls.read_seconds * 1e3);
  calls = {};
  calls.timed = &gpu.gl->ctx;
  gpu.frame();
  std::printf("draws finished one by one, by kind (ms, thousands of box pixels):");
  for (uint32_t k = 0; k < GPU_KINDS; k++)
    if (calls.kind_area[k] > 0)
      std::printf(" %u: %.2f ms %.0fk", k, calls.kind_seconds[k] * 1e3, calls.kind_area[k] / 1e3);
  std::printf("\n");
}

enum finish { CPU, GPU_FINISH, GPU_READ_BACK };

void BM_launcher_frame(benchmark::State& state, finish how) {
  frame_rig r(how != CPU);
  if (!r.ok()) {
    state.SkipWithError(r.gl->log().c_str());
    return;
  }
  r.frame();  // fills the text caches and the glyph atlas
  std::vector<uint32_t> back(how == GPU_READ_BACK ? WIDTH * HEIGHT : 0);
  for (auto _ : state) {
    r.frame();
    if (how == GPU_READ_BACK) gpu_read_back(&r.gl->ctx, 0, 0, WIDTH, HEIGHT, back.data(), WIDTH * 4);
    benchmark::DoNotOptimize(r.c.pixels);
    benchmark::DoNotOptimize(back.data());
  }
  state.counters["nodes"] = static_cast<double>(scene_node_count(&r.tree));
}

BENCHMARK_CAPTURE(BM_launcher_frame, cpu_1000, CPU)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, gpu_finish_1000, GPU_FINISH)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_launcher_frame, gpu_read_back_1000, GPU_READ_BACK)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  compare_once();
  return bench_interleaved_main(argc, argv);
}
