// System calls, the result convention, console output and the start block.
//
// Every request the system makes of its host goes through the trampolines below, which all end in
// one function cell: the host entry. The emulated host installs itself there at start; a test may
// install a recording or scripted fake. Until something is installed every call answers -38 (not
// implemented). Results are raw 64-bit words: -4095..-1 is a negated error number.
#pragma once

#include <cstdint>

namespace base {

// The host entry: call number and six argument words in, the raw result word out.
using host_entry_fn = int64_t (*)(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3,
                                  uint64_t a4, uint64_t a5);

// Installs fn as the host entry and returns the one it replaces; null restores the default.
host_entry_fn sys_install_host_entry(host_entry_fn fn);

// The error number of an unknown call.
constexpr int64_t ENOSYS_RESULT = -38;

// A pointer as the argument word it travels in.
inline uint64_t sys_word(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Trampolines: each passes exactly its own arguments; the rest of the six words are 0.
int64_t sys_trap1(uint64_t nr, uint64_t a);
int64_t sys_trap2(uint64_t nr, uint64_t a, uint64_t b);
int64_t sys_trap3(uint64_t nr, uint64_t a, uint64_t b, uint64_t c);
int64_t sys_trap3_rt(uint64_t nr, uint64_t a, uint64_t b, uint64_t c);
int64_t sys_trap3_index(uint64_t nr, uint64_t a, uint64_t b, uint64_t c);
int64_t sys_trap4(uint64_t nr, uint64_t a, uint64_t b, uint64_t c, uint64_t d);
int64_t sys_trap5(uint64_t nr, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e);
// Calls with six arguments (shared mappings, munmap of cached pages, service call 1960) set them
// in the same convention directly through this one.
int64_t sys_trap6(uint64_t nr, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e,
                  uint64_t f);
// Anonymous mapping: mmap (9) with 0, n, prot, flags, -1, 0.
int64_t sys_trap_mmap(uint64_t n, uint64_t prot, uint64_t flags);
// The general entry of the launcher side and of process start: call nr with three arguments.
int64_t sys_call(uint64_t nr, uint64_t a, uint64_t b, uint64_t c);

// Result tests. sys_is_error is true for -4095..-1, which includes the file layer's -1.
bool sys_is_error(int64_t v);
bool sys_is_error_proc(int64_t v);
bool sys_err_test(int64_t v);
int64_t sys_negate(int64_t v);
bool sys_is_minus1(int64_t v);
// A raw error becomes -1 with its error number kept in sys_last_error; anything else passes.
int64_t sys_result_or_minus1(int64_t raw);
// The error number of the last failing file-layer call (nothing in the system reads it).
int64_t sys_last_error();

// NUL-terminated strings.
uint64_t str_len(const char* s);
bool str_equal(const char* a, const char* b);

// Decimal text of value into out (21 bytes at least), NUL-terminated; returns the length.
uint64_t str_from_int(uint64_t value, char* out, bool is_signed);
uint64_t str_from_signed(int64_t value, char* out);

// Console output on descriptor 1: unbuffered, every byte written at once, failures ignored.
void sys_print_str(const char* s);
void sys_print_bytes(const void* data, uint64_t n);
void sys_print_newline();
void sys_print_signed(int64_t v);
void sys_print_unsigned(uint64_t v);

// The start block: word 0 the argument count n, words 1..n pointers to the arguments.
constexpr uint64_t START_BLOCK_ADDRESS = 0x535FF000;
uint64_t sys_arg_count(const uint64_t* block);
const char* sys_arg(const uint64_t* block, uint64_t i);

}  // namespace base
