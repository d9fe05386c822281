// Loads the input as an English catalogue, then lays its second part over it as a language, and
// checks what every caller of the catalogue relies on: keys of at most 47 bytes, values of at most
// 191 bytes, and values whole UTF-8 whenever their source was. Unless the input holds a NUL (a key
// with one is stored but can never be asked for), every key is at least a byte and finds its own
// entry again.
//
// Input: the bytes up to the first 0xFF are the English file, the rest the language file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/utf8.h"
#include "launcher/locale.h"

namespace {

bool valid_utf8(const uint8_t* text, uint64_t n) {
  for (uint64_t i = 0; i < n;) {
    const uint64_t d = base::utf8_decode(text, n, i);
    const uint64_t len = base::utf8_len_of(d);
    const bool literal_fffd =
        len == 3 && text[i] == 0xEF && text[i + 1] == 0xBF && text[i + 2] == 0xBD;
    if (base::utf8_cp_of(d) == base::UTF8_REPLACEMENT && !literal_fffd) return false;
    i += len;
  }
  return true;
}

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* split = static_cast<const uint8_t*>(memchr(data, 0xFF, size));
  const size_t en_n = split ? static_cast<size_t>(split - data) : size;
  const char* en = reinterpret_cast<const char*>(data);
  const char* lang = en + en_n + (split ? 1 : 0);
  const size_t lang_n = size - en_n - (split ? 1 : 0);

  launcher::locale_load_english(en, en_n);
  launcher::locale_parse(lang, lang_n, launcher::LOCALE_OVERLAY);
  const bool source_valid = valid_utf8(data, en_n) && valid_utf8(data + size - lang_n, lang_n);

  const bool has_nul = memchr(data, 0, size) != nullptr;
  const uint64_t count = launcher::locale_count();
  check(count <= launcher::LOCALE_MAX_ENTRIES);
  for (uint64_t i = 0; i < count; ++i) {
    const char* key = launcher::locale_key_slot(i);
    const char* value = launcher::locale_value_slot(i);
    const size_t key_n = strnlen(key, launcher::LOCALE_KEY_BYTES);
    const size_t value_n = strnlen(value, launcher::LOCALE_VALUE_BYTES);
    check(key_n < launcher::LOCALE_KEY_BYTES && value_n < launcher::LOCALE_VALUE_BYTES);
    if (!has_nul) check(key_n >= 1 && launcher::locale_translate(key) == value);
    if (source_valid) check(valid_utf8(reinterpret_cast<const uint8_t*>(value), value_n));
  }
  return 0;
}
