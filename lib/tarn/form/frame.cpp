// The app frame's window, canvas binding, resizes, saved state and input.
#include "tarn/form/frame.h"

#include "base/host_calls.h"
#include "base/page_alloc.h"
#include "base/syscall.h"
#include "gadra/bridge.h"
#include "gadra/canvas.h"
#include "gadra/caret.h"
#include "gadra/conf.h"
#include "gadra/focus.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/paint.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "tarn/form/frame_module.h"

namespace tarn {
namespace {

constexpr frame_module initial_module() {
  frame_module m{};
  m.state.window = ~uint64_t{0};
  m.state.canvas = ~uint64_t{0};
  m.changed_words = ~uint64_t{0};
  return m;
}

frame_module module = initial_module();

void say_canvas(uint64_t w, uint64_t h) {
  base::sys_print_str("tarnapp: canvas w=");
  base::sys_print_unsigned(w);
  base::sys_print_str(" h=");
  base::sys_print_unsigned(h);
  base::sys_print_newline();
}

uint32_t* alloc_pixels(uint64_t w, uint64_t h) {
  return static_cast<uint32_t*>(base::page_alloc(frame_bytes(w, h)));
}

void free_pixels(uint32_t* pixels, uint64_t bytes) {
  if (pixels && bytes) base::page_free(pixels, bytes);
}

// The canvas widget and its column take the new size and show these pixels.
void follow_size(const uint32_t* shown, uint64_t w, uint64_t h) {
  frame_state& s = module.state;
  gadra::widget_move_container(s.column, 0, 0, w, h);
  gadra::widget_set_pref_size(s.canvas, w, h);
  gadra::widget_rebind_canvas(s.canvas, shown, w, h, w);
}

// The bridge has moved off the held buffer: it can go.
void release_held() {
  free_pixels(module.held.pixels, module.held.bytes);
  module.held = frame_held{};
}

// The painter refused the new pixels after the window had already let its old buffer go, so the
// frame's words may name released memory, and the bridge's app canvas names the refused pixels.
// Nothing is drawn or presented until a later resize binds again; meanwhile the bridge stays on
// memory that stays valid. Double-buffered that is the old back buffer at the old size, which the
// painter already covers; single-buffered the refused pixels themselves, which the canvas widget
// shows.
void unbind_after_refusal(bool double_buffered, uint32_t* refused, uint64_t refused_bytes) {
  frame_state& s = module.state;
  if (double_buffered) {
    if (s.pixels) {
      release_held();
      module.held = {s.pixels, frame_bytes(s.width, s.height), true};
    }
    gadra::bridge_bind_app_pixels(module.held.pixels, s.width, s.height);
    free_pixels(refused, refused_bytes);
  } else {
    release_held();
    // A page-allocated old buffer is named by nothing now; a window's buffer is the window's.
    if (s.pixels && !s.front && !gadra::win_own_buffer(s.window)) {
      free_pixels(s.pixels, frame_bytes(s.width, s.height));
    }
    module.held = {refused, refused_bytes, false};
  }
  s.bound = 0;
  s.front = nullptr;
  s.pixels = nullptr;
}

bool resize_double(uint64_t w, uint64_t h) {
  frame_state& s = module.state;
  uint32_t* new_front = gadra::win_resize_buffer(s.window, w, h);
  if (!new_front) return false;
  uint32_t* back = alloc_pixels(w, h);
  follow_size(new_front, w, h);
  if (back) {
    if (!gadra::bridge_bind_app_pixels(back, w, h)) {
      unbind_after_refusal(true, back, frame_bytes(w, h));
      return false;
    }
    s.front = new_front;
  } else {
    // No back buffer: from now on the frame draws straight into the window's buffer.
    if (!gadra::bridge_bind_app_pixels(new_front, w, h)) {
      unbind_after_refusal(true, nullptr, 0);
      return false;
    }
    s.front = nullptr;
  }
  free_pixels(s.pixels, frame_bytes(s.width, s.height));
  release_held();
  s.pixels = back ? back : new_front;
  s.width = w;
  s.height = h;
  s.resized = back ? 1 : 0;
  s.bound = 1;
  gadra::widget_relayout();
  return true;
}

bool resize_single(uint64_t w, uint64_t h) {
  frame_state& s = module.state;
  const bool own = gadra::win_own_buffer(s.window) != nullptr;
  // On an own buffer the host shows only the window's buffer: a page-allocated one in its place
  // would be drawn but never seen, so a refused buffer keeps the old size instead.
  uint32_t* pixels = own ? gadra::win_resize_buffer(s.window, w, h) : alloc_pixels(w, h);
  if (!pixels) return false;
  const uint64_t bytes = own ? 0 : frame_bytes(w, h);
  follow_size(pixels, w, h);
  if (!gadra::bridge_bind_app_pixels(pixels, w, h)) {
    unbind_after_refusal(false, pixels, bytes);
    return false;
  }
  if (!own) free_pixels(s.pixels, frame_bytes(s.width, s.height));
  release_held();
  s.pixels = pixels;
  s.width = w;
  s.height = h;
  s.bound = 1;
  gadra::widget_relayout();
  return true;
}

}  // namespace

frame_module& frame_get() { return module; }

void frame_set_double_buffer(bool on) { module.double_buffer = on && !gadra::wconf_paintdirect(); }

bool frame_open_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                       uint64_t host_type) {
  gadra::win_want_own_buffer(true);
  const uint64_t window = gadra::win_open(x, y, w, h, title, host_type);
  gadra::win_want_own_buffer(false);
  if (gadra::win_is_none(window)) return false;
  module.state.window = window;
  module.state.own_window = 1;
  gadra::wevent_set_canvas_tab(true);
  return frame_bind_canvas(window, w, h);
}

bool frame_bind_canvas(uint64_t window, uint64_t w, uint64_t h) {
  frame_state& s = module.state;
  uint32_t* pixels = gadra::win_own_buffer(window);
  s.front = nullptr;
  if (pixels && module.double_buffer) {
    // Without a back buffer the frame runs single-buffered on the window's buffer.
    if (uint32_t* back = alloc_pixels(w, h)) {
      s.front = pixels;
      pixels = back;
    }
  }
  // Without an own buffer the widget library copies the canvas into its band when it paints.
  if (!pixels) pixels = alloc_pixels(w, h);
  if (!pixels) {
    base::sys_print_str("tarnapp: no pixels for canvas\n");
    return false;
  }
  s.column = gadra::widget_begin_column(window, 0, 0, w, h, 0, 0);
  gadra::widget_set_next_size(w, h);
  s.canvas = gadra::widget_create_canvas(s.front ? s.front : pixels, w, h);
  gadra::widget_end_container();
  gadra::widget_set_focus(s.canvas);
  s.pixels = pixels;
  s.width = w;
  s.height = h;
  gadra::wpaint_repaint_all();
  if (!gadra::bridge_bind_app_pixels(pixels, w, h)) {
    base::sys_print_str("tarnapp: tarn refused the canvas (bind)\n");
    return false;
  }
  s.bound = 1;
  say_canvas(w, h);
  return true;
}

bool frame_resize() {
  frame_state& s = module.state;
  const uint64_t w = gadra::win_width(s.window);
  const uint64_t h = gadra::win_height(s.window);
  if (w == s.width && h == s.height &&
      (!gadra::win_own_buffer(s.window) || gadra::win_os_uses_buffer(s.window))) {
    return false;
  }
  if (w < FRAME_MIN_W || h < FRAME_MIN_H) return false;
  // Unbound after a refusal, the frame keeps the buffering it had.
  const bool double_buffered = s.front || (!s.bound && module.held.double_buffered);
  return double_buffered ? resize_double(w, h) : resize_single(w, h);
}

uint64_t frame_width() { return module.state.width; }
uint64_t frame_height() { return module.state.height; }
uint64_t frame_window() { return module.state.window; }
bool frame_owns_window() { return module.state.own_window != 0; }
bool frame_main_open() { return gadra::wloop_main_open(); }
uint64_t frame_canvas_widget() { return module.state.canvas; }
scenepaint_ctx* frame_painter() { return gadra::bridge_app_context(); }
theme::scenetheme* frame_theme() { return gadra::bridge_theme(); }
uint64_t frame_clock_ms() { return gadra::wconf_clock_ms(); }

void frame_save_state(frame_state* out) { *out = module.state; }

bool frame_load_state(const frame_state* in) {
  module.state = *in;
  if (!in->bound) return false;
  return gadra::bridge_bind_app_pixels(in->pixels, in->width, in->height);
}

void frame_event_clear(form_event* ev) { *ev = form_event{}; }

bool frame_next_event(form_event* ev) {
  ev->kind = FORM_EVENT_NONE;
  const uint64_t canvas = module.state.canvas;
  if (gadra::wevent_count_for(canvas) == 0) {
    gadra::wloop_allow_sleep();
    const uint64_t activated = gadra::wloop_turn();
    if (!gadra::widget_is_none(activated) && gadra::wevent_last_code() == gadra::WCODE_DROP) {
      // The canvas fills the window from 0, 0: window coordinates are canvas coordinates.
      ev->kind = FORM_EVENT_DROP;
      ev->x = gadra::wevent_drop_x();
      ev->y = gadra::wevent_drop_y();
      ev->flags = 0;
      return true;
    }
  }
  gadra::canvas_event& e = module.last_event;
  if (!gadra::wevent_take_for(canvas, &e)) return false;
  if (e.type == gadra::CANVAS_KEY) {
    ev->kind = FORM_EVENT_KEY;
    ev->key = e.value;
    return true;
  }
  const base::win_pair at = base::win_pair_unpack(e.value);
  ev->x = at.hi;
  ev->y = at.lo;
  ev->flags = e.flags;
  switch (e.type) {
    case gadra::CANVAS_PRESS: ev->kind = FORM_EVENT_PRESS; break;
    case gadra::CANVAS_RELEASE: ev->kind = FORM_EVENT_RELEASE; break;
    case gadra::CANVAS_WHEEL_V:
    case gadra::CANVAS_WHEEL_H:
      ev->kind = e.type == gadra::CANVAS_WHEEL_V ? FORM_EVENT_WHEEL_V : FORM_EVENT_WHEEL_H;
      ev->flags = static_cast<uint64_t>(int64_t{static_cast<int16_t>(e.flags & 0xFFFF)});
      break;
    default: ev->kind = FORM_EVENT_MOVE; break;
  }
  return true;
}

void frame_forget_for_tests() { module = initial_module(); }

}  // namespace tarn
