// Colour roles: the role map, overrides, the two-half role table and the role names.
#include "theme/roles.h"

#include "theme/colour.h"
#include "theme/palette.h"

namespace theme {
namespace {

// Maps each interface role to a colour token and publishes the resolved colours through a table
// with two halves. role_table_rebuild fills the half not written last, taking an override where
// one is set and the mapped token otherwise, and then moves the readers to it unless a paint has
// frozen them. Token values must therefore be current before a rebuild, and an override has no
// visible effect until one runs. The name lookups are separate and split their packed strings on
// first use.
constexpr uint8_t DEFAULT_ROLE_MAP[] = {
    TOKEN_SURFACE,          // ROLE_WINDOW_BG
    TOKEN_TEXT_PRIMARY,     // ROLE_WINDOW_TEXT
    TOKEN_TEXT_SECONDARY,   // ROLE_TEXT_MUTED
    TOKEN_SURFACE_RAISED,   // ROLE_PANEL_BG
    TOKEN_CONTROL,          // ROLE_BUTTON_FACE
    TOKEN_CONTROL_HOVER,    // ROLE_BUTTON_HOVER
    TOKEN_CONTROL_PRESSED,  // ROLE_BUTTON_PRESSED
    TOKEN_BORDER,           // ROLE_BORDER
    TOKEN_SELECTION,        // ROLE_SELECT_BG
    TOKEN_ON_SELECTION,     // ROLE_SELECT_TEXT
    TOKEN_BORDER_FOCUS,     // ROLE_FOCUS_RING
    TOKEN_FIELD,            // ROLE_INPUT_BG
    TOKEN_SURFACE_HOVER,    // ROLE_HEADER_BG
    TOKEN_SURFACE_SUNKEN,   // ROLE_SCROLL_TRACK
    TOKEN_BORDER_STRONG,    // ROLE_SCROLL_THUMB
    TOKEN_ACCENT,           // ROLE_ACCENT
    TOKEN_OVERLAY,          // ROLE_DIALOG_BG
    TOKEN_OVERLAY,          // ROLE_MENU_BG
    TOKEN_ACCENT,           // ROLE_TITLEBAR_BG
    TOKEN_ON_ACCENT,        // ROLE_TITLEBAR_TEXT
    TOKEN_SURFACE_RAISED,   // ROLE_TITLEBAR_OFF_BG
    TOKEN_TEXT_SECONDARY,   // ROLE_TITLEBAR_OFF_TEXT
    TOKEN_BORDER_STRONG,    // ROLE_WINDOW_FRAME
    TOKEN_SURFACE_RAISED,   // ROLE_TASKBAR_BG
    TOKEN_TEXT_PRIMARY,     // ROLE_TASKBAR_TEXT
    TOKEN_ACCENT,           // ROLE_TASKBAR_ACTIVE
    TOKEN_SURFACE_SUNKEN,   // ROLE_DESKTOP_TOP
    TOKEN_SURFACE,          // ROLE_DESKTOP_BOTTOM
    TOKEN_TEXT_PRIMARY,     // ROLE_BUTTON_TEXT
    TOKEN_TEXT_DISABLED,    // ROLE_BUTTON_DISABLED_TEXT
    TOKEN_TEXT_PRIMARY,     // ROLE_INPUT_TEXT
    TOKEN_BORDER_STRONG,    // ROLE_INPUT_BORDER
    TOKEN_FIELD,            // ROLE_LIST_BG
    TOKEN_TEXT_PRIMARY,     // ROLE_MENU_TEXT
    TOKEN_SHADOW,           // ROLE_SHADOW
    TOKEN_DANGER,           // ROLE_DANGER
    TOKEN_WARNING,          // ROLE_WARNING
    TOKEN_SUCCESS,          // ROLE_SUCCESS
    TOKEN_ON_ACCENT,        // ROLE_ON_ACCENT
    TOKEN_ACCENT_HOVER,     // ROLE_ACCENT_HOVER
    TOKEN_ACCENT_PRESSED,   // ROLE_ACCENT_PRESSED
};
// Catches a role added without a map entry. It checks the count but not the order, which must
// follow the role enum.
static_assert(sizeof(DEFAULT_ROLE_MAP) == ROLE_COUNT);

// The name lists, NUL-separated in role, token and alias order.
constexpr char ROLE_NAMES[] =
    "window-bg\0window-text\0text-muted\0panel-bg\0button-face\0button-hover\0button-pressed\0"
    "border\0select-bg\0select-text\0focus-ring\0input-bg\0header-bg\0scroll-track\0"
    "scroll-thumb\0accent\0dialog-bg\0menu-bg\0titlebar-bg\0titlebar-text\0titlebar-off-bg\0"
    "titlebar-off-text\0window-frame\0taskbar-bg\0taskbar-text\0taskbar-active\0desktop-top\0"
    "desktop-bottom\0button-text\0button-disabled-text\0input-text\0input-border\0list-bg\0"
    "menu-text\0shadow\0danger\0warning\0success\0on-accent\0accent-hover\0accent-pressed";
constexpr char TOKEN_NAMES[] =
    "surface\0surface-raised\0surface-sunken\0surface-hover\0surface-pressed\0text-primary\0"
    "text-secondary\0text-disabled\0border\0border-strong\0border-focus\0accent\0accent-hover\0"
    "accent-pressed\0accent-disabled\0on-accent\0selection\0on-selection\0overlay\0danger\0"
    "warning\0success\0shadow\0control\0control-hover\0control-pressed\0field";
// An alias stands for the role at the same index: "bg" is entry 0, like "window-bg", and "menu" is
// entry 17, like "menu-bg". New aliases must keep that alignment.
constexpr char ALIAS_NAMES[] =
    "bg\0fg\0dim\0panel\0btn\0btnhi\0btndn\0line\0sel\0selfg\0focus\0entry\0head\0scroll\0thumb\0"
    "accent\0dlg\0menu";

constexpr uint64_t SELECT_TEXT_MIN_CONTRAST = 450;

// Both halves start as zeros, so roles read as 0 until the first rebuild.
struct role_table {
  uint64_t half[2 * ROLE_COUNT];  // half 0 at 0, half 1 at ROLE_COUNT
  uint64_t override_value[ROLE_COUNT];
  uint64_t override_flag[ROLE_COUNT];
  uint64_t last_written;  // 0 or 1
  uint64_t rebuilds;
  uint64_t reader;  // first index of the half readers see: 0 or ROLE_COUNT
  uint64_t paint_snapshot;
  bool frozen;
};

role_table table{};
uint8_t role_map[ROLE_COUNT] = {};
bool role_map_set = false;

struct name_tables {
  const char* roles[ROLE_COUNT];
  const char* tokens[TOKEN_COUNT];
  const char* aliases[ALIAS_COUNT];
  bool split;
};
name_tables names{};

uint64_t map_token(uint64_t role) {
  // Fills the map on first use, so a lookup before role_map_defaults does not read zeros, which
  // would all mean token 0.
  if (!role_map_set) role_map_defaults();
  return role_map[role];
}

}  // namespace

void role_map_defaults() {
  for (uint64_t i = 0; i < ROLE_COUNT; i++) role_map[i] = DEFAULT_ROLE_MAP[i];
  role_map_set = true;
}

// TOKEN_COUNT marks an invalid role; theme_get_token answers 0 for it.
uint64_t role_map_token(uint64_t role) { return role < ROLE_COUNT ? map_token(role) : TOKEN_COUNT; }

void role_set_override(uint64_t role, uint64_t colour) {
  if (role >= ROLE_COUNT) return;
  // Keeps the low 24 bits. The flag is separate because 0x000000 is a valid override and cannot
  // mean unset.
  table.override_value[role] = colour & 0xFFFFFF;
  table.override_flag[role] = 1;
}

void role_clear_overrides() {
  // Clearing the flags is enough, since the stored values are ignored without them. Colours
  // already in the table stay until the next rebuild.
  for (uint64_t i = 0; i < ROLE_COUNT; i++) table.override_flag[i] = 0;
}

bool role_has_override(uint64_t role) { return role < ROLE_COUNT && table.override_flag[role] == 1; }

void role_table_rebuild() {
  // Alternates between the halves. last_written starts at 0, so the first rebuild fills half 1.
  const uint64_t target = table.last_written == 1 ? 0 : 1;
  uint64_t* out = table.half + target * ROLE_COUNT;
  for (uint64_t i = 0; i < ROLE_COUNT; i++)
    out[i] = table.override_flag[i] ? table.override_value[i] : theme_get_token(map_token(i));
  table.last_written = target;
  table.rebuilds++;
  // During a paint the reader index stays put, and role_thaw_after_paint moves it to the newest
  // half.
  if (!table.frozen) table.reader = target * ROLE_COUNT;
}

uint64_t role_get_colour(uint64_t role) {
  return role < ROLE_COUNT ? table.half[table.reader + role] : 0;
}

// Follows last_written and not reader, so during a paint it can differ from role_get_colour.
uint64_t role_get_colour_newest(uint64_t role) {
  return role < ROLE_COUNT ? table.half[table.last_written * ROLE_COUNT + role] : 0;
}

uint64_t role_rebuild_count() { return table.rebuilds; }

// Points the readers at the newest half and records the rebuild count, which role_thaw_after_paint
// compares later.
uint64_t role_freeze_for_paint() {
  table.frozen = true;
  table.reader = table.last_written * ROLE_COUNT;
  table.paint_snapshot = table.rebuilds;
  return table.rebuilds;
}

bool role_thaw_after_paint() {
  table.frozen = false;
  table.reader = table.last_written * ROLE_COUNT;
  // True when a rebuild ran since the freeze, meaning the colours may have changed during the
  // paint.
  return table.rebuilds != table.paint_snapshot;
}

uint64_t role_select_text_colour() {
  const uint64_t bg = role_get_colour(ROLE_SELECT_BG);
  const uint64_t text = role_get_colour(ROLE_SELECT_TEXT);
  // Keeps the themed text colour while it reaches 4.5 to 1 on the selection. This guards against
  // overrides that set background and text separately.
  if (colour_contrast(text, bg) >= SELECT_TEXT_MIN_CONTRAST) return text;
  // Picks pure black or white, whichever contrasts more, with white on a tie.
  return colour_contrast(0x000000, bg) > colour_contrast(0xFFFFFF, bg) ? 0x000000 : 0xFFFFFF;
}

// Stores pointers into text without copying, so text must outlive out. It must hold at least count
// names, because the loop does not look for the end of the list.
void theme_split_names(const char* text, const char** out, uint64_t count) {
  for (uint64_t i = 0; i < count; i++) {
    out[i] = text;
    while (*text) text++;
    // Steps over the NUL to the next name. After the last name this is the literal's own
    // terminator, so the pointer ends one past the array and is not read.
    text++;
  }
}

void theme_names_init() {
  if (names.split) return;
  theme_split_names(ROLE_NAMES, names.roles, ROLE_COUNT);
  theme_split_names(TOKEN_NAMES, names.tokens, TOKEN_COUNT);
  theme_split_names(ALIAS_NAMES, names.aliases, ALIAS_COUNT);
  names.split = true;
}

const char* role_name(uint64_t role) {
  theme_names_init();
  return role < ROLE_COUNT ? names.roles[role] : nullptr;
}
const char* token_name(uint64_t token) {
  theme_names_init();
  return token < TOKEN_COUNT ? names.tokens[token] : nullptr;
}
const char* alias_name(uint64_t alias) {
  theme_names_init();
  return alias < ALIAS_COUNT ? names.aliases[alias] : nullptr;
}

// Compares a key that need not end in NUL with a name that does. Checking name[i] for 0 first
// stops the scan at the end of a shorter name.
bool theme_key_equals(const char* bytes, uint64_t length, const char* name) {
  for (uint64_t i = 0; i < length; i++) {
    if (name[i] == 0 || name[i] != bytes[i]) return false;
  }
  // Rejects a key that is just a prefix: "border" does not match "border-strong".
  return name[length] == 0;
}

uint64_t role_lookup(const char* bytes, uint64_t length) {
  theme_names_init();
  for (uint64_t i = 0; i < ROLE_COUNT; i++)
    if (theme_key_equals(bytes, length, names.roles[i])) return i;
  // Aliases are tried after the full names, and the alias index is returned directly as the role.
  for (uint64_t i = 0; i < ALIAS_COUNT; i++)
    if (theme_key_equals(bytes, length, names.aliases[i])) return i;
  return ROLE_NONE;
}

// Drops overrides, the rebuild count and any freeze along with the colours, so a rebuild must
// follow before roles have colours again. The split names are kept.
void role_table_reset() {
  table = role_table{};
  role_map_defaults();
}

}  // namespace theme
