// The host's memory report, the script's `mem`: what the process holds and whether the program
// still maps and unmaps, logged as one line
//
//   host: mem rss=Rk hwm=Hk screen=Sk surfaces=Fk views=Vk mmap=M munmap=U keys=K
//
// R and H are the process's VmRSS and VmHWM (/proc/self/status), in KiB like the rest. S is the
// size of the screen image the compositor builds whole for each shot and each redraw of the
// window front end (neither keeps one between). F is the resident part (mincore) of the host's
// window surfaces, V that of its read-only mappings of the programs' shared buffers, pages that
// the program's own mapping holds too. M and U are the program's mmap and munmap calls through
// the gate, K the key events it took (2103): all three count from the start of the process.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct mem_report {
  uint64_t rss_kib = 0, hwm_kib = 0;
  uint64_t screen_kib = 0, surfaces_kib = 0, views_kib = 0;
  uint64_t mmap_calls = 0, munmap_calls = 0;
  uint64_t keys_taken = 0;
};

mem_report mem_read();
// The line without the log's prefix.
std::string mem_text(const mem_report& r);
void mem_log();

}  // namespace host
