/*
 * Loads SDL2 at run time and fills one shared table of function pointers by symbol name. The first
 * call of the accessor does the loading, and its outcome is kept for the rest of the process:
 * later calls return the same table, or null again without a second attempt. The table is handed
 * out only when every lookup succeeded, so callers need not test single entries.
 */
#include "host/window/sdl_library.h"

#include <dlfcn.h>

#include "host/log.h"

namespace host {
namespace {

// The run-time name Debian's libsdl2-2.0-0 installs.
constexpr const char* SDL_SONAME = "libSDL2-2.0.so.0";

// F is deduced from the slot, so the cast follows the header's declaration; the compiler cannot
// check that the name string matches it.
template <typename F>
bool find(void* handle, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  if (slot == nullptr) log("window front end: %s has no %s", SDL_SONAME, name);
  return slot != nullptr;
}

bool load(sdl_library& s) {
  // RTLD_NOW makes an unresolved function symbol fail here instead of at its first call later.
  void* handle = dlopen(SDL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    log("window front end: cannot open %s: %s", SDL_SONAME, dlerror());
    return false;
  }
  // Every lookup is tried, so that the log names each one missing.
  bool ok = true;
  // &= evaluates its right side even after a miss, where && would stop.
  ok &= find(handle, "SDL_Init", s.Init);
  ok &= find(handle, "SDL_Quit", s.Quit);
  ok &= find(handle, "SDL_GetError", s.GetError);
  ok &= find(handle, "SDL_GetCurrentVideoDriver", s.GetCurrentVideoDriver);
  ok &= find(handle, "SDL_SetHint", s.SetHint);
  ok &= find(handle, "SDL_free", s.free);
  ok &= find(handle, "SDL_CreateWindow", s.CreateWindow);
  ok &= find(handle, "SDL_DestroyWindow", s.DestroyWindow);
  ok &= find(handle, "SDL_SetWindowSize", s.SetWindowSize);
  ok &= find(handle, "SDL_HideWindow", s.HideWindow);
  ok &= find(handle, "SDL_GetWindowSurface", s.GetWindowSurface);
  ok &= find(handle, "SDL_UpdateWindowSurfaceRects", s.UpdateWindowSurfaceRects);
  ok &= find(handle, "SDL_FillRect", s.FillRect);
  ok &= find(handle, "SDL_ConvertPixels", s.ConvertPixels);
  ok &= find(handle, "SDL_CreateSystemCursor", s.CreateSystemCursor);
  ok &= find(handle, "SDL_FreeCursor", s.FreeCursor);
  ok &= find(handle, "SDL_SetCursor", s.SetCursor);
  ok &= find(handle, "SDL_StartTextInput", s.StartTextInput);
  ok &= find(handle, "SDL_GetModState", s.GetModState);
  ok &= find(handle, "SDL_PumpEvents", s.PumpEvents);
  ok &= find(handle, "SDL_PollEvent", s.PollEvent);
  ok &= find(handle, "SDL_GetClipboardText", s.GetClipboardText);
  ok &= find(handle, "SDL_SetClipboardText", s.SetClipboardText);
  // The handle stays open for the run: SDL keeps threads and handlers of its own until exit.
  return ok;
}

}  // namespace

const sdl_library* sdl_library_open() {
  static sdl_library library;
  static const bool loaded = load(library);
  return loaded ? &library : nullptr;
}

}  // namespace host
