// The key decoder's five states and its two code tables.
#include "gadra/keys.h"

namespace gadra {
namespace {

enum decoder_state : uint8_t { GROUND, AFTER_ESC, AFTER_CSI, FIRST_NUMBER, SECOND_NUMBER };

// Both numbers stop growing here: a long run of digits would otherwise wrap the word and could
// land on a real key. Every number the tables know is below 81, so a saturated one means no key.
constexpr uint64_t NUMBER_MAX = 65535;

// m = 1 + Shift + 2 Alt + 4 Ctrl, so every m above this one holds Ctrl.
constexpr uint64_t MOD_CTRL_ABOVE = 4;
// Alt alone, Shift alone and Ctrl alone: the modifiers some sequences make keys of their own with.
constexpr uint64_t MOD_ALT = 3;
constexpr uint64_t MOD_SHIFT = 2;
constexpr uint64_t MOD_CTRL = 5;

struct decoder {
  decoder_state state;
  uint64_t p1, p2;
  uint64_t modifier;
};

decoder s{};

bool is_digit(uint64_t b) { return b >= '0' && b <= '9'; }

uint64_t add_digit(uint64_t number, uint64_t digit) {
  const uint64_t next = number * 10 + (digit - '0');
  return next > NUMBER_MAX ? NUMBER_MAX : next;
}

// Ends a sequence on its final byte.
uint64_t finish(uint64_t code) {
  s.state = GROUND;
  return code;
}

uint64_t ground(uint64_t b) {
  switch (b) {
    case 27:
      s.state = AFTER_ESC;
      return KEY_NONE;
    // Ctrl-N reads as up, as it always has here, and leaves the last key's modifier in place.
    case 14:
      return KEY_UP;
    case 10:
      s.modifier = 0;
      return KEY_ENTER;
    default:
      s.modifier = 0;
      return b;
  }
}

uint64_t after_esc(uint64_t b) {
  if (b == '[') {
    s.state = AFTER_CSI;
    return KEY_NONE;
  }
  // A second Escape waits in its turn. Any other byte is lost behind the Escape: the host never
  // sends one after a lone Escape in the same batch, so there is no Alt-letter to recover.
  if (b != 27) s.state = GROUND;
  return KEY_ESCAPE;
}

}  // namespace

uint64_t wevent_csi_letter(uint64_t byte) {
  switch (byte) {
    case 'A':
      return KEY_UP;
    case 'B':
      return KEY_DOWN;
    case 'C':
      return KEY_RIGHT;
    case 'D':
      return KEY_LEFT;
    case 'F':
      return KEY_END;
    case 'H':
      return KEY_HOME;
    case 'Z':
      return KEY_SHIFT_TAB;
    default:
      return KEY_NONE;
  }
}

uint64_t wevent_csi_tilde(uint64_t n, uint64_t m) {
  if (n >= 11 && n <= 15) return n + (KEY_F1 - 11);
  if (n >= 17 && n <= 21) {
    if (n == 20 && m == MOD_ALT) return KEY_ALT_F9;
    if (n == 21 && m == MOD_ALT) return KEY_ALT_F10;
    return n + (KEY_F6 - 17);
  }
  if (m == MOD_ALT) {
    if (n == 22) return KEY_CSI_22_ALT;
    if (n == 80) return KEY_CSI_80_ALT;
    if (n == 27) return KEY_CSI_27_ALT;
  }
  if (m == MOD_CTRL) {
    if (n == 30) return KEY_CSI_30_CTRL;
    if (n == 31) return KEY_CSI_31_CTRL;
  }
  switch (n) {
    case 1:
      return KEY_HOME;
    case 3:
      return m == MOD_SHIFT ? KEY_SHIFT_DELETE : KEY_DELETE;
    case 4:
      return KEY_END;
    case 5:
      return KEY_PAGE_UP;
    case 6:
      return KEY_PAGE_DOWN;
    default:
      return KEY_NONE;
  }
}

uint64_t wevent_decode_key(uint64_t b) {
  // Typed text is most of the stream: above every byte with a rule of its own.
  if (s.state == GROUND && b > 27) [[likely]] {
    s.modifier = 0;
    return b;
  }
  switch (s.state) {
    case GROUND:
      return ground(b);
    case AFTER_ESC:
      return after_esc(b);
    case AFTER_CSI:
      if (is_digit(b)) {
        s.p1 = b - '0';
        s.p2 = 0;
        s.state = FIRST_NUMBER;
        return KEY_NONE;
      }
      s.modifier = 0;
      return finish(wevent_csi_letter(b));
    case FIRST_NUMBER:
      if (is_digit(b)) {
        s.p1 = add_digit(s.p1, b);
        return KEY_NONE;
      }
      if (b == ';') {
        s.state = SECOND_NUMBER;
        return KEY_NONE;
      }
      // ESC [ n ~ names no modifier, so the last key's stays: the host always sends ";m" with
      // these keys, so only a foreign sender sees the difference.
      if (b == '~') return finish(wevent_csi_tilde(s.p1, 0));
      s.modifier = 0;
      return finish(wevent_csi_letter(b));
    case SECOND_NUMBER:
      if (is_digit(b)) {
        s.p2 = add_digit(s.p2, b);
        return KEY_NONE;
      }
      s.modifier = s.p2;
      return finish(b == '~' ? wevent_csi_tilde(s.p1, s.p2) : wevent_csi_letter(b));
  }
  return KEY_NONE;
}

bool wevent_key_shift() {
  return s.modifier == 2 || s.modifier == 4 || s.modifier == 6 || s.modifier == 8;
}

bool wevent_key_ctrl() { return s.modifier > MOD_CTRL_ABOVE; }

void wevent_key_byte(uint64_t window, uint64_t byte) {
  const uint64_t code = wevent_decode_key(byte);
  if (code != KEY_NONE) wevent_dispatch_key(window, code);
}

uint64_t wevent_end_batch() {
  if (s.state != AFTER_ESC) return KEY_NONE;
  s.state = GROUND;
  return KEY_ESCAPE;
}

void wevent_flush_esc(uint64_t window) {
  if (wevent_end_batch() != KEY_NONE) wevent_dispatch_key(window, KEY_ESCAPE);
}

void keys_forget_for_tests() { s = decoder{}; }

}  // namespace gadra
