// For the demo root's tests: where the assembled root lies, whole files read as bytes, and a
// shell command run with its standard output taken.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace demo_test {

inline const std::string ROOT = std::string(SM_BINARY_DIR) + "/demo-root";

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

struct run_result {
  int status;
  std::string out;
};

// Runs a shell command line and reads its standard output (and what the line redirects there).
inline run_result run(const std::string& command) {
  run_result r{-1, ""};
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
  const int rc = pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

}  // namespace demo_test
