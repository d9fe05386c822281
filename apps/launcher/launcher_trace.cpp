/*
 * Writes trace text, numbers and line ends straight to the output while trace_on is set;
 * launcher_trace_init decides that flag, and launcher_state_reset clears it again.
 */
#include "launcher/launcher_trace.h"

#include "base/file.h"
#include "base/syscall.h"
#include "launcher/launcher_state.h"

namespace launcher {

namespace {

// Texts are cleaned in pieces of this size on the stack.
constexpr uint64_t CHUNK_BYTES = 128;

}  // namespace

void launcher_trace_init(const uint64_t* start_block) {
  const int64_t fd = base::file_open(LAUNCHER_TRACE_FILE, base::OPEN_READ);
  bool on = !base::sys_is_error(fd);
  if (on) base::file_close(fd);
  const uint64_t count = base::sys_arg_count(start_block);
  for (uint64_t i = 1; i < count && !on; i++) on = base::str_equal(base::sys_arg(start_block, i), "debug");
  state().trace_on = on;
}

void launcher_trace(const char* text) {
  if (!state().trace_on || text == nullptr) return;
  char chunk[CHUNK_BYTES];
  uint64_t n = 0;
  for (const char* p = text; *p; p++) {
    // The cast keeps UTF-8 bytes above 0x7F, which are negative where char is signed, from turning
    // into blanks.
    chunk[n++] = static_cast<uint8_t>(*p) < 0x20 ? ' ' : *p;
    // A 300-byte text goes out as 128, 128 and 44 bytes.
    if (n == CHUNK_BYTES) {
      base::sys_print_bytes(chunk, n);
      n = 0;
    }
  }
  if (n > 0) base::sys_print_bytes(chunk, n);
}

void launcher_trace_number(int64_t n) {
  if (state().trace_on) base::sys_print_signed(n);
}

// Line ends need this call, since launcher_trace turns a "\n" into a blank.
void launcher_trace_end() {
  if (state().trace_on) base::sys_print_newline();
}

void launcher_trace_field(const char* label, int64_t n) {
  launcher_trace(label);
  launcher_trace_number(n);
  launcher_trace(" ");
}

}  // namespace launcher
