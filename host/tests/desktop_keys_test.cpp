// The desktop's keys: each SDL key code with its modifiers to the bytes the program gets (or
// none, when its text comes as text input or the encoder refuses it), the power key and the
// start square.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if SM_WINDOW_FRONT
#include <SDL_keycode.h>

#include "host/window/desktop_keys.h"
#endif

namespace {

#if SM_WINDOW_FRONT

using host::desktop_key;
using host::desktop_key_kind;
using enum host::desktop_key_kind;

// One key press and what must come of it. The kind is checked in every row, the bytes only when
// the mapping says the key goes to the encoder.
struct row {
  const char* what;
  SDL_Keycode code;
  // SDL's modifier mask, where the left and right keys are separate bits; the rows mix both sides.
  uint16_t modifiers;
  desktop_key_kind kind;
  // For the other kinds the empty string is only a filler, as nothing is encoded.
  std::string bytes;  // ENCODED: what the encoder makes of it ("" refused)
};

// Must stay above ROWS: both are built at run time in the order they stand here, and the rows
// append to this string. Being a std::string, it also lets them join with +.
const std::string CSI = "\x1b[";

// The modifier number in a sequence is 1 plus Shift 1, Alt 2 and Ctrl 4: Shift-right gives 2,
// Ctrl-Delete 5, Ctrl-Alt-Home 1 + 4 + 2 = 7. Without modifiers the arrows, Home and End leave the
// number out, while the sequences ending in ~ still carry a 1.
const row ROWS[] = {
    {"a letter is text", SDLK_a, KMOD_NONE, DESKTOP_KEY_NONE, ""},
    {"a capital is text", SDLK_a, KMOD_LSHIFT, DESKTOP_KEY_NONE, ""},
    {"a digit is text", SDLK_1, KMOD_NONE, DESKTOP_KEY_NONE, ""},
    {"space is text", SDLK_SPACE, KMOD_NONE, DESKTOP_KEY_NONE, ""},
    {"Ctrl-a", SDLK_a, KMOD_LCTRL, DESKTOP_KEY_ENCODED, "\x01"},
    {"Ctrl-Shift-z", SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, DESKTOP_KEY_ENCODED, "\x1a"},
    {"Ctrl-Alt-a is refused", SDLK_a, KMOD_LCTRL | KMOD_LALT, DESKTOP_KEY_ENCODED, ""},
    {"Ctrl with a digit is no key", SDLK_1, KMOD_LCTRL, DESKTOP_KEY_NONE, ""},
    {"Enter", SDLK_RETURN, KMOD_NONE, DESKTOP_KEY_ENCODED, "\r"},
    {"the keypad's Enter", SDLK_KP_ENTER, KMOD_NONE, DESKTOP_KEY_ENCODED, "\r"},
    {"Ctrl-Enter is refused", SDLK_RETURN, KMOD_LCTRL, DESKTOP_KEY_ENCODED, ""},
    {"Tab", SDLK_TAB, KMOD_NONE, DESKTOP_KEY_ENCODED, "\t"},
    {"Shift-Tab", SDLK_TAB, KMOD_RSHIFT, DESKTOP_KEY_ENCODED, CSI + "Z"},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, DESKTOP_KEY_ENCODED, "\x7f"},
    {"Escape", SDLK_ESCAPE, KMOD_NONE, DESKTOP_KEY_ENCODED, "\x1b"},
    {"up", SDLK_UP, KMOD_NONE, DESKTOP_KEY_ENCODED, CSI + "A"},
    {"Shift-right", SDLK_RIGHT, KMOD_LSHIFT, DESKTOP_KEY_ENCODED, CSI + "1;2C"},
    {"Ctrl-Alt-Home", SDLK_HOME, KMOD_LCTRL | KMOD_RALT, DESKTOP_KEY_ENCODED, CSI + "1;7H"},
    {"End", SDLK_END, KMOD_NONE, DESKTOP_KEY_ENCODED, CSI + "F"},
    {"down", SDLK_DOWN, KMOD_NONE, DESKTOP_KEY_ENCODED, CSI + "B"},
    {"left", SDLK_LEFT, KMOD_NONE, DESKTOP_KEY_ENCODED, CSI + "D"},
    {"Page up", SDLK_PAGEUP, KMOD_NONE, DESKTOP_KEY_ENCODED, CSI + "5;1~"},
    {"Page down", SDLK_PAGEDOWN, KMOD_NONE, DESKTOP_KEY_ENCODED, CSI + "6;1~"},
    {"Ctrl-Delete", SDLK_DELETE, KMOD_LCTRL, DESKTOP_KEY_ENCODED, CSI + "3;5~"},
    {"Insert is refused", SDLK_INSERT, KMOD_NONE, DESKTOP_KEY_ENCODED, ""},
    {"F1", SDLK_F1, KMOD_NONE, DESKTOP_KEY_ENCODED, CSI + "11;1~"},
    {"Shift-F10", SDLK_F10, KMOD_LSHIFT, DESKTOP_KEY_ENCODED, CSI + "21;2~"},
    {"F11 is refused", SDLK_F11, KMOD_NONE, DESKTOP_KEY_ENCODED, ""},
    {"F12 is the power key", SDLK_F12, KMOD_NONE, DESKTOP_KEY_POWER, ""},
    {"with Shift too", SDLK_F12, KMOD_LSHIFT, DESKTOP_KEY_POWER, ""},
    {"the Power key", SDLK_POWER, KMOD_NONE, DESKTOP_KEY_POWER, ""},
    {"the left Super key", SDLK_LGUI, KMOD_NONE, DESKTOP_KEY_START, ""},
    {"the right Super key", SDLK_RGUI, KMOD_LGUI, DESKTOP_KEY_START, ""},
    {"Super, Caps and Num Lock leave a key alone", SDLK_UP, KMOD_LGUI | KMOD_CAPS | KMOD_NUM,
     DESKTOP_KEY_ENCODED, CSI + "A"},
    {"a modifier alone", SDLK_LSHIFT, KMOD_LSHIFT, DESKTOP_KEY_NONE, ""},
    {"a key the host has not", SDLK_CAPSLOCK, KMOD_NONE, DESKTOP_KEY_NONE, ""},
    {"the keypad's digits are text", SDLK_KP_8, KMOD_NUM, DESKTOP_KEY_NONE, ""},
};

TEST(DesktopKeys, EachKeyGivesItsBytesOrItsDesktopMeaning) {
  for (const row& r : ROWS) {
    const desktop_key key = host::desktop_key_map(r.code, r.modifiers);
    EXPECT_EQ(key.kind, r.kind) << r.what;
    // Tests the kind returned, not the one expected, so a key wrongly sent to the encoder also has
    // its bytes compared.
    if (key.kind != DESKTOP_KEY_ENCODED) continue;
    uint8_t bytes[host::INPUT_KEY_MAX_BYTES];
    // A refused stroke must give length 0, which makes the empty string below. The buffer starts
    // uninitialised, so only the first n bytes may be read.
    const uint64_t n = host::key_encode(key.stroke, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), n), r.bytes) << r.what;
  }
}

// Checks the modifier mask by itself: either side or both give one encoder bit, and Super, Mode
// and the lock keys add nothing, even with all sixteen bits set.
TEST(DesktopKeys, ModifiersOfEitherSideCount) {
  struct mods_row {
    uint16_t sdl;
    uint64_t encoder;
  } rows[] = {
      {KMOD_NONE, 0},
      {KMOD_LSHIFT, host::KEY_MOD_SHIFT},
      {KMOD_RSHIFT, host::KEY_MOD_SHIFT},
      {KMOD_LALT, host::KEY_MOD_ALT},
      {KMOD_RALT, host::KEY_MOD_ALT},
      {KMOD_LCTRL | KMOD_RCTRL, host::KEY_MOD_CTRL},
      {KMOD_GUI | KMOD_MODE | KMOD_CAPS | KMOD_NUM | KMOD_SCROLL, 0},
      {0xFFFF, host::KEY_MOD_ALL},
  };
  for (const mods_row& r : rows) {
    // The mask is printed in hex on a failure, to be read against SDL's bits.
    EXPECT_EQ(host::desktop_key_modifiers(r.sdl), r.encoder) << std::hex << r.sdl;
  }
}

#else

// Carries the name of the key table's test above, so a build without the window front end reports
// it as skipped instead of lacking it.
TEST(DesktopKeys, EachKeyGivesItsBytesOrItsDesktopMeaning) {
  GTEST_SKIP() << "the window front end is not built: SDL2's development files (libsdl2-dev) "
                  "are missing";
}

#endif

}  // namespace
