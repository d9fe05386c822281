// The desktop's keys as the host reads them: a desktop key code with the modifiers held becomes a
// key for the one encoder (key_encoder.h), the power key, the start square, or nothing. A pure
// function of its two arguments, so that the encoder's fuzz target drives it too.
//
// Printable keys give nothing here unless Ctrl is held with a letter: their characters come as
// the desktop's text input, which knows the keyboard layout, dead keys and input methods. Space
// is one of them. Every other modifier combination is passed on as held, and the encoder refuses
// what has no bytes (the caller then drops the key).
#pragma once

#include <cstdint>

#include "host/key_encoder.h"

namespace host {

enum desktop_key_kind : uint8_t {
  DESKTOP_KEY_NONE,     // not a key of the host's (or its text comes as text input)
  DESKTOP_KEY_ENCODED,  // `stroke` goes to the encoder
  DESKTOP_KEY_POWER,    // F12 and the Power key: one press of the power key
  DESKTOP_KEY_START,    // Super: the start square
};

struct desktop_key {
  desktop_key_kind kind = DESKTOP_KEY_NONE;
  key_stroke stroke;
};

// code: SDL's key code (SDL_Keycode), modifiers: SDL's modifier bits (SDL_Keymod).
desktop_key desktop_key_map(int32_t code, uint16_t modifiers);

// SDL's modifier bits as the encoder's (Shift, Alt, Ctrl; the rest dropped).
uint64_t desktop_key_modifiers(uint16_t modifiers);

}  // namespace host
