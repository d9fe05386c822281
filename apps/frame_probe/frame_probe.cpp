// A small program for the form layer's end-to-end test. It opens an app frame of 640 x 480 at
// 10, 10 with its own buffer, double-buffered, and draws three frames; then it runs the pump
// through the frame's events, follows each resize of the window with one more frame, and ends
// when the window is closed. Frame N is the background 0x204060 with a 40 x 40 square of
// 0xE0A000 + N at (N x 50, N x 30), both cut to the canvas; each frame prints one line
// "frameprobe: frame N WxH changed=C".
#include "base/syscall.h"
#include "gadra/conf.h"
#include "gadra/loop.h"
#include "host/program.h"
#include "tarn/form/frame.h"

namespace {

constexpr uint64_t X = 10, Y = 10, W = 640, H = 480;
constexpr uint64_t LAUNCHER = 4;
constexpr uint64_t FIRST_FRAMES = 3;
constexpr uint32_t BACKGROUND = 0x204060, SQUARE = 0xE0A000;
constexpr uint64_t SQUARE_SIDE = 40, STEP_X = 50, STEP_Y = 30;

void draw(uint64_t n) {
  tarn::frame_state s;
  tarn::frame_save_state(&s);
  for (uint64_t y = 0; y < s.height; y++) {
    for (uint64_t x = 0; x < s.width; x++) {
      const bool in_square = x >= n * STEP_X && x < n * STEP_X + SQUARE_SIDE && y >= n * STEP_Y &&
                             y < n * STEP_Y + SQUARE_SIDE;
      s.pixels[y * s.width + x] = in_square ? SQUARE + static_cast<uint32_t>(n) : BACKGROUND;
    }
  }
  tarn::frame_present();
  base::sys_print_str("frameprobe: frame ");
  base::sys_print_unsigned(n);
  base::sys_print_str(" ");
  base::sys_print_unsigned(s.width);
  base::sys_print_str("x");
  base::sys_print_unsigned(s.height);
  base::sys_print_str(" changed=");
  base::sys_print_unsigned(tarn::frame_changed_words());
  base::sys_print_newline();
}

}  // namespace

int64_t program_main(uint64_t) {
  if (!gadra::wconf_init(false, true)) return 1;
  tarn::frame_set_double_buffer(true);
  if (!tarn::frame_open_window(X, Y, W, H, "frame probe", LAUNCHER)) return 1;
  uint64_t n = 0;
  while (n < FIRST_FRAMES) draw(n++);
  uint64_t resizes = gadra::wloop_resize_count();
  tarn::form_event ev;
  while (tarn::frame_main_open()) {
    while (tarn::frame_next_event(&ev)) {
    }
    if (gadra::wloop_resize_count() == resizes) continue;
    resizes = gadra::wloop_resize_count();
    if (tarn::frame_resize()) draw(n++);
  }
  return 0;
}
