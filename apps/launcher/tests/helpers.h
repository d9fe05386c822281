// What several launcher tests build: the output of a shell command (the oracles sort and grep run
// through it) and symbol records of a given size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace test {

inline std::string shell_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "<popen failed>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A "KSYM" header claiming w x h and pixel_bytes bytes of pixels after it, whatever they claim.
inline std::vector<uint8_t> symbol_record(uint32_t w, uint32_t h, uint64_t pixel_bytes,
                                          const char* magic = "KSYM") {
  std::vector<uint8_t> s(12 + pixel_bytes, 0x7f);
  std::memcpy(s.data(), magic, 4);
  std::memcpy(s.data() + 4, &w, 4);
  std::memcpy(s.data() + 8, &h, 4);
  return s;
}

}  // namespace test
