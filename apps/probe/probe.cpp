// Prints "probe: argc=N", then one line "probe: arg I [TEXT]" per argument. With the arguments
// "cat PATH" last it also prints the bytes of PATH as the system reads them, or "probe: cannot open".
#include "base/file.h"
#include "base/syscall.h"
#include "host/program.h"

namespace {

void cat(const char* path) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd == -1) {
    base::sys_print_str("probe: cannot open\n");
    return;
  }
  char buf[512];
  for (int64_t n; (n = base::file_read(fd, buf, sizeof buf)) > 0;) base::sys_print_bytes(buf, n);
  base::file_close(fd);
}

}  // namespace

int64_t program_main(uint64_t start_block) {
  const auto* block = reinterpret_cast<const uint64_t*>(start_block);
  const uint64_t n = base::sys_arg_count(block);
  base::sys_print_str("probe: argc=");
  base::sys_print_unsigned(n);
  base::sys_print_newline();
  for (uint64_t i = 0; i < n; i++) {
    base::sys_print_str("probe: arg ");
    base::sys_print_unsigned(i);
    base::sys_print_str(" [");
    base::sys_print_str(base::sys_arg(block, i));
    base::sys_print_str("]\n");
  }
  if (n >= 3 && base::str_equal(base::sys_arg(block, n - 2), "cat")) cat(base::sys_arg(block, n - 1));
  return 0;
}
