// The message catalogue: every text the launcher shows is looked up by a dotted key. English
// defines the keys; the user's language, chosen once at start, is laid over it. A key the
// catalogue lacks is shown as itself, so a system without catalogues still shows its keys.
// One fixed module state; nothing allocates.
#pragma once

#include <cstdint>

namespace launcher {

// The catalogue's fixed tables. A key slot holds 1..47 bytes and a NUL; a value slot at most 191
// bytes and a NUL (longer values are cut on a character boundary). New keys past the last entry
// are dropped.
constexpr uint64_t LOCALE_MAX_ENTRIES = 1024;
constexpr uint64_t LOCALE_KEY_BYTES = 48;
constexpr uint64_t LOCALE_VALUE_BYTES = 192;
// Only the first bytes of a catalogue file count; the rest of a longer file is not read.
constexpr uint64_t LOCALE_FILE_BYTES = 65536;
// A language code names a folder of catalogues: at most 7 letters and a NUL.
constexpr uint64_t LOCALE_CODE_BYTES = 8;

// Where the chosen language came from.
enum locale_source : uint64_t {
  LOCALE_FROM_DEFAULT = 0,
  LOCALE_FROM_USER = 1,
  LOCALE_FROM_SYSTEM = 2
};

// Empties the catalogue, loads English, chooses the language and lays it over. Returns the number
// of entries (0 without an English catalogue: every key then translates to itself).
uint64_t locale_init();

// The text of a NUL-terminated key, or the key itself when the catalogue has none. The text lives
// in the catalogue for the program's life; a key defined empty gives "".
const char* locale_translate(const char* key);

// The parts locale_init is made of, over bytes already read, for tests and fuzzing.
enum locale_mode : uint64_t { LOCALE_OVERLAY = 0, LOCALE_ADD = 1 };
// Empties the catalogue and loads n bytes as the English one (add mode); marks it ready when
// there were any bytes. Returns the entry count.
uint64_t locale_load_english(const char* bytes, uint64_t n);
// Applies catalogue lines; returns the lines applied.
uint64_t locale_parse(const char* bytes, uint64_t n, locale_mode mode);
uint64_t locale_count();
// The key and the value of entry i, NUL-terminated ("" past the count).
const char* locale_key_slot(uint64_t i);
const char* locale_value_slot(uint64_t i);
uint64_t locale_hash(const char* bytes, uint64_t n);

// Language choice from file contents: each writes a code into out (LOCALE_CODE_BYTES) and answers
// true, or leaves out alone and answers false.
bool locale_user_code(const char* bytes, uint64_t n, char* out);    // per-user language file
bool locale_system_code(const char* bytes, uint64_t n, char* out);  // "/etc/locale.conf"
// The login name of uid from passwd bytes into out (LOCALE_NAME_BYTES), or false.
constexpr uint64_t LOCALE_NAME_BYTES = 40;
bool locale_passwd_name(const char* bytes, uint64_t n, uint64_t uid, char* out);

// Through the files: the chosen code and its source, and laying a language over English again.
locale_source locale_choose(char* out);
bool locale_load_lang(const char* code);

}  // namespace launcher
