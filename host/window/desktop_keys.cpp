// The desktop key table: SDL's key codes of the named keys, each with its key for the encoder or
// its desktop meaning.
#include "host/window/desktop_keys.h"

#include <SDL_keycode.h>

namespace host {
namespace {

struct key_row {
  SDL_Keycode code;
  desktop_key_kind kind;
  key_id id;  // DESKTOP_KEY_ENCODED rows only
};

constexpr key_row encoded(SDL_Keycode code, key_id id) { return {code, DESKTOP_KEY_ENCODED, id}; }
constexpr key_row desktop(SDL_Keycode code, desktop_key_kind kind) { return {code, kind, KEY_CHAR}; }
constexpr key_id f_key(uint64_t n) { return static_cast<key_id>(KEY_F1 + n - 1); }

constexpr key_row KEYS[] = {
    encoded(SDLK_RETURN, KEY_ENTER),
    encoded(SDLK_KP_ENTER, KEY_ENTER),
    encoded(SDLK_TAB, KEY_TAB),
    encoded(SDLK_BACKSPACE, KEY_BACKSPACE),
    encoded(SDLK_ESCAPE, KEY_ESCAPE),
    encoded(SDLK_UP, KEY_UP),
    encoded(SDLK_DOWN, KEY_DOWN),
    encoded(SDLK_LEFT, KEY_LEFT),
    encoded(SDLK_RIGHT, KEY_RIGHT),
    encoded(SDLK_HOME, KEY_HOME),
    encoded(SDLK_END, KEY_END),
    encoded(SDLK_PAGEUP, KEY_PAGE_UP),
    encoded(SDLK_PAGEDOWN, KEY_PAGE_DOWN),
    encoded(SDLK_DELETE, KEY_DELETE),
    encoded(SDLK_INSERT, KEY_INSERT),
    encoded(SDLK_F1, f_key(1)),
    encoded(SDLK_F2, f_key(2)),
    encoded(SDLK_F3, f_key(3)),
    encoded(SDLK_F4, f_key(4)),
    encoded(SDLK_F5, f_key(5)),
    encoded(SDLK_F6, f_key(6)),
    encoded(SDLK_F7, f_key(7)),
    encoded(SDLK_F8, f_key(8)),
    encoded(SDLK_F9, f_key(9)),
    encoded(SDLK_F10, f_key(10)),
    encoded(SDLK_F11, f_key(11)),
    // The encoder refuses F12: on the desktop it stands in for the machine's power key, which
    // a desktop keyboard seldom has.
    desktop(SDLK_F12, DESKTOP_KEY_POWER),
    desktop(SDLK_POWER, DESKTOP_KEY_POWER),
    desktop(SDLK_LGUI, DESKTOP_KEY_START),
    desktop(SDLK_RGUI, DESKTOP_KEY_START),
};

bool is_letter(SDL_Keycode code) { return code >= SDLK_a && code <= SDLK_z; }

}  // namespace

uint64_t desktop_key_modifiers(uint16_t modifiers) {
  uint64_t m = 0;
  if (modifiers & KMOD_SHIFT) m |= KEY_MOD_SHIFT;
  if (modifiers & KMOD_ALT) m |= KEY_MOD_ALT;
  if (modifiers & KMOD_CTRL) m |= KEY_MOD_CTRL;
  return m;
}

desktop_key desktop_key_map(int32_t code, uint16_t modifiers) {
  const uint64_t m = desktop_key_modifiers(modifiers);
  if (is_letter(code)) {
    if (!(m & KEY_MOD_CTRL)) return {};
    // SDL names a letter key by its small letter whatever Shift does; the encoder gives Ctrl
    // with either case the same byte.
    return {DESKTOP_KEY_ENCODED, {.id = KEY_CHAR, .ch = static_cast<char>(code), .modifiers = m}};
  }
  for (const key_row& row : KEYS) {
    if (row.code != code) continue;
    if (row.kind != DESKTOP_KEY_ENCODED) return {row.kind, {}};
    return {DESKTOP_KEY_ENCODED, {.id = row.id, .ch = 0, .modifiers = m}};
  }
  return {};
}

}  // namespace host
