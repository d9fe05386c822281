// The per-user network view file. Input: byte 0 is the title's length (mod 16), the title's bytes
// follow, the rest is the file. A mode answered for the title must come from a line that begins
// with the title and a space.
#include "launcher/netview.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t title_len = std::min<size_t>(data[0] % 16, size - 1);
  const std::string title(reinterpret_cast<const char*>(data + 1), title_len);
  if (title.find('\0') != std::string::npos) return 0;
  std::vector<char> file(data + 1 + title_len, data + size);
  if (file.size() > launcher::NETVIEW_FILE_BYTES) return 0;
  const uint64_t mode = launcher::appdir_netview_parse(file.data(), file.size(), title.c_str());
  if (mode == launcher::NETVIEW_NONE) return 0;
  if (mode >= launcher::NETVIEW_MODES) abort();
  const std::string text = "\n" + std::string(file.begin(), file.end());
  if (text.find("\n" + title + " ") == std::string::npos) abort();
  return 0;
}
