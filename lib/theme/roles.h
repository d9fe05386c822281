// The 41 colour roles painters read, their map onto the semantic tokens, the role override
// values, and the double-buffered role table: a rebuild always writes the half readers do not
// see, and a paint freezes the reader half so that one frame never mixes old and new colours.
// Also the name lists of roles, tokens and short aliases and the lookup of a role by name.
#pragma once

#include <cstdint>

namespace theme {

constexpr uint64_t ROLE_COUNT = 41;
constexpr uint64_t ROLE_NONE = 41;
constexpr uint64_t ALIAS_COUNT = 18;

void role_map_defaults();
// The token role i takes its colour from; TOKEN_COUNT above 40.
uint64_t role_map_token(uint64_t role);

void role_set_override(uint64_t role, uint64_t colour);
void role_clear_overrides();
bool role_has_override(uint64_t role);

void role_table_rebuild();
uint64_t role_get_colour(uint64_t role);
uint64_t role_get_colour_newest(uint64_t role);
uint64_t role_rebuild_count();
uint64_t role_freeze_for_paint();
bool role_thaw_after_paint();
uint64_t role_select_text_colour();

void theme_names_init();
// Splits a NUL-separated list: table[i] is the start of the i-th name.
void theme_split_names(const char* text, const char** table, uint64_t count);
// The role, token or alias name i; null out of range.
const char* role_name(uint64_t role);
const char* token_name(uint64_t token);
const char* alias_name(uint64_t alias);
bool theme_key_equals(const char* bytes, uint64_t length, const char* name);
uint64_t role_lookup(const char* bytes, uint64_t length);

// Back to the state before the first rebuild (both halves 0, counter 0); for tests.
void role_table_reset();

}  // namespace theme
