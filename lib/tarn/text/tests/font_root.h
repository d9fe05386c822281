// A system root for the font set's tests: fonts copied in under the names the set loads, the
// font set and the glyph cache back at their start state, standard output captured so that the
// set's log lines can be checked.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/test_root.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace font_test {

inline const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/";

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string dejavu(const char* name) { return file_bytes(std::string(DEJAVU) + name); }

class FontRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
    ::testing::internal::CaptureStdout();
    capturing = true;
  }
  void TearDown() override {
    // Failure messages are written to standard output too: pass on what was not looked at.
    const std::string rest = log();
    ::testing::internal::GetCapturedStdout();
    capturing = false;
    if (HasFailure()) std::fputs(rest.c_str(), stderr);
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
  }
  // Everything the set wrote since the last call; capturing goes on until the test ends.
  std::string log() {
    if (!capturing) return "";
    const std::string out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    return out;
  }
  void add(const char* slot_file, const std::string& bytes) { root.write(std::string("/lib/") + slot_file, bytes); }

  host::test_root root;
  bool capturing = false;
};

}  // namespace font_test
