// The theme's text files and their parsers. Five kinds share one line format ("key=value",
// "#" comments, CR LF accepted) and one splitter; each kind has its own key handler. Also the
// kept copy of "/etc/theme.conf" that change polling compares against, and the "/etc/themeflaky"
// test switch that makes the first reads of "/etc/theme.conf" fail.
#pragma once

#include <cstdint>

namespace theme {

enum theme_file_kind : uint64_t {
  FILE_SCHEME = 0, FILE_CONF = 1, FILE_OVERRIDES = 2, FILE_TIME = 3, FILE_SHAPE = 4,
};

enum theme_mode_value : uint64_t { MODE_LIGHT = 0, MODE_DARK = 1, MODE_SCHEDULE = 2 };

// The invalid result of the value parsers.
constexpr uint64_t PARSE_INVALID = 4294967295ull;
// Any decimal from 4294967295 up, including one past 64 bits, reads as this value: the callers'
// caps and range checks see a huge number, never the invalid marker and never a wrapped one.
constexpr uint64_t PARSE_SATURATED = ~0ull;

constexpr uint64_t THEME_NAME_BYTES = 32;      // 31 bytes and a NUL
constexpr uint64_t THEME_FILE_BUFFER = 4096;   // reads hold at most 4095 bytes
constexpr uint64_t THEME_PATH_BYTES = 64;
constexpr uint64_t CONF_ACCENT_BLACK = 0x1000000;  // accent 000000, apart from "none" (0)
constexpr uint64_t MINUTES_PER_DAY = 1440;

// Settings the files write; reset by a full load (theme_settings_reset) except light start,
// dark start and the clock offset, which keep the last value read.
struct theme_settings {
  char scheme[THEME_NAME_BYTES];
  char dark_scheme[THEME_NAME_BYTES];
  char shape[THEME_NAME_BYTES];
  char scheme_own_name[THEME_NAME_BYTES];
  char shape_own_name[THEME_NAME_BYTES];
  uint64_t mode;
  uint64_t light_start;
  uint64_t dark_start;
  uint64_t conf_accent;
  uint64_t clock_offset;
  bool shadow_flag;
  bool scheme_shadow_flag;
};
theme_settings& theme_settings_ref();
// Names, mode 2, accent none and the flags back to their load defaults.
void theme_settings_reset();

uint64_t theme_parse_lines(const char* text, uint64_t length, uint64_t kind);
uint64_t theme_read_file(const char* path, uint64_t kind);

uint64_t theme_conf_read(char* buffer);
uint64_t theme_conf_read_tries();
const char* theme_conf_kept();
uint64_t theme_conf_kept_length();
// Replaces the kept bytes (at most 4095).
void theme_conf_keep(const char* bytes, uint64_t length);
bool theme_flaky_fail();
void theme_read_time_conf();

bool theme_conf_line(const char* key, uint64_t key_length, const char* value, uint64_t value_length);
bool theme_scheme_line(const char* key, uint64_t key_length, const char* value, uint64_t value_length);
bool theme_shape_line(const char* key, uint64_t key_length, const char* value, uint64_t value_length);
bool theme_override_line(const char* key, uint64_t key_length, const char* value, uint64_t value_length);
bool theme_time_line(const char* key, uint64_t key_length, const char* value, uint64_t value_length);

uint64_t theme_parse_decimal(const char* bytes, uint64_t length);
uint64_t theme_parse_hex6(const char* bytes, uint64_t length);
uint64_t theme_parse_hhmm(const char* bytes, uint64_t length);
// 0..15, or 16 for a byte that is no hexadecimal digit.
uint64_t theme_hex_digit(uint64_t byte);
// Step 0, 50, 100 .. 900, 950, 1000 to entry 0..12; 13 for anything else.
uint64_t theme_neutral_step_index(uint64_t step);
uint64_t theme_copy_bounded(char* destination, const char* source, uint64_t length, uint64_t capacity);
uint64_t theme_path_join(const char* first, const char* second, char* destination, uint64_t capacity);
uint64_t theme_min(uint64_t a, uint64_t b);
// A scheme or shape name that could leave its folder ("/" or "..") is refused as if empty.
bool theme_name_usable(const char* name);

// Back to the process start: kept bytes empty, themeflaky not yet read, the never-reset values
// at their defaults. For tests.
void theme_files_reset();

}  // namespace theme
