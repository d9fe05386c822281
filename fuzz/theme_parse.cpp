// Theme file lines of every kind: the first byte picks the kind, the rest is the file text.
// Checks that no input reads outside the text and that the settings stay within their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "theme/metrics.h"
#include "theme/theme_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint64_t kind = data[0] % 5;
  theme::theme_parse_lines(reinterpret_cast<const char*>(data + 1), size - 1, kind);
  const theme::theme_settings& s = theme::theme_settings_ref();
  if (s.light_start >= theme::MINUTES_PER_DAY || s.dark_start >= theme::MINUTES_PER_DAY) abort();
  if (s.clock_offset > theme::MINUTES_PER_DAY) abort();
  if (s.scheme[theme::THEME_NAME_BYTES - 1] != 0 || s.shape[theme::THEME_NAME_BYTES - 1] != 0) abort();
  if (theme::metric_get(theme::METRIC_FONT) < 10 || theme::metric_get(theme::METRIC_FONT) > 32) abort();
  if (theme::metric_conf_radius() > 24) abort();
  return 0;
}
