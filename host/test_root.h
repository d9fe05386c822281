// For tests: a fresh temporary folder installed as the system root, with the host gate in place.
// Files are made with the real file system (the test's own view), then read through the system.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/gate.h"
#include "host/root.h"

namespace host {

class test_root {
 public:
  test_root() {
    char pattern[] = "/tmp/sm-root-XXXXXX";
    dir_ = mkdtemp(pattern);
    install();
    root_set(dir_.c_str());
  }
  ~test_root() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  test_root(const test_root&) = delete;
  test_root& operator=(const test_root&) = delete;

  // The real path of a path inside the root ("/etc/x" -> "/tmp/sm-root-.../etc/x").
  std::string real(const std::string& path) const { return dir_ + path; }
  const std::string& dir() const { return dir_; }

  // Writes text to a path inside the root, making its folders.
  void write(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(real(path)).parent_path());
    std::ofstream(real(path), std::ios::binary) << text;
  }

  std::string read(const std::string& path) const {
    std::ifstream in(real(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string dir_;
};

}  // namespace host
