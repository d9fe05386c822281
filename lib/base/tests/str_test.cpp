// Byte strings and memory over fixed buffers.
#include "base/str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StrCopyBounded, Table) {
  // The size counts the terminator, and the result is the length written, not the length of the
  // source: hello with size 4 gives hel and 3. A null source reads as an empty string.
  const struct {
    const char* src;
    uint64_t size;
    const char* expect;
  } cases[] = {
      {"hello", 4, "hel"}, {"hello", 1, ""}, {"hello", 6, "hello"},
      {"hello", 100, "hello"}, {nullptr, 8, ""}, {"", 8, ""},
  };
  for (const auto& c : cases) {
    char dst[16];
    // Filling with x makes a missing terminator visible, since the text would then run on.
    memset(dst, 'x', sizeof dst);
    EXPECT_EQ(base::str_copy_bounded(dst, c.src, c.size), strlen(c.expect));
    EXPECT_STREQ(dst, c.expect);
  }
}

TEST(StrCopyBounded, SizeZeroWritesNothing) {
  char dst[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(base::str_copy_bounded(dst, "abc", 0), 0u);
  // No terminator was written, so the bytes are compared by count and not as a C string.
  EXPECT_EQ(std::string(dst, 4), "xxxx");
}

TEST(StrCopyAndAppend, ReturnLengths) {
  char buf[16];
  EXPECT_EQ(base::str_copy(buf, "abc"), 3u);
  // Append returns the whole length of the result, 3 + 2 = 5, not the number of bytes added.
  EXPECT_EQ(base::str_append(buf, "de"), 5u);
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(base::str_append(buf, ""), 5u);
}

TEST(StrParseUint, Table) {
  // After 18 nines the value is still below 10^18, so a nineteenth digit is taken. That passes the
  // bound and the other six are dropped, which keeps the value within 64 bits.
  const std::string nines25(25, '9');
  const struct {
    std::string text;
    uint64_t value;
  } cases[] = {
      {"42abc", 42},   {"abc", 0}, {"", 0}, {"-5", 0}, {" 7", 0}, {"007", 7},
      {nines25, 9999999999999999999ull},
      {"18446744073709551616", 1844674407370955161ull},  // past 10^18 the rest is passed over
      {"0000000000000000000000001", 1},                  // leading zeros never reach the bound
  };
  for (const auto& c : cases) EXPECT_EQ(base::str_parse_uint(c.text.c_str()), c.value) << c.text;
}

TEST(StrCompare, Table) {
  // The comparison gives up after 4096 equal bytes, so strings that first differ at index 4096
  // count as equal.
  const std::string long_a = std::string(4096, 'q') + "a";
  const std::string long_b = std::string(4096, 'q') + "b";
  // Bytes compare as unsigned, which puts 0xE4 after z, and a prefix comes before the longer
  // string.
  const struct {
    std::string a, b;
    uint64_t order;
  } cases[] = {
      {"a", "b", base::STR_FIRST},   {"b", "a", base::STR_AFTER}, {"a", "ab", base::STR_FIRST},
      {"\xE4", "z", base::STR_AFTER}, {"", "", base::STR_EQUAL},   {"same", "same", base::STR_EQUAL},
      {long_a, long_b, base::STR_EQUAL},
  };
  for (const auto& c : cases) EXPECT_EQ(base::str_compare(c.a.c_str(), c.b.c_str()), c.order);
}

TEST(Mem, FillTakesTheLowByteAndCopyGoesUpward) {
  unsigned char buf[8] = {};
  base::mem_fill(buf, 0x1FF, 4);
  EXPECT_EQ(buf[0], 0xFF);
  EXPECT_EQ(buf[3], 0xFF);
  EXPECT_EQ(buf[4], 0);
  char text[] = "abcdef";
  // Going upward, each byte is read before it is overwritten: c, d, e and f move to the front and
  // the old e and f stay behind them.
  base::mem_copy(text, text + 2, 4);  // dst below src: safe
  EXPECT_STREQ(text, "cdefef");
}

}  // namespace
