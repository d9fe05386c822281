// The window front end: one SDL window whose own surface shows the screen 1:1, and the
// desktop's events turned into the host's input.
//
// The front end wraps the host entry to read the desktop at every 2103, and hooks the clock to
// read it in sleeps and yields; both come down to serve(). A redraw is due when what the picture
// is made of changed (see picture_inputs) and the last one is at least 16 ms old; a present
// checks at once. The front end keeps the screen it last showed: when only presents happened
// since, just their rectangles are composed and sent to the desktop; anything else redraws all.
#include "host/window/front_window.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "host/clipboard.h"
#include "host/clock.h"
#include "host/compositor.h"
#include "host/display.h"
#include "host/input.h"
#include "host/key_encoder.h"
#include "host/log.h"
#include "host/power.h"
#include "host/window/desktop_keys.h"
#include "host/window/sdl_library.h"
#include "host/window_stack.h"
#include "host/windows.h"

namespace host {
namespace {

// Opened with the desktop window; null before, and when SDL2 cannot be had.
const sdl_library* sdl = nullptr;

// The desktop shows 60 frames a second at most; a program that paints faster is not slowed
// down by the upload of every frame.
constexpr uint64_t REDRAW_INTERVAL_NS = 16'000'000;
// After the desktop window is closed the program has this long to take its close events and end
// by itself; then the host ends the run, as a desktop ends a program that ignores its close.
constexpr uint64_t CLOSE_GRACE_NS = 2'000'000'000;
constexpr int PIXEL_BYTES = 4;
const char* const WINDOW_TITLE = "startmenu host";

struct cursor_row {
  uint64_t shape;
  SDL_SystemCursor cursor;
};
constexpr cursor_row CURSORS[] = {
    {base::POINTER_ARROW, SDL_SYSTEM_CURSOR_ARROW},
    {base::POINTER_TEXT, SDL_SYSTEM_CURSOR_IBEAM},
    {base::POINTER_HAND, SDL_SYSTEM_CURSOR_HAND},
    {base::POINTER_COLUMN, SDL_SYSTEM_CURSOR_SIZEWE},
};
constexpr uint64_t CURSOR_COUNT = std::size(CURSORS);
static_assert(CURSOR_COUNT == base::POINTER_COLUMN + 1, "a cursor for every pointer shape");

constexpr bool cursors_in_order() {
  for (uint64_t i = 0; i < CURSOR_COUNT; i++) {
    if (CURSORS[i].shape != i) return false;
  }
  return true;
}
static_assert(cursors_in_order(), "CURSORS is indexed by the pointer shape");

struct front_state {
  // The desktop's side.
  SDL_Window* window = nullptr;
  SDL_Cursor* cursors[CURSOR_COUNT] = {};
  uint64_t shape_shown = CURSOR_COUNT;  // none yet
  // The window's size as last asked for or reported, to tell a screen change made by the
  // program's side (a script's `screen`) from one the desktop made.
  uint64_t window_width = 0, window_height = 0;
  // What the desktop shows: the screen as composed, what it was made of (empty: unknown, draw
  // it all) and the window surface it went to.
  std::vector<uint32_t> screen;
  std::vector<uint64_t> drawn_inputs;
  SDL_Surface* drawn_surface = nullptr;
  int drawn_surface_width = 0, drawn_surface_height = 0;
  uint64_t drawn_ns = 0;
  // The input as the desktop last reported it: the pointer for the wheel, which carries no
  // position, and the modifiers at the latest key event read (the desktop's own state may
  // already be ahead of the events still to read).
  int64_t pointer_x = 0, pointer_y = 0;
  uint16_t modifiers = 0;
  // After the desktop window closed.
  bool closed = false;
  uint64_t close_deadline_ns = 0;
  // serve() is running: input it routes must not read the desktop again.
  bool serving = false;
  // What the front end took over, to give back.
  base::host_entry_fn inner = nullptr;
  bool clock_was_virtual = false;
};

front_state front;

// --- Drawing ------------------------------------------------------------------------------

// What the picture is made of: the screen, and each drawn window's place, size and count of
// presented rectangles. A window's pixels change only by a presented rectangle (2141, 1800) or a
// resize, so an equal list means an equal picture, without composing it to find out.
constexpr uint64_t SCREEN_INPUTS = 3;
constexpr uint64_t WINDOW_INPUTS = 6;
constexpr uint64_t WINDOW_INPUT_NUMBER = 0;
constexpr uint64_t WINDOW_INPUT_PRESENTED = 5;

std::vector<uint64_t> picture_inputs() {
  std::vector<uint64_t> v{display_width(), display_height(), display_scale()};
  for (const uint64_t number : stack_drawing_order()) {
    const host_window* w = window_by_number(number);
    if (!w || !w->open || w->hidden) continue;
    v.insert(v.end(), {number, static_cast<uint64_t>(w->x), static_cast<uint64_t>(w->y), w->width,
                       w->height, w->presented_count});
  }
  return v;
}

// Where `from` and `to` differ only by presents, the screen rectangles those presents changed:
// each one still in the window's ring, or the whole window when more came than the ring keeps.
// False when anything else changed (the screen, a window's place, size, order or showing), which
// redraws the whole screen.
bool presented_since(const std::vector<uint64_t>& from, const std::vector<uint64_t>& to,
                     std::vector<host_rect>& out) {
  if (from.size() != to.size()) return false;
  for (uint64_t i = 0; i < to.size(); i++) {
    const bool count = i >= SCREEN_INPUTS &&
                       (i - SCREEN_INPUTS) % WINDOW_INPUTS == WINDOW_INPUT_PRESENTED;
    if (!count && from[i] != to[i]) return false;
  }
  for (uint64_t at = SCREEN_INPUTS; at < to.size(); at += WINDOW_INPUTS) {
    const uint64_t fresh = to[at + WINDOW_INPUT_PRESENTED] - from[at + WINDOW_INPUT_PRESENTED];
    if (fresh == 0) continue;
    const host_window& w = *window_by_number(to[at + WINDOW_INPUT_NUMBER]);
    const auto on_screen = [&](const host_rect& r) {
      // A window left or above the screen's edge: the compositor cuts what falls off.
      const int64_t x = w.x + static_cast<int64_t>(r.x);
      const int64_t y = w.y + static_cast<int64_t>(r.y);
      const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
      const int64_t x1 = x + static_cast<int64_t>(r.w), y1 = y + static_cast<int64_t>(r.h);
      if (x1 > x0 && y1 > y0) {
        out.push_back({static_cast<uint64_t>(x0), static_cast<uint64_t>(y0),
                       static_cast<uint64_t>(x1 - x0), static_cast<uint64_t>(y1 - y0)});
      }
    };
    if (fresh > WINDOW_PRESENTED_KEPT) {
      on_screen({0, 0, w.width, w.height});
      continue;
    }
    const std::vector<host_rect> kept = window_presented(w);
    for (uint64_t i = kept.size() - fresh; i < kept.size(); i++) on_screen(kept[i]);
  }
  return true;
}

// Copies rectangles of the composed screen to the window surface, in the surface's own pixel
// format, each cut to what both cover.
void copy_to_surface(SDL_Surface* surface, const std::vector<host_rect>& rects,
                     std::vector<SDL_Rect>& sent) {
  const int sw = static_cast<int>(display_width());
  const int sh = static_cast<int>(display_height());
  for (const host_rect& r : rects) {
    const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
    const int x1 = std::min({static_cast<int>(r.x + r.w), sw, surface->w});
    const int y1 = std::min({static_cast<int>(r.y + r.h), sh, surface->h});
    if (x1 <= x0 || y1 <= y0) continue;
    const uint32_t* src = &front.screen[r.y * static_cast<uint64_t>(sw) + r.x];
    auto* dst = static_cast<uint8_t*>(surface->pixels) + y0 * surface->pitch +
                x0 * surface->format->BytesPerPixel;
    // RGB888 is SDL's 0x00RRGGBB word: the compositor's pixels as they are.
    sdl->ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_RGB888, src, sw * PIXEL_BYTES,
                       surface->format->format, dst, surface->pitch);
    sent.push_back({x0, y0, x1 - x0, y1 - y0});
  }
}

// Composes what changed since the last redraw (all of it when that is not known) and sends just
// that to the desktop.
void redraw(const std::vector<uint64_t>& inputs) {
  SDL_Surface* surface = sdl->GetWindowSurface(front.window);
  if (!surface) {
    // The next redraw, at the next change, draws it all.
    front.drawn_surface = nullptr;
    log("window front end: no window surface: %s", sdl->GetError());
    return;
  }
  const uint64_t width = display_width();
  const uint64_t height = display_height();
  std::vector<host_rect> rects;
  const bool same_surface = surface == front.drawn_surface &&
                            surface->w == front.drawn_surface_width &&
                            surface->h == front.drawn_surface_height;
  if (!same_surface || front.screen.size() != width * height ||
      !presented_since(front.drawn_inputs, inputs, rects)) {
    rects.assign({{0, 0, width, height}});
    front.screen.resize(width * height);
    // A surface larger than the screen (the desktop's resize not yet taken) shows black round it.
    if (static_cast<uint64_t>(surface->w) > width || static_cast<uint64_t>(surface->h) > height) {
      sdl->FillRect(surface, nullptr, 0);
    }
  }
  for (const host_rect& r : rects) compositor_compose(front.screen, r);
  std::vector<SDL_Rect> sent;
  copy_to_surface(surface, rects, sent);
  const int sent_count = static_cast<int>(sent.size());
  if (sent_count > 0 && sdl->UpdateWindowSurfaceRects(front.window, sent.data(), sent_count) != 0) {
    log("window front end: the desktop refused the frame: %s", sdl->GetError());
  }
  front.drawn_surface = surface;
  front.drawn_surface_width = surface->w;
  front.drawn_surface_height = surface->h;
}

void redraw_if_due() {
  const uint64_t now = clock_monotonic_ns();
  if (front.closed || now - front.drawn_ns < REDRAW_INTERVAL_NS) return;
  std::vector<uint64_t> inputs = picture_inputs();
  if (inputs == front.drawn_inputs) return;
  redraw(inputs);
  front.drawn_inputs = std::move(inputs);
  front.drawn_ns = now;
}

// A screen changed from the program's side (a script) resizes the desktop window to match.
void follow_screen() {
  const uint64_t width = display_width();
  const uint64_t height = display_height();
  if (front.closed || (width == front.window_width && height == front.window_height)) return;
  front.window_width = width;
  front.window_height = height;
  sdl->SetWindowSize(front.window, static_cast<int>(width), static_cast<int>(height));
}

void show_pointer_shape() {
  const uint64_t shape = display_pointer_shape();
  if (shape == front.shape_shown || shape >= CURSOR_COUNT) return;
  front.shape_shown = shape;
  if (front.cursors[shape]) sdl->SetCursor(front.cursors[shape]);
}

// --- The desktop's events -----------------------------------------------------------------

// Ctrl and the left Alt make a printable key a command, not text: the encoder has refused it
// (or given its control byte) already. The right Alt is left alone: many layouts type with it.
bool is_command_held() { return (front.modifiers & (KMOD_CTRL | KMOD_LALT)) != 0; }

uint64_t pointer_modifiers() {
  uint64_t m = 0;
  if (front.modifiers & KMOD_SHIFT) m |= INPUT_SHIFT;
  if (front.modifiers & KMOD_CTRL) m |= INPUT_CTRL;
  return m;
}

void key_down(const SDL_KeyboardEvent& e) {
  const desktop_key key = desktop_key_map(e.keysym.sym, e.keysym.mod);
  switch (key.kind) {
    case DESKTOP_KEY_ENCODED: {
      uint8_t bytes[INPUT_KEY_MAX_BYTES];
      // A refused key has no bytes and is dropped, as a terminal drops a key it cannot send.
      const uint64_t n = key_encode(key.stroke, bytes);
      if (n > 0) input_key(bytes, n);
      break;
    }
    case DESKTOP_KEY_POWER:
      if (!e.repeat) power_press();
      break;
    case DESKTOP_KEY_START:
      if (!e.repeat) input_start_square();
      break;
    case DESKTOP_KEY_NONE: break;
  }
}

void text_input(const char* text) {
  if (!is_command_held()) input_text(reinterpret_cast<const uint8_t*>(text), strlen(text));
}

uint64_t button_of(uint8_t sdl_button) {
  if (sdl_button == SDL_BUTTON_LEFT) return INPUT_PRIMARY;
  if (sdl_button == SDL_BUTTON_RIGHT) return INPUT_SECONDARY;
  return 0;  // the host has no middle or side buttons
}

void button(const SDL_MouseButtonEvent& e) {
  const uint64_t b = button_of(e.button);
  front.pointer_x = e.x;
  front.pointer_y = e.y;
  if (b == 0) return;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    input_press(e.x, e.y, b, pointer_modifiers());
  } else {
    input_release(e.x, e.y, b, pointer_modifiers());
  }
}

void wheel(const SDL_MouseWheelEvent& e) {
  // A flipped wheel ("natural scrolling") reports the finger's way; the host's notches are the
  // content's: up and right positive.
  const int64_t sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  if (e.y != 0) input_wheel(front.pointer_x, front.pointer_y, sign * e.y, false);
  if (e.x != 0) input_wheel(front.pointer_x, front.pointer_y, sign * e.x, true);
}

void desktop_resized(int width, int height) {
  const auto side = [](int v) {
    return static_cast<uint64_t>(std::clamp<int64_t>(v, 1, static_cast<int64_t>(MAX_SCREEN_SIDE)));
  };
  front.window_width = side(width);
  front.window_height = side(height);
  if (front.window_width == display_width() && front.window_height == display_height()) return;
  display_set_screen(front.window_width, front.window_height);
}

void desktop_closed() {
  if (front.closed) return;
  front.closed = true;
  front.close_deadline_ns = clock_monotonic_ns() + CLOSE_GRACE_NS;
  log("desktop window closed");
  for (uint64_t i = 0; i < MAX_WINDOWS; i++) {
    const host_window* w = window_row(i);
    if (w->handle != 0 && w->open) window_close(w->number);
  }
  sdl->HideWindow(front.window);
}

void window_event(const SDL_WindowEvent& e) {
  switch (e.event) {
    // A resized window has a new surface, whose pixels are not yet the screen's.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      front.drawn_inputs.clear();
      desktop_resized(e.data1, e.data2);
      break;
    case SDL_WINDOWEVENT_EXPOSED: front.drawn_inputs.clear(); break;
    case SDL_WINDOWEVENT_CLOSE: desktop_closed(); break;
    default: break;
  }
}

void desktop_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      front.modifiers = e.key.keysym.mod;
      key_down(e.key);
      break;
    case SDL_KEYUP: front.modifiers = e.key.keysym.mod; break;
    case SDL_TEXTINPUT: text_input(e.text.text); break;
    case SDL_MOUSEMOTION:
      front.pointer_x = e.motion.x;
      front.pointer_y = e.motion.y;
      input_move(e.motion.x, e.motion.y, pointer_modifiers());
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: button(e.button); break;
    case SDL_MOUSEWHEEL: wheel(e.wheel); break;
    case SDL_WINDOWEVENT: window_event(e.window); break;
    case SDL_QUIT: desktop_closed(); break;
    default: break;
  }
}

void end_run_after_close() {
  if (!front.closed || clock_monotonic_ns() < front.close_deadline_ns) return;
  log("the program still runs %llu s after the desktop window closed: the run ends",
      static_cast<unsigned long long>(CLOSE_GRACE_NS / 1'000'000'000));
  fflush(stdout);
  fflush(stderr);
  _exit(0);
}

void serve() {
  if (front.serving || !front.window) return;
  front.serving = true;
  SDL_Event e;
  while (sdl->PollEvent(&e)) desktop_event(e);
  follow_screen();
  show_pointer_shape();
  redraw_if_due();
  end_run_after_close();
  front.serving = false;
}

// A present is drawn as soon as the limit allows: after a quiet spell that is at once, not at the
// program's next event read or sleep, which an idle program may not make for a while.
int64_t front_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                    uint64_t a5) {
  if (nr == base::CALL_WIN_EVENT) serve();
  const int64_t result = front.inner(nr, a0, a1, a2, a3, a4, a5);
  if ((nr == base::CALL_WIN_UPDATE || nr == base::CALL_PRESENT_ROWS) && !front.serving) {
    redraw_if_due();
  }
  return result;
}

// --- The desktop's clipboard --------------------------------------------------------------

void put_desktop_text(clipboard_desktop*, const std::string& text) {
  if (sdl->SetClipboardText(text.c_str()) != 0) {
    log("window front end: the desktop clipboard refused the text: %s", sdl->GetError());
  }
  // SDL leaves the requests that take the desktop's clipboard unsent until it next reads the
  // desktop; reading now sends them, so that a desktop program that asks at once finds the text.
  sdl->PumpEvents();
}

std::string desktop_text(clipboard_desktop*) {
  char* text = sdl->GetClipboardText();
  std::string s = text ? text : "";
  sdl->free(text);
  return s;
}

// SDL keeps the desktop's side: the hook needs no state of its own.
clipboard_desktop desktop_clipboard = {put_desktop_text, desktop_text};

// Without a desktop it can reach (a stale DISPLAY, say) SDL falls back to a driver that shows
// nothing; a run asked for a window would then go on with no window a user could see or close.
const char* const HIDDEN_DRIVERS[] = {"offscreen", "dummy"};
const char* no_desktop_reason = nullptr;

bool on_a_desktop() {
  const char* driver = sdl->GetCurrentVideoDriver();
  for (const char* hidden : HIDDEN_DRIVERS) {
    if (driver && std::strcmp(driver, hidden) == 0) {
      no_desktop_reason = "no desktop display reached (SDL chose its offscreen or dummy driver)";
      return false;
    }
  }
  return true;
}

bool open_desktop() {
  // The host ends the run on its own terms; SDL turning SIGINT into a quit event would make
  // Ctrl-C in the terminal a close of the desktop window instead.
  sdl = sdl_library_open();
  if (sdl == nullptr) return false;
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The desktop's own framebuffer (shared memory on X11) takes just the rectangles sent; a
  // texture behind the window would upload and present the whole window at every frame.
  sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (sdl->Init(SDL_INIT_VIDEO) != 0) return false;
  if (!on_a_desktop()) return false;
  front.window_width = display_width();
  front.window_height = display_height();
  front.window = sdl->CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  static_cast<int>(front.window_width),
                                  static_cast<int>(front.window_height), SDL_WINDOW_RESIZABLE);
  if (!front.window) return false;
  for (const cursor_row& row : CURSORS) front.cursors[row.shape] = sdl->CreateSystemCursor(row.cursor);
  sdl->StartTextInput();
  front.modifiers = static_cast<uint16_t>(sdl->GetModState());
  return true;
}

}  // namespace

bool front_window_open() {
  if (!open_desktop()) {
    log("window front end: cannot open the desktop window: %s",
        no_desktop_reason ? no_desktop_reason : sdl ? sdl->GetError() : "no SDL2 library");
    front_window_close();
    return false;
  }
  front.clock_was_virtual = clock_is_virtual();
  clock_set_virtual(false);
  clock_set_real_time_hook(serve);
  clipboard_set_desktop(&desktop_clipboard);
  front.inner = base::sys_install_host_entry(front_entry);
  log("window front end: %llux%llu", static_cast<unsigned long long>(front.window_width),
      static_cast<unsigned long long>(front.window_height));
  serve();
  // The bare desktop shown at the open is no frame of the program's: its first frame, which
  // follows within milliseconds, is not held back by the limit.
  front.drawn_ns = 0;
  return true;
}

void front_window_close() {
  if (front.inner) base::sys_install_host_entry(front.inner);
  if (front.clock_was_virtual) clock_set_virtual(true);
  clock_set_real_time_hook(nullptr);
  clipboard_set_desktop(nullptr);
  if (sdl == nullptr) {
    front = front_state{};
    return;
  }
  for (SDL_Cursor* c : front.cursors) {
    if (c) sdl->FreeCursor(c);
  }
  if (front.window) sdl->DestroyWindow(front.window);
  sdl->Quit();
  front = front_state{};
}

}  // namespace host
