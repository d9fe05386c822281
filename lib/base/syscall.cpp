// The host entry cell, the trampolines that end in it, the result tests, console output and the
// start block reader.
#include "base/syscall.h"

#include "base/file.h"

namespace base {
namespace {

int64_t no_host(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {
  return ENOSYS_RESULT;
}

// This cell is never null, because a null install puts no_host back. The trampolines can therefore
// call through it without a test.
host_entry_fn host_entry = no_host;
int64_t last_error = 0;

}  // namespace

host_entry_fn sys_install_host_entry(host_entry_fn fn) {
  host_entry_fn old = host_entry;
  host_entry = fn ? fn : no_host;
  // The default is reported as null, so passing the returned value back to this function restores
  // the earlier state in every case.
  return old == no_host ? nullptr : old;
}

int64_t sys_trap1(uint64_t nr, uint64_t a) { return host_entry(nr, a, 0, 0, 0, 0, 0); }
int64_t sys_trap2(uint64_t nr, uint64_t a, uint64_t b) { return host_entry(nr, a, b, 0, 0, 0, 0); }
int64_t sys_trap3(uint64_t nr, uint64_t a, uint64_t b, uint64_t c) {
  return host_entry(nr, a, b, c, 0, 0, 0);
}
int64_t sys_trap3_rt(uint64_t nr, uint64_t a, uint64_t b, uint64_t c) {
  return host_entry(nr, a, b, c, 0, 0, 0);
}
int64_t sys_trap3_index(uint64_t nr, uint64_t a, uint64_t b, uint64_t c) {
  return host_entry(nr, a, b, c, 0, 0, 0);
}
int64_t sys_trap4(uint64_t nr, uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return host_entry(nr, a, b, c, d, 0, 0);
}
int64_t sys_trap5(uint64_t nr, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e) {
  return host_entry(nr, a, b, c, d, e, 0);
}
int64_t sys_trap6(uint64_t nr, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e,
                  uint64_t f) {
  return host_entry(nr, a, b, c, d, e, f);
}
int64_t sys_trap_mmap(uint64_t n, uint64_t prot, uint64_t flags) {
  // The all-ones word is descriptor -1, which goes with an anonymous mapping.
  return host_entry(9, 0, n, prot, flags, ~uint64_t{0}, 0);
}
int64_t sys_call(uint64_t nr, uint64_t a, uint64_t b, uint64_t c) {
  return host_entry(nr, a, b, c, 0, 0, 0);
}

// One unsigned comparison covers the range: -4095 is 0xFFFFFFFFFFFFF001 and -1 is the largest
// word. Other negative values, such as -4096, count as ordinary results.
bool sys_is_error(int64_t v) { return static_cast<uint64_t>(v) >= 0xFFFFFFFFFFFFF001ull; }
bool sys_is_error_proc(int64_t v) { return sys_is_error(v); }
bool sys_err_test(int64_t v) { return sys_is_error(v); }
// Subtracting as unsigned avoids signed overflow; the lowest 64-bit value comes back unchanged.
int64_t sys_negate(int64_t v) { return static_cast<int64_t>(0 - static_cast<uint64_t>(v)); }
bool sys_is_minus1(int64_t v) { return v == -1; }

// A raw -2 returns -1 and stores 2. Success does not clear the stored number, so it means
// something only after a -1.
int64_t sys_result_or_minus1(int64_t raw) {
  if (!sys_is_error(raw)) return raw;
  last_error = sys_negate(raw);
  return -1;
}

int64_t sys_last_error() { return last_error; }

uint64_t str_len(const char* s) {
  uint64_t n = 0;
  while (s[n] != 0) n++;
  return n;
}

bool str_equal(const char* a, const char* b) {
  for (uint64_t i = 0;; i++) {
    // If one string ends first, its NUL differs from the other's byte, so neither is read past its
    // end.
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
}

uint64_t str_from_int(uint64_t value, char* out, bool is_signed) {
  uint64_t n = 0;
  uint64_t magnitude = value;
  if (is_signed && (value >> 63) != 0) {
    out[n++] = '-';
    // Unsigned subtraction also handles the lowest value, whose magnitude 2^63 does not fit in
    // int64_t. Its text is 20 characters, so with the NUL it fills the 21 bytes the caller must
    // provide.
    magnitude = 0 - value;
  }
  char digits[24] = {};
  uint64_t count = 0;
  // Digits come out lowest first and are copied in reverse afterwards: 305 is collected as 5, 0,
  // 3. The body runs once before the test, so 0 yields "0" and not an empty string.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) out[n++] = digits[--count];
  out[n] = 0;
  return n;
}

uint64_t str_from_signed(int64_t value, char* out) {
  return str_from_int(static_cast<uint64_t>(value), out, true);
}

void sys_print_str(const char* s) { file_write_all(1, s, str_len(s)); }
void sys_print_bytes(const void* data, uint64_t n) { file_write_all(1, data, n); }
void sys_print_newline() { file_write_all(1, "\n", 1); }

void sys_print_signed(int64_t v) {
  char text[26] = {};
  uint64_t n = str_from_int(static_cast<uint64_t>(v), text, true);
  file_write_all(1, text, n);
}

void sys_print_unsigned(uint64_t v) {
  char text[26] = {};
  // With the signed flag off, a word of all ones prints as 18446744073709551615, where
  // sys_print_signed prints -1.
  uint64_t n = str_from_int(v, text, false);
  file_write_all(1, text, n);
}

uint64_t sys_arg_count(const uint64_t* block) { return block ? block[0] : 0; }

const char* sys_arg(const uint64_t* block, uint64_t i) {
  // A null block counts as zero arguments, so this check also guards the read below. Argument i
  // sits in word i + 1, after the count.
  if (i >= sys_arg_count(block)) return nullptr;
  return reinterpret_cast<const char*>(block[i + 1]);
}

}  // namespace base
