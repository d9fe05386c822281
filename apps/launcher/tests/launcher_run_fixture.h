// The launcher program run through the real host on a copy of the demo root with tracing on:
// the script and arguments in, the log (trace lines and host lines together) and the exit out.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/host_fixture.h"

namespace test {

inline std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct run_result {
  std::string log;
  std::vector<std::string> lines;
  int status = -1;
  // The index of the first line at or after from that starts with prefix; npos for none.
  size_t find(const std::string& prefix, size_t from = 0) const {
    for (size_t i = from; i < lines.size(); i++) {
      if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
    }
    return std::string::npos;
  }
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  // The value behind "key" in the first line starting with prefix (0 without one).
  uint64_t number(const std::string& prefix, const std::string& key) const {
    const size_t i = find(prefix);
    if (i == std::string::npos) return 0;
    const size_t at = lines[i].find(key);
    return at == std::string::npos ? 0 : std::strtoull(lines[i].c_str() + at + key.size(), nullptr, 10);
  }
};

class launcher_run : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::filesystem::copy(std::string(SM_BINARY_DIR) + "/demo-root", root,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::ofstream(root + "/etc/uitrace") << "";
  }

  run_result run(const std::string& script_text, const std::string& args,
                 const std::string& host_args = "") {
    const std::string script = root + ".script", out = root + ".out";
    std::ofstream(script) << script_text;
    const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/launcher/launcher --root " + root +
                            " --no-spawn " + host_args + " --script " + script + " -- " + args +
                            " >" + out + " 2>&1";
    run_result r;
    r.status = std::system(cmd.c_str());
    r.log = slurp(out);
    std::istringstream lines(r.log);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    std::filesystem::remove(script);
    std::filesystem::remove(out);
    return r;
  }

  static ::testing::AssertionResult exited(const run_result& r, int code) {
    if (WIFEXITED(r.status) && WEXITSTATUS(r.status) == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << r.status << ", not exit " << code;
  }

  // The lines starting with each of want, in that order; the first missing one otherwise.
  static ::testing::AssertionResult in_order(const run_result& r, const std::vector<std::string>& want) {
    size_t at = 0;
    for (const std::string& line : want) {
      const size_t i = r.find(line, at);
      if (i == std::string::npos) return ::testing::AssertionFailure() << "no " << line << "\n" << r.log;
      at = i + 1;
    }
    return ::testing::AssertionSuccess();
  }
};

constexpr const char* CLOSE_AND_END = "close 1\nwait 100\n";

}  // namespace test
