// Result convention, number text, strings, the start block and console output.
#include "base/syscall.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_host.h"

namespace {

TEST(SysResult, ErrorRangeIsMinus4095ToMinus1) {
  // The rows sit on both sides of each bound: -4095 is still an error and -4096 is a plain value,
  // as is INT64_MIN. The three checks below must agree on every row.
  const struct {
    int64_t v;
    bool error;
  } cases[] = {{-1, true},     {-38, true}, {-4095, true}, {-4096, false},
               {0, false},     {1, false},  {INT64_MAX, false}, {INT64_MIN, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(base::sys_is_error(c.v), c.error) << c.v;
    EXPECT_EQ(base::sys_is_error_proc(c.v), c.error) << c.v;
    EXPECT_EQ(base::sys_err_test(c.v), c.error) << c.v;
  }
  EXPECT_TRUE(base::sys_is_minus1(-1));
  EXPECT_FALSE(base::sys_is_minus1(-2));
  EXPECT_EQ(base::sys_negate(-38), 38);
}

TEST(SysResult, ResultOrMinus1KeepsTheErrorNumber) {
  // The error -2 is split in two: the caller gets -1 and the positive number 2 goes to the
  // last-error cell.
  EXPECT_EQ(base::sys_result_or_minus1(-2), -1);
  EXPECT_EQ(base::sys_last_error(), 2);
  EXPECT_EQ(base::sys_result_or_minus1(5), 5);
  EXPECT_EQ(base::sys_last_error(), 2);  // a success leaves the cell alone
  EXPECT_EQ(base::sys_result_or_minus1(0), 0);
}

TEST(StrFromInt, Table) {
  // The same 64 bits give two texts depending on the flag: -7 unsigned is 2^64 - 7. INT64_MIN is
  // the edge case, as its magnitude does not fit in a signed 64-bit value.
  const struct {
    uint64_t value;
    bool is_signed;
    const char* text;
  } cases[] = {
      {0, false, "0"},
      {0, true, "0"},
      {static_cast<uint64_t>(-7), true, "-7"},
      {static_cast<uint64_t>(-7), false, "18446744073709551609"},
      {static_cast<uint64_t>(INT64_MIN), true, "-9223372036854775808"},
      {UINT64_MAX, false, "18446744073709551615"},
      {1234567890, true, "1234567890"},
  };
  for (const auto& c : cases) {
    // The longest texts have 20 characters, UINT64_MAX and INT64_MIN with its sign, so 21 bytes
    // hold them with the terminator.
    char out[21];
    EXPECT_EQ(base::str_from_int(c.value, out, c.is_signed), std::string(c.text).size());
    EXPECT_STREQ(out, c.text);
  }
  char out[21];
  EXPECT_EQ(base::str_from_signed(-42, out), 3u);
  EXPECT_STREQ(out, "-42");
}

TEST(Str, LengthAndEquality) {
  EXPECT_EQ(base::str_len(""), 0u);
  EXPECT_EQ(base::str_len("abc"), 3u);
  // The prefix case is tried both ways round, so the end of either string must stop the
  // comparison.
  EXPECT_FALSE(base::str_equal("ab", "abc"));
  EXPECT_FALSE(base::str_equal("abc", "ab"));
  EXPECT_TRUE(base::str_equal("", ""));
  EXPECT_TRUE(base::str_equal("same", "same"));
}

TEST(StartBlock, ArgumentsBelowTheCountOnly) {
  const char* args[] = {"/apps/x.kpa/start", "debug", "query"};
  // Word 0 is the count and the argument pointers follow, so argument 1 is in word 2.
  const uint64_t block[] = {3, base::sys_word(args[0]), base::sys_word(args[1]),
                            base::sys_word(args[2])};
  EXPECT_EQ(base::sys_arg_count(block), 3u);
  EXPECT_STREQ(base::sys_arg(block, 1), "debug");
  EXPECT_EQ(base::sys_arg(block, 3), nullptr);
  // The index must be checked against the count before 1 is added to it, since UINT64_MAX + 1
  // wraps to 0 and would hand out the count as a pointer.
  EXPECT_EQ(base::sys_arg(block, UINT64_MAX), nullptr);
  EXPECT_EQ(base::sys_arg_count(nullptr), 0u);
  EXPECT_EQ(base::sys_arg(nullptr, 0), nullptr);
}

TEST(HostEntry, UnsetEntryAnswersNotImplemented) {
  // The entry is shared by the whole process, so the old one is kept and put back at the end for
  // the tests that follow.
  base::host_entry_fn previous = base::sys_install_host_entry(nullptr);
  EXPECT_EQ(base::sys_call(2, 0, 0, 0), -38);
  EXPECT_EQ(base::sys_trap_mmap(4096, 3, 0x22), -38);
  base::sys_install_host_entry(previous);
}

TEST(HostEntry, TrampolinesPassExactlyTheirOwnArguments) {
  test::fake_host fake([](const test::host_call&) { return int64_t{0}; });
  base::sys_trap1(1001, 1);
  base::sys_trap2(1001, 1, 2);
  base::sys_trap3(1001, 1, 2, 3);
  base::sys_trap3_rt(1001, 1, 2, 3);
  base::sys_trap3_index(1001, 1, 2, 3);
  base::sys_trap4(1001, 1, 2, 3, 4);
  base::sys_trap5(1001, 1, 2, 3, 4, 5);
  base::sys_call(1001, 1, 2, 3);
  // The counts stand in the order of the calls above. Argument k + 1 is expected in word k, and
  // the words past a call's own arguments must be 0, so leftover values do not reach the host.
  const int expected_counts[] = {1, 2, 3, 3, 3, 4, 5, 3};
  ASSERT_EQ(fake.calls().size(), 8u);
  for (size_t i = 0; i < 8; i++) {
    for (int k = 0; k < 6; k++) {
      EXPECT_EQ(fake.calls()[i].a[k], k < expected_counts[i] ? uint64_t(k + 1) : 0u)
          << "call " << i << " word " << k;
    }
  }
  fake.clear();
  base::sys_trap_mmap(8192, 3, 0x22);
  const test::host_call& m = fake.calls().at(0);
  EXPECT_EQ(m.nr, 9u);
  // An anonymous mapping takes address 0, the length, the protection, the flags, descriptor -1 and
  // offset 0. The -1 must fill all 64 bits.
  const uint64_t words[6] = {0, 8192, 3, 0x22, UINT64_MAX, 0};
  for (int k = 0; k < 6; k++) EXPECT_EQ(m.a[k], words[k]);
}

// Console output goes to descriptor 1 as whole writes, repeated after a short write.
TEST(Console, WritesEveryByteToDescriptor1) {
  std::string out;
  test::fake_host fake([&out](const test::host_call& c) {
    if (c.nr != 1) return test::PASS_ON;
    EXPECT_EQ(c.a[0], 1u);
    // The short answer forces the repeat: the six bytes of the first string need two writes, and
    // the second must go on at byte 3.
    const uint64_t n = c.a[2] > 3 ? 3 : c.a[2];  // at most three bytes per write
    out.append(reinterpret_cast<const char*>(c.a[1]), n);
    return static_cast<int64_t>(n);
  });
  base::sys_print_str("tarn: ");
  base::sys_print_signed(-12);
  base::sys_print_bytes(" x=", 3);
  base::sys_print_unsigned(UINT64_MAX);
  base::sys_print_newline();
  // The text comes out whole and in order, so each print call finished its writes before returning
  // and nothing was held in a buffer.
  EXPECT_EQ(out, "tarn: -12 x=18446744073709551615\n");
}

TEST(Console, FailedWriteIsIgnored) {
  test::fake_host fake([](const test::host_call& c) {
    // -5 is the kernel's EIO. Taken as a byte count it would move the position backwards, so a
    // failed write has to end the loop.
    return c.nr == 1 ? int64_t{-5} : test::PASS_ON;
  });
  base::sys_print_str("lost");
  EXPECT_EQ(fake.count(1), 1u);  // no retry after a failure
}

}  // namespace
