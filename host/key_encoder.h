// The host's one key encoder: a key with Shift, Alt and Ctrl becomes the bytes a program's key
// decoder reads, terminal style. Both front ends use it (the script's `key`, and the desktop
// front end, which maps its keys to these), so that a key means the same bytes whichever of them
// sent it.
//
// m = 1 + Shift + 2 Alt + 4 Ctrl:
//   a printable character   itself; Shift gives a letter's capital; Ctrl-a..z 1..26 (Shift too)
//   Enter Tab Backspace Space   13 9 127 32; Shift-Tab ESC [ Z
//   Escape                  27 (the host ends its batch there: the decoder then reads it alone)
//   up down right left Home End   ESC [ A B C D H F; modified ESC [ 1 ; m and the letter
//   Page up, Page down, Delete    ESC [ 5 6 3 ; m ~
//   F1-F5, F6-F10           ESC [ 11..15 ; m ~, ESC [ 17..21 ; m ~
// Refused (no bytes): F11, F12, Insert; Alt with a printable key (Space too); Ctrl or Shift with
// a printable non-letter (Ctrl-Space too); any other modifier on Enter, Tab, Backspace, Escape.
//
// Every tilde key carries ";m", 1 when unmodified, because the decoder keeps the last key's
// modifier after a bare "n ~". No key sends ESC and a byte in one batch (there is no Alt prefix):
// the decoder drops the byte after a lone ESC.
#pragma once

#include <cstdint>
#include <string>

#include "host/input.h"

namespace host {

enum key_id : uint64_t {
  KEY_CHAR,  // a printable ASCII character, given in key_stroke::ch
  KEY_ENTER,
  KEY_TAB,
  KEY_BACKSPACE,
  KEY_ESCAPE,
  KEY_SPACE,
  KEY_UP,
  KEY_DOWN,
  KEY_LEFT,
  KEY_RIGHT,
  KEY_HOME,
  KEY_END,
  KEY_PAGE_UP,
  KEY_PAGE_DOWN,
  KEY_DELETE,
  KEY_INSERT,
  KEY_F1,  // F1..F12 in order
  KEY_F12 = KEY_F1 + 11,
  KEY_LAST = KEY_F12,
};

// The modifier bits, m - 1 of the sequences.
enum key_modifier : uint64_t { KEY_MOD_SHIFT = 1, KEY_MOD_ALT = 2, KEY_MOD_CTRL = 4 };
constexpr uint64_t KEY_MOD_ALL = KEY_MOD_SHIFT | KEY_MOD_ALT | KEY_MOD_CTRL;

struct key_stroke {
  key_id id = KEY_CHAR;
  char ch = 0;  // KEY_CHAR only: 0x21..0x7E (a space is KEY_SPACE)
  uint64_t modifiers = 0;
};

// The bytes of the key into out; 0 when the key is refused.
uint64_t key_encode(key_stroke key, uint8_t out[INPUT_KEY_MAX_BYTES]);

// The script's spelling: [MOD+...]NAME with MOD shift, ctrl or alt, NAME a key name (enter tab
// backspace escape space up down left right home end pageup pagedown delete insert f1..f12) or a
// printable ASCII character. False for anything else; a refused key still parses.
bool key_parse(const char* text, key_stroke* out);
// The spelling key_parse reads back to the same stroke.
std::string key_text(key_stroke key);

}  // namespace host
