// The launcher's command-line words: the switches, "--head" with the word behind it, the preset
// query (the last other word, "debug" included), and the head each "--head" selects at once.
#include "launcher/launcher_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/host_calls.h"
#include "base/tests/fake_host.h"
#include "launcher/tests/launcher_fixture.h"

namespace {

// One row of the table: the words to parse and all that launcher_args_parse must give back. Rows
// that stop early leave the trailing switches out, and aggregate initialisation makes those false.
struct args_case {
  const char* name;
  std::vector<const char*> words;  // after argument 0
  const char* preset;              // null: none
  std::vector<uint64_t> heads;     // selected, in order
  bool nohit, noclip, nokeys, hidden, list_style, no_index;
};

// Each row is parsed on its own. For example, "HeadTwice" must send two head calls, for 0 and then
// 7, and leave 7 as the parsed head.
const args_case CASES[] = {
    {"Nothing", {}, nullptr, {}},
    {"EverySwitch", {"nohit", "noclip", "nokeys", "versteckt", "liste", "noidx"}, nullptr, {},
     true, true, true, true, true, true},
    {"WordsAreWholeAndCaseSensitive", {"Liste", "listen", "nohit "}, "nohit ", {}},
    {"LastOtherWordIsTheQuery", {"mail", "liste", "files"}, "files", {}, false, false, false,
     false, true},
    {"DebugThenWordTakesTheWord", {"debug", "fi"}, "fi", {}},
    {"WordThenDebugTakesDebug", {"fi", "debug"}, "debug", {}},
    {"HeadAloneIsTheQuery", {"--head"}, "--head", {}},
    {"HeadTakesItsDigit", {"--head", "3"}, nullptr, {3}},
    {"HeadCountsTheFirstByteOnly", {"--head", "12"}, nullptr, {1}},
    {"HeadWithoutDigitUsesTheWordUp", {"--head", "x", "mail"}, "mail", {}},
    {"HeadEightIsNoHead", {"--head", "8"}, nullptr, {}},
    {"HeadConsumesASwitch", {"--head", "liste"}, nullptr, {}},
    {"HeadTwice", {"--head", "0", "--head", "7"}, nullptr, {0, 7}},
    {"LastHeadWordIsTheQuery", {"--head", "2", "--head"}, "--head", {2}},
    {"EmptyWordIsAQuery", {"mail", ""}, "", {}},
};

TEST(LauncherArgs, TableOfWords) {
  for (const args_case& c : CASES) {
    // The program path fills argument 0. The row "Nothing" expects a null preset although this
    // word is there, so the parser has to skip it.
    std::vector<const char*> words{"/apps/launcher.kpa/start"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const std::vector<uint64_t> block = test::start_block(words);
    // Stands before the parse because the parse itself makes the head calls. It answers 0 to each
    // call and keeps a record for calls_of below.
    test::fake_host host([](const test::host_call&) { return int64_t{0}; });
    const launcher::launcher_args a = launcher::launcher_args_parse(block.data());
    EXPECT_EQ(a.nohit, c.nohit) << c.name;
    EXPECT_EQ(a.noclip, c.noclip) << c.name;
    EXPECT_EQ(a.nokeys, c.nokeys) << c.name;
    EXPECT_EQ(a.hidden, c.hidden) << c.name;
    EXPECT_EQ(a.list_style, c.list_style) << c.name;
    EXPECT_EQ(a.no_index, c.no_index) << c.name;
    // A null preset means no query word at all, which differs from the empty string that
    // "EmptyWordIsAQuery" expects.
    if (c.preset == nullptr) {
      EXPECT_EQ(a.preset, nullptr) << c.name;
    } else {
      ASSERT_NE(a.preset, nullptr) << c.name;
      EXPECT_STREQ(a.preset, c.preset) << c.name;
    }
    std::vector<uint64_t> heads;
    for (const test::host_call& call : host.calls_of(base::CALL_DISPLAY)) {
      // Other display calls are passed over; the third argument of a matching one is the head
      // number.
      if (call.a[0] == base::DISPLAY_SUB_HEAD && call.a[1] == 1) heads.push_back(call.a[2]);
    }
    EXPECT_EQ(heads, c.heads) << c.name;
    EXPECT_EQ(a.head, c.heads.empty() ? launcher::LAUNCHER_NO_HEAD : int64_t(c.heads.back())) << c.name;
  }
}

}  // namespace
