// SDL2, opened only when a run asks for the desktop window. Linking it into every program would
// make each one map SDL and the fifty-odd libraries under it (X11, Wayland, sound, D-Bus) at
// every start, headless runs and tests too, which costs several times what the host itself needs
// to start. The header's types and constants are used as they are; the functions are reached
// through this table.
#pragma once

#include <SDL.h>

namespace host {

struct sdl_library {
  decltype(&SDL_Init) Init;
  decltype(&SDL_Quit) Quit;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_free) free;
  decltype(&SDL_CreateWindow) CreateWindow;
  decltype(&SDL_DestroyWindow) DestroyWindow;
  decltype(&SDL_SetWindowSize) SetWindowSize;
  decltype(&SDL_HideWindow) HideWindow;
  decltype(&SDL_GetWindowSurface) GetWindowSurface;
  decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
  decltype(&SDL_FillRect) FillRect;
  decltype(&SDL_ConvertPixels) ConvertPixels;
  decltype(&SDL_CreateSystemCursor) CreateSystemCursor;
  decltype(&SDL_FreeCursor) FreeCursor;
  decltype(&SDL_SetCursor) SetCursor;
  decltype(&SDL_StartTextInput) StartTextInput;
  decltype(&SDL_GetModState) GetModState;
  decltype(&SDL_PumpEvents) PumpEvents;
  decltype(&SDL_PollEvent) PollEvent;
  decltype(&SDL_GetClipboardText) GetClipboardText;
  decltype(&SDL_SetClipboardText) SetClipboardText;
};

// The library with every function found, opened at the first call; null, with the reason in the
// host log, when it or one of its functions cannot be had.
const sdl_library* sdl_library_open();

}  // namespace host
