// The key decoder: the terminal-style byte stream the host sends a window, one byte per call,
// turned into the system's key codes, with the modifier of the last decoded key kept for the
// Shift and Ctrl queries. One decoder serves every window, so a sequence cut by the end of one
// window's batch is finished by the next bytes, whoever's they are; only a lone Escape is
// delivered at the end of a batch, by the flush.
//
// It loses what the host never sends: the byte after a lone Escape, and the modifier of a bare
// ESC "[" n "~" (the last key's stays). Byte 14, Ctrl-N, reads as up.
#pragma once

#include <cstdint>

namespace gadra {

// Key codes: 1..255 are bytes as typed (10 arrives as KEY_ENTER); 0 is no key yet.
enum key_code : uint64_t {
  KEY_NONE = 0,
  // The control bytes the widgets edit with.
  KEY_CTRL_A = 1,  // select all
  KEY_CTRL_C = 3,  // copy
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_CTRL_V = 22,  // paste
  KEY_CTRL_X = 24,  // cut
  KEY_CTRL_Y = 25,  // redo
  KEY_CTRL_Z = 26,  // undo
  KEY_ESCAPE = 27,
  KEY_SPACE = 32,
  KEY_DELETE_BACK = 127,
  KEY_UP = 257,
  KEY_DOWN = 258,
  KEY_LEFT = 259,
  KEY_RIGHT = 260,
  KEY_HOME = 261,
  KEY_END = 262,
  KEY_PAGE_UP = 263,
  KEY_PAGE_DOWN = 264,
  KEY_DELETE = 265,
  KEY_SHIFT_DELETE = 266,
  KEY_SHIFT_TAB = 267,
  KEY_F1 = 272,  // F1..F5 are 272..276
  KEY_F6 = 277,  // F6..F10 are 277..281
  KEY_ALT_F9 = 289,
  KEY_ALT_F10 = 290,
  // Keys of their own behind the Alt (3) or Ctrl (5) modifier, named by their sequence number.
  KEY_CSI_27_ALT = 288,
  KEY_CSI_22_ALT = 291,
  KEY_CSI_80_ALT = 292,
  KEY_CSI_30_CTRL = 304,
  KEY_CSI_31_CTRL = 305,
};

// The code the byte completes, or KEY_NONE while a sequence is under way.
uint64_t wevent_decode_key(uint64_t byte);
// The code of the final byte of an ESC "[" sequence; KEY_NONE for any byte but A B C D F H Z.
uint64_t wevent_csi_letter(uint64_t byte);
// The code of ESC "[" n "~" (m = 0) or ESC "[" n ";" m "~"; KEY_NONE when the pair means nothing.
uint64_t wevent_csi_tilde(uint64_t n, uint64_t m);
// The last key's modifier m = 1 + Shift + 2 Alt + 4 Ctrl (0 = none); Alt is not reported.
bool wevent_key_shift();
bool wevent_key_ctrl();

// Decodes the byte and hands a completed key to the window.
void wevent_key_byte(uint64_t window, uint64_t byte);
// At the end of a window's batch: an Escape still waiting for its sequence is a key of its own.
// The first answers it (KEY_ESCAPE, else KEY_NONE) with the decoder back at ground; the second
// hands it to the window.
uint64_t wevent_end_batch();
void wevent_flush_esc(uint64_t window);
// Where every decoded key goes.
void wevent_dispatch_key(uint64_t window, uint64_t code);

// Tests only: ground state, no modifier.
void keys_forget_for_tests();

}  // namespace gadra
