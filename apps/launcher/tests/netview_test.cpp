// Network view modes: the per-user file's lines, the three sources in their order, and the host's
// default with the answers it must not pass on.
#include "launcher/netview.h"

#include <gtest/gtest.h>

#include <string>

#include "base/tests/fake_host.h"
#include "host/test_root.h"
#include "launcher/appdir.h"

namespace {

// Checks how an app's network view is settled: first the parser of the per-user file, then the
// order user file, INFO, host, and last the host's default alone. The modes run from 0 to 3, and
// NO_MODE means that a source has nothing to say, which lets the next one decide. The fixture
// scans two apps and answers the host's call from a field that tests can change.
constexpr uint64_t REAL = 0, FILTERED = 1, FAKED = 2, NONE = 3, NO_MODE = launcher::NETVIEW_NONE;

TEST(NetviewFile, LinesGiveTheTitlesMode) {
  // A line with a bad mode word does not end the search: after "Files fakedX" the next line still
  // gives none. Only the space separates words, so "none\r" and "real\t" are not modes, and a
  // title containing a space cannot match.
  struct {
    const char* name;
    std::string text;
    const char* title;
    uint64_t want;
  } cases[] = {
      {"Plain", "Files faked\n", "Files", FAKED},
      {"Comment", "#Files none\n", "Files", NO_MODE},
      {"BadWordThenLaterLine", "Files fakedX\nFiles none\n", "Files", NONE},
      {"FirstValidWins", "Files real\nFiles none\n", "Files", REAL},
      {"OtherTitle", "Mail none\nFiles filtered", "Files", FILTERED},
      {"TitleIsExact", "files none\nFile none\nFiles: none\n", "Files", NO_MODE},
      {"SpacesBetween", "Files   none  \n", "Files", NONE},
      {"WordsAfterMode", "Files faked loudly\n", "Files", FAKED},
      {"TabIsAWordByte", "Files\tnone\nFiles real\t\n", "Files", NO_MODE},
      {"CarriageReturnEndsNoWord", "Files none\r\n", "Files", NO_MODE},
      {"NoSpace", "Files\n", "Files", NO_MODE},
      {"NoModeWord", "Files \n", "Files", NO_MODE},
      {"TitleWithSpaceNeverMatches", "Task manager none\n", "Task manager", NO_MODE},
      {"EmptyLinesSkipped", "\n\nFiles none", "Files", NONE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launcher::appdir_netview_parse(c.text.data(), c.text.size(), c.title), c.want)
        << c.name;
  }
}

TEST(NetviewFile, ModeWordsAreExact) {
  // "rea" and "reall" guard against comparing only a prefix, from either side.
  const struct {
    const char* word;
    uint64_t code;
  } cases[] = {{"real", REAL},    {"filtered", FILTERED}, {"faked", FAKED},   {"none", NONE},
               {"Real", NO_MODE}, {"rea", NO_MODE},       {"reall", NO_MODE}, {"", NO_MODE}};
  for (const auto& c : cases) {
    EXPECT_EQ(launcher::appdir_netview_code(c.word, std::string(c.word).size()), c.code) << c.word;
  }
}

class NetviewSources : public ::testing::Test {
 protected:
  void SetUp() override {
    root.write("/apps/files.kpa/INFO", "name=Files\nnet=none\n");
    root.write("/apps/mail.kpa/INFO", "name=Mail\n");
    // The tests use the scan positions 0 for Files and 1 for Mail, so they cannot go on unless
    // both were found.
    ASSERT_EQ(launcher::appdir_scan("/apps", false), 2u);
  }
  int64_t host_default = 1;
  host::test_root root;
  // The lambda reads host_default at each call, so a test can change the answer after the fixture
  // is built.
  test::fake_host host{[this](const test::host_call& c) -> int64_t {
    return c.nr == 1310 ? host_default : test::PASS_ON;
  }};
};

TEST_F(NetviewSources, UserFileThenInfoThenHost) {
  const uint64_t files = 0, mail = 1;
  EXPECT_EQ(launcher::appdir_netview_for("anna", files, "Files"), NONE);
  EXPECT_EQ(launcher::appdir_netview_for("anna", mail, "Mail"), FILTERED);
  // Two lookups made one host call: INFO settled Files with none, and only Mail, which has no net
  // line, went on to the host.
  ASSERT_EQ(host.count(1310), 1u);
  const test::host_call call = host.calls_of(1310)[0];
  EXPECT_EQ(call.a[0], 0u);
  EXPECT_EQ(call.a[1], 14u);
  EXPECT_EQ(call.a[2], 0u);
  root.write("/users/anna/config/netview", "# mine\nFiles faked\nMail real\n");
  EXPECT_EQ(launcher::appdir_netview_for("anna", files, "Files"), FAKED);
  EXPECT_EQ(launcher::appdir_netview_for("anna", mail, "Mail"), REAL);
  // The title the launcher shows decides, not the INFO name.
  EXPECT_EQ(launcher::appdir_netview_for("anna", files, "Dateien"), NONE);
  // No user, another user, a name too long for its path: the file is not read.
  EXPECT_EQ(launcher::appdir_netview_for("", files, "Files"), NONE);
  EXPECT_EQ(launcher::appdir_netview_for("ben", mail, "Mail"), FILTERED);
  EXPECT_EQ(launcher::appdir_user_netview(std::string(64, 'a').c_str(), "Mail"), NO_MODE);
  EXPECT_EQ(launcher::appdir_user_netview(nullptr, "Mail"), NO_MODE);
  root.write("/users/anna/config/netview", "");
  EXPECT_EQ(launcher::appdir_user_netview("anna", "Mail"), NO_MODE);
  // Past the count there is no INFO mode.
  EXPECT_EQ(launcher::appdir_info_netview(2), NO_MODE);
}

TEST_F(NetviewSources, HostAnswersOutsideTheModesAreReal) {
  const struct {
    int64_t answer;
    uint64_t mode;
  } cases[] = {{0, REAL}, {2, FAKED}, {3, NONE}, {4, REAL}, {7, REAL}, {-1, REAL}, {-38, REAL}};
  // Answers above 3 and negative error results both fall back to real, so a caller never receives
  // a number outside the modes.
  for (const auto& c : cases) {
    host_default = c.answer;
    EXPECT_EQ(launcher::appdir_system_netview(), c.mode) << c.answer;
  }
}

}  // namespace
