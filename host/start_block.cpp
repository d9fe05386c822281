/*
 * Builds the argument block in two passes over the arguments: the first adds up the size, the
 * second copies the strings behind the pointer words.
 */
#include "host/start_block.h"

#include <sys/mman.h>

#include <cstring>

#include "base/syscall.h"

namespace host {

uint64_t start_block_place(int argc, const char* const* argv) {
  if (argc < 0) return 0;
  const size_t words = static_cast<size_t>(argc) + 1;
  size_t bytes = words * 8;
  for (int i = 0; i < argc; i++) bytes += strlen(argv[i]) + 1;
  const size_t page = 4096;
  // Arguments "a" and "bc" take 24 bytes of words and 5 of strings, 29 in all, rounded up to 4096.
  const size_t size = (bytes + page - 1) / page * page;
  void* at = mmap(reinterpret_cast<void*>(base::START_BLOCK_ADDRESS), size, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  // A kernel without MAP_FIXED_NOREPLACE treats the address as a hint and may map elsewhere.
  if (at != reinterpret_cast<void*>(base::START_BLOCK_ADDRESS)) {
    if (at != MAP_FAILED) munmap(at, size);
    return 0;
  }
  auto* block = static_cast<uint64_t*>(at);
  char* strings = reinterpret_cast<char*>(block + words);
  block[0] = static_cast<uint64_t>(argc);
  for (int i = 0; i < argc; i++) {
    const size_t n = strlen(argv[i]) + 1;
    memcpy(strings, argv[i], n);
    block[i + 1] = reinterpret_cast<uint64_t>(strings);
    strings += n;
  }
  return base::START_BLOCK_ADDRESS;
}

}  // namespace host
