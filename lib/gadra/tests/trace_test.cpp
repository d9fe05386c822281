// The 320-byte trace line: its bound on text and numbers, and the one write that ends it.
#include <string>

#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;
using gadra_test::gate_recorder;

// Builds trace lines by handing each call the position the one before returned, and checks where
// text and numbers stop and what is finally written.
class TraceLine : public GadraTest {};

TEST_F(TraceLine, LongAppendKeeps318BytesAndTheNewline) {
  gate_recorder gate;
  const std::string text(400, 'a');
  char* line = wpaint_trace_line();
  // 318 characters and the newline make 319 bytes, which stays within the line's 320.
  const uint64_t n = wpaint_trace_append(line, 0, text.c_str());
  EXPECT_EQ(n, 318u);
  // At the bound an append adds nothing and returns the position it was given.
  EXPECT_EQ(wpaint_trace_append(line, n, "more"), n);
  EXPECT_EQ(wpaint_trace_number(line, n, 5), n);
  wpaint_trace_write(line, n);
  EXPECT_EQ(gate.writes(), std::vector<std::string>{std::string(318, 'a') + "\n"});
}

TEST_F(TraceLine, NumbersAreUnsignedDecimalsCutAtTheBound) {
  struct row {
    uint64_t position, value;
    const char* text;
  } rows[] = {
      {0, 0, "0"},
      {0, 4096, "4096"},
      {0, ~uint64_t{0}, "18446744073709551615"},
      {315, 12345, "123"},  // the bound cuts a number like any text
  };
  // The last row starts at 315, so three digits fit before 318 and 12345 ends as 123.
  for (const row& r : rows) {
    char buffer[TRACE_LINE_BYTES] = {};
    const uint64_t n = wpaint_trace_number(buffer, r.position, r.value);
    EXPECT_EQ(std::string(buffer + r.position, n - r.position), r.text) << r.value;
  }
  char buffer[TRACE_LINE_BYTES] = {};
  // The inner append returns 6, where the field goes on with its label and then its number.
  const uint64_t n = wpaint_trace_field(buffer, wpaint_trace_append(buffer, 0, "gadra:"), " x=", 7);
  EXPECT_EQ(std::string(buffer, n), "gadra: x=7");
}

}  // namespace
