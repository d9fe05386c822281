// getdents64 batches from the host: the walk hands out only names that end inside their own
// record, moves forwards and ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/appdir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > launcher::APPDIR_DIRENT_BATCH_BYTES) return 0;
  std::vector<uint8_t> batch(data, data + size);
  uint64_t at = 0;
  for (;;) {
    const uint64_t before = at;
    const char* name = launcher::appdir_dirent_next(batch.data(), size, &at);
    if (at <= before && !(name == nullptr && at == size)) abort();
    if (at > size) abort();
    if (!name) break;
    const auto* p = reinterpret_cast<const uint8_t*>(name);
    if (p < batch.data() || p >= batch.data() + at) abort();
    if (!std::memchr(p, 0, batch.data() + at - p)) abort();
    launcher::appdir_is_bundle(name);
  }
  return 0;
}
