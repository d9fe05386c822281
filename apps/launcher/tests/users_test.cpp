// User lookup: the host's user id, the passwd readers of both the lookup and the catalogue against
// awk as the oracle, and the cache read once.
#include "launcher/users.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "base/tests/fake_host.h"
#include "host/session.h"
#include "host/test_root.h"
#include "launcher/locale.h"
#include "launcher/tests/helpers.h"

namespace {

// The passwd readers run here over literal texts, over random texts with awk as the judge, and
// through the host with a root of their own. The name lookup is built from the line and field
// readers, so those are tested alone as well. The passwd cache is shared by the process and
// survives from one test to the next, so tests that use it first call users_load_passwd to replace
// or empty what an earlier one left.
std::string name_in(const std::string& text, uint64_t uid, uint64_t size = 64) {
  std::string out(size, '-');
  if (!launcher::users_find_name(text.c_str(), uid, out.data(), size)) return "<none>";
  return out.c_str();
}

TEST(UsersPasswd, NameOfUid) {
  // A uid of 0 is the delicate one: an empty line or the field "a12" must not pass for root.
  // Leading digits are enough, so "12ab" matches 12. A size of 4 leaves room for three letters and
  // the NUL, hence "abc".
  struct {
    const char* name;
    std::string text;
    uint64_t uid;
    uint64_t size;
    const char* want;
  } cases[] = {
      {"FullLine", "anna:x:1000:1000::/users/anna:/bin/sh\n", 1000, 64, "anna"},
      {"RootAfterEmptyLine", "\nroot:x:0:0\n", 0, 64, "root"},
      {"RootAfterComment", "# users\nroot:x:0:0\n", 0, 64, "root"},
      {"EmptyLineIsNoRoot", "\n\n", 0, 64, "<none>"},
      {"LeadingDigitsCount", "ab:x:12ab:1\n", 12, 64, "ab"},
      {"NonDigitFieldNoMatch", "ab:x:a12:1\n", 0, 64, "<none>"},
      {"TwoFieldsNoMatch", "ab:x\n", 0, 64, "<none>"},
      {"EmptyFieldNoMatch", "ab:x::1\n", 0, 64, "<none>"},
      {"NameCutToBuffer", "abcdefgh:x:5:5\n", 5, 4, "abc"},
      {"NoFinalLineFeed", "root:x:0:0\nben:x:1001:1001", 1001, 64, "ben"},
      {"FirstMatchWins", "a:x:7:7\nb:x:7:7\n", 7, 64, "a"},
      {"EmptyNameMatches", ":x:7:7\nb:x:7:7\n", 7, 64, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(name_in(c.text, c.uid, c.size), c.want) << c.name;
}

TEST(UsersPasswd, LinesAndFields) {
  // Eight bytes hold seven characters and a NUL, so the ten-letter line below is cut to "bcdefgh"
  // and the result is the copied length, 7, not the line's length.
  char out[8];
  EXPECT_EQ(launcher::users_line_count(""), 0u);
  EXPECT_EQ(launcher::users_line_count("a\n"), 1u);
  EXPECT_EQ(launcher::users_line_count("a\nb"), 2u);
  EXPECT_EQ(launcher::users_line_count("\n\n"), 2u);
  EXPECT_EQ(launcher::users_line("a\nbcdefghijk\n", 1, out, sizeof out), 7);
  EXPECT_STREQ(out, "bcdefgh");
  EXPECT_EQ(launcher::users_line("a\n", 1, out, sizeof out), -1);
  // An empty line in the middle gives length 0; only a line past the end gives -1.
  EXPECT_EQ(launcher::users_line("a\n\nc", 1, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(launcher::users_field("a::c", 1, out, sizeof out));
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(launcher::users_field("a::c", 2, out, sizeof out));
  EXPECT_STREQ(out, "c");
  // "a::c" has the fields 0 to 2. Asking for field 3 fails and also empties the buffer, so the "c"
  // from the call before does not linger.
  EXPECT_FALSE(launcher::users_field("a::c", 3, out, sizeof out));
  EXPECT_STREQ(out, "");
}

// The host's logged-in user, else the effective user id.
TEST(UsersCurrent, HostAnswerOrEffectiveUser) {
  constexpr int64_t EUID = 4242;
  struct {
    const char* name;
    int64_t host;
    uint64_t want;
  } cases[] = {{"HostAnswers", 1001, 1001},
               {"HostAnswersZero", 0, EUID},
               {"HostFails", -38, EUID},
               {"HostFailsOtherwise", -1, EUID}};
  for (const auto& c : cases) {
    test::fake_host host([&](const test::host_call& call) -> int64_t {
      // Only this one session query gets the row's answer. A result of 0 or below has to lead to
      // the effective user id, and calls other than these two fail with -38.
      if (call.nr == 1870 && call.a[0] == 8) return c.host;
      if (call.nr == base::NR_GETEUID) return EUID;
      return -38;
    });
    EXPECT_EQ(launcher::users_current_uid(), c.want) << c.name;
  }
}

TEST(UsersCache, ReadOnceAndOnlyItsFirstBytes) {
  host::test_root root;
  char out[64] = "untouched";
  // With no passwd file in the root the load fails, which also empties a cache filled by an
  // earlier test. The lookup below then tries to load again, fails and leaves the caller's buffer
  // alone.
  EXPECT_EQ(launcher::users_load_passwd(), -1);
  EXPECT_FALSE(launcher::users_name_of(0, out, sizeof out));
  EXPECT_STREQ(out, "untouched");
  // "late" starts at byte 4,090 and its uid would run past byte 4,095.
  root.write("/etc/passwd", "root:x:0:0\n#" + std::string(4077, '.') + "\nlate:x:1:1\n");
  EXPECT_TRUE(launcher::users_name_of(0, out, sizeof out));
  EXPECT_STREQ(out, "root");
  EXPECT_FALSE(launcher::users_name_of(1, out, sizeof out));
  // The file now names another root user, but the loaded text is kept, so the old name must still
  // come back.
  root.write("/etc/passwd", "changed:x:0:0\n");
  EXPECT_TRUE(launcher::users_name_of(0, out, sizeof out));
  EXPECT_STREQ(out, "root");
}

// Random passwd texts: names of any length, third fields of digits with and without junk behind,
// short lines, comments and blanks. The junk leaves out what awk reads as part of a number
// ("e", ".", "x").
std::string random_passwd(std::mt19937& rng) {
  // Taking the remainder of the generator's output keeps the texts the same with every standard
  // library, which the library's distributions do not promise.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string letters = "abcdfghijklmnopqrstuvwyz_-# \t";
  auto word = [&](int max) {
    std::string w;
    for (int i = pick(max + 1); i > 0; --i)
      w += letters[static_cast<size_t>(pick(static_cast<int>(letters.size())))];
    return w;
  };
  std::string text;
  for (int lines = 1 + pick(90); lines > 0; --lines) {
    switch (pick(8)) {
      case 0:
        text += "\n";
        continue;
      case 1:
        text += word(20) + "\n";
        continue;
      case 2:
        text += word(5) + ":" + word(3) + "\n";
        continue;
      default:
        break;
    }
    // User ids stay below 40, with 0 to 2 drawn more often, so that the four ids looked up later
    // are found often enough.
    std::string uid = std::to_string(pick(6) == 0 ? pick(3) : pick(40));
    if (pick(4) == 0) uid += word(3);
    if (pick(8) == 0) uid = word(3) + uid;
    // One name in six may be up to 300 bytes long, which can push the uid field past the 255 bytes
    // of a line that the lookup sees.
    text += word(pick(6) == 0 ? 300 : 10) + ":x:" + uid;
    if (pick(3) != 0) text += ":" + word(8) + "::/users:/bin/sh";
    if (lines > 1 || pick(2) == 0) text += "\n";
  }
  return text;
}

TEST(UsersPasswd, BothReadersAgreeWithAwk) {
  // A file of this process's own: other builds run the same test at the same time.
  const std::string path = testing::TempDir() + "users_oracle_passwd." + std::to_string(getpid());
  std::mt19937 rng(40);
  int compared = 0, found_names = 0;
  for (int file = 0; file < 150; ++file) {
    const std::string text = random_passwd(rng);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    for (uint64_t uid : {0u, 1u, 7u, 23u}) {
      const std::string u = std::to_string(uid);
      // The pipeline repeats the lookup's limits: 4,095 bytes of file, 255 of a line and 63 of a
      // name. The C locale makes awk count bytes, and the digit pattern keeps text that awk would
      // read as 0 from matching uid 0.
      const std::string lookup =
          test::shell_output("head -c 4095 " + path +
              " | cut -b 1-255 | LC_ALL=C awk -F: '$3 ~ /^[0-9]/ && $3+0 == " + u +
              " {print substr($1, 1, 63); exit}'");
      // awk ends its output with a line feed, which is removed here. A match with an empty name
      // prints just that line feed, so it stays distinct from no match, which prints nothing.
      const std::string want = lookup.empty() ? "<none>" : lookup.substr(0, lookup.size() - 1);
      const std::string cached = text.substr(0, 4095);
      EXPECT_EQ(name_in(cached, uid), want) << "file " << file << " uid " << uid;
      found_names += want != "<none>";

      // The catalogue's reader has other limits, 1,023 bytes of file and 39 of a name, and it
      // passes over empty names. It is given the whole text below because it makes the cut itself.
      const std::string catalogue =
          test::shell_output("head -c 1023 " + path + " | LC_ALL=C awk -F: '$3 ~ /^[0-9]/ && $3+0 == " + u +
              " && $1 != \"\" {print substr($1, 1, 39); exit}'");
      char out[launcher::LOCALE_NAME_BYTES] = "-";
      const bool found = launcher::locale_passwd_name(text.data(), text.size(), uid, out);
      EXPECT_EQ(found ? std::string(out) : "<none>",
                catalogue.empty() ? "<none>" : catalogue.substr(0, catalogue.size() - 1))
          << "file " << file << " uid " << uid;
      compared += 2;
    }
  }
  std::remove(path.c_str());
  EXPECT_EQ(compared, 150 * 4 * 2);
  // Most lookups must find a name, or the comparison says little.
  EXPECT_GT(found_names, 300);
}

}  // namespace

namespace {

// Through the host: the session user is the logged-in user, and its name comes from the root's
// passwd.
TEST(UsersHost, SessionUserAndItsName) {
  host::test_root root;
  root.write("/etc/passwd", "root:x:0:0\nben:x:1001:1001::/users/ben:/bin/sh\n");
  // The explicit load replaces text cached by an earlier test; users_name_of alone would go on
  // using it.
  EXPECT_GE(launcher::users_load_passwd(), 0);
  host::session_set_uid(1001);
  const uint64_t uid = launcher::users_current_uid();
  EXPECT_EQ(uid, 1001u);
  char out[64] = "";
  EXPECT_TRUE(launcher::users_name_of(uid, out, sizeof out));
  EXPECT_STREQ(out, "ben");
  // A session user of 0 counts as no answer, so this result comes from the effective user id.
  host::session_set_uid(0);
  EXPECT_EQ(launcher::users_current_uid(), 0u);
  host::session_set_uid(host::DEFAULT_SESSION_UID);
}

}  // namespace
