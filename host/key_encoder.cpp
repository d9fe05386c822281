// The key encoder: one table row per named key, saying how its bytes are formed.
#include "host/key_encoder.h"

#include <cstring>

namespace host {
namespace {

enum key_form : uint8_t {
  FORM_CHAR,     // a printable character (KEY_CHAR)
  FORM_CONTROL,  // one control byte; Shift-Tab is the only modified one
  FORM_SPACE,    // 32, never modified
  FORM_LETTER,   // ESC [ letter, or ESC [ 1 ; m letter
  FORM_TILDE,    // ESC [ n ; m ~
  FORM_REFUSED,  // a key the decoder has no code for
};

struct key_row {
  key_id id;
  const char* name;
  key_form form;
  uint8_t code;  // the byte, the final letter or the tilde number
};

constexpr key_row KEYS[] = {
    {KEY_CHAR, nullptr, FORM_CHAR, 0},
    {KEY_ENTER, "enter", FORM_CONTROL, 13},
    {KEY_TAB, "tab", FORM_CONTROL, 9},
    {KEY_BACKSPACE, "backspace", FORM_CONTROL, 127},
    {KEY_ESCAPE, "escape", FORM_CONTROL, 27},
    {KEY_SPACE, "space", FORM_SPACE, ' '},
    {KEY_UP, "up", FORM_LETTER, 'A'},
    {KEY_DOWN, "down", FORM_LETTER, 'B'},
    {KEY_LEFT, "left", FORM_LETTER, 'D'},
    {KEY_RIGHT, "right", FORM_LETTER, 'C'},
    {KEY_HOME, "home", FORM_LETTER, 'H'},
    {KEY_END, "end", FORM_LETTER, 'F'},
    {KEY_PAGE_UP, "pageup", FORM_TILDE, 5},
    {KEY_PAGE_DOWN, "pagedown", FORM_TILDE, 6},
    {KEY_DELETE, "delete", FORM_TILDE, 3},
    {KEY_INSERT, "insert", FORM_REFUSED, 0},
    {KEY_F1, "f1", FORM_TILDE, 11},
    {static_cast<key_id>(KEY_F1 + 1), "f2", FORM_TILDE, 12},
    {static_cast<key_id>(KEY_F1 + 2), "f3", FORM_TILDE, 13},
    {static_cast<key_id>(KEY_F1 + 3), "f4", FORM_TILDE, 14},
    {static_cast<key_id>(KEY_F1 + 4), "f5", FORM_TILDE, 15},
    // 16 is skipped, as terminals skip it.
    {static_cast<key_id>(KEY_F1 + 5), "f6", FORM_TILDE, 17},
    {static_cast<key_id>(KEY_F1 + 6), "f7", FORM_TILDE, 18},
    {static_cast<key_id>(KEY_F1 + 7), "f8", FORM_TILDE, 19},
    {static_cast<key_id>(KEY_F1 + 8), "f9", FORM_TILDE, 20},
    {static_cast<key_id>(KEY_F1 + 9), "f10", FORM_TILDE, 21},
    {static_cast<key_id>(KEY_F1 + 10), "f11", FORM_REFUSED, 0},
    {KEY_F12, "f12", FORM_REFUSED, 0},
};
static_assert(sizeof KEYS / sizeof KEYS[0] == KEY_LAST + 1);

constexpr bool rows_in_order() {
  for (uint64_t i = 0; i <= KEY_LAST; i++) {
    if (KEYS[i].id != i) return false;
  }
  return true;
}
static_assert(rows_in_order(), "KEYS is indexed by key_id");

struct modifier_name {
  key_modifier bit;
  const char* prefix;
};
// In the order key_text writes them.
constexpr modifier_name MODIFIERS[] = {
    {KEY_MOD_SHIFT, "shift+"}, {KEY_MOD_ALT, "alt+"}, {KEY_MOD_CTRL, "ctrl+"}};

constexpr uint8_t ESC = 27;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The sequence ESC [ then the digits of each non-zero number (separated by ";") and the final.
uint64_t csi(uint8_t* out, uint64_t first, uint64_t m, uint8_t final) {
  uint64_t n = 0;
  out[n++] = ESC;
  out[n++] = '[';
  const uint64_t numbers[] = {first, m};
  for (uint64_t i = 0; i < 2 && numbers[i] != 0; i++) {
    if (i > 0) out[n++] = ';';
    if (numbers[i] >= 10) out[n++] = static_cast<uint8_t>('0' + numbers[i] / 10);
    out[n++] = static_cast<uint8_t>('0' + numbers[i] % 10);
  }
  out[n++] = final;
  return n;
}

uint64_t encode_char(char ch, uint64_t mods, uint8_t* out) {
  if (ch < ' ' || ch > '~' || (mods & KEY_MOD_ALT)) return 0;
  if (ch == ' ' || !is_letter(ch)) {
    if (mods != 0) return 0;
    out[0] = static_cast<uint8_t>(ch);
  } else if (mods & KEY_MOD_CTRL) {
    out[0] = static_cast<uint8_t>(ch & 0x1F);
  } else {
    out[0] = static_cast<uint8_t>((mods & KEY_MOD_SHIFT) && ch >= 'a' ? ch - 'a' + 'A' : ch);
  }
  return 1;
}

}  // namespace

uint64_t key_encode(key_stroke key, uint8_t out[INPUT_KEY_MAX_BYTES]) {
  if (key.id > KEY_LAST || (key.modifiers & ~KEY_MOD_ALL) != 0) return 0;
  const key_row& row = KEYS[key.id];
  const uint64_t m = 1 + key.modifiers;
  switch (row.form) {
    case FORM_CHAR: return encode_char(key.ch, key.modifiers, out);
    case FORM_SPACE: return encode_char(' ', key.modifiers, out);
    case FORM_CONTROL:
      if (key.modifiers == 0) {
        out[0] = row.code;
        return 1;
      }
      return key.id == KEY_TAB && key.modifiers == KEY_MOD_SHIFT ? csi(out, 0, 0, 'Z') : 0;
    case FORM_LETTER: return key.modifiers == 0 ? csi(out, 0, 0, row.code) : csi(out, 1, m, row.code);
    case FORM_TILDE: return csi(out, row.code, m, '~');
    case FORM_REFUSED: return 0;
  }
  return 0;
}

bool key_parse(const char* text, key_stroke* out) {
  key_stroke key;
  // A modifier counts only with something after its "+": "ctrl++" is Ctrl and "+".
  for (bool more = true; more;) {
    more = false;
    for (const modifier_name& m : MODIFIERS) {
      const size_t n = strlen(m.prefix);
      if (strncmp(text, m.prefix, n) == 0 && text[n] != 0) {
        key.modifiers |= m.bit;
        text += n;
        more = true;
      }
    }
  }
  if (text[0] > ' ' && text[0] <= '~' && text[1] == 0) {
    key.ch = text[0];
    *out = key;
    return true;
  }
  for (const key_row& row : KEYS) {
    if (row.name && strcmp(row.name, text) == 0) {
      key.id = row.id;
      *out = key;
      return true;
    }
  }
  return false;
}

std::string key_text(key_stroke key) {
  std::string s;
  for (const modifier_name& m : MODIFIERS) {
    if (key.modifiers & m.bit) s += m.prefix;
  }
  if (key.id == KEY_CHAR) {
    s += key.ch == ' ' ? std::string("space") : std::string(1, key.ch);
  } else if (key.id <= KEY_LAST) {
    s += KEYS[key.id].name;
  }
  return s;
}

}  // namespace host
