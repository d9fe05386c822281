// The message catalogue: its line grammar, the value cut, the key bound, the language choice and
// a whole start-up over a small root.
#include "launcher/locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "base/tests/fake_host.h"
#include "host/session.h"
#include "host/test_root.h"

namespace {

using launcher::locale_load_english;
using launcher::locale_translate;

// Small catalogue texts go to the parser through locale_load_english, and locale_translate then
// shows what was stored. The readers that pick a language code or a user name are pure functions
// over text, so they are tested without files. LocaleRoot then runs the whole start-up over a
// small root with a scripted user id, and the last test does the same on the demo system. The
// catalogue is one table shared by the process, so a test has to load its own English text before
// it translates.
struct line_case {
  const char* name;
  std::string file;
  std::string key;
  std::string want;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing row
// would be shown as raw bytes of the struct.
void PrintTo(const line_case& c, std::ostream* os) { *os << c.name; }

std::string repeat(char c, size_t n) { return std::string(n, c); }

// A key that is not in the table translates to itself, so a row whose wanted text equals its key
// says that the line was skipped. Values of up to 191 bytes stay whole. A longer one is cut to 191
// bytes and then loses its last character, whole or not: 192 times x gives 190, and 189 times x, a
// two-byte character and y give 189, because the cut ends just behind that character. Stepping
// back over continuation bytes stops at the start of the value, so 200 of them leave an empty
// value.
const std::vector<line_case> LINE_CASES = {
    {"SpacesAroundKeyAndOneAfterEquals", "launcher.run = Start\n", "launcher.run", "Start"},
    {"SecondBlankAfterEqualsStays", "launcher.run =  Start\n", "launcher.run", " Start"},
    {"TabBeforeEqualsIsKeyByte", "a\t= x\n", "a\t", "x"},
    {"TabKeyIsNotTheBareKey", "a\t= x\n", "a", "a"},
    {"LeadingSpacesTrimmed", "   a   =v\n", "a", "v"},
    {"HashAtStartIsComment", "#a=v\n", "#a", "#a"},
    {"HashAfterBlankIsKey", " #a=v\n", "#a", "v"},
    {"EscapedLineBreak", "a=x\\ny\n", "a", "x\ny"},
    {"EscapedTab", "a=x\\ty\n", "a", "x\ty"},
    {"EscapedBackslash", "a=x\\\\ny\n", "a", "x\\ny"},
    {"UnknownEscapeStays", "a=\\q\n", "a", "\\q"},
    {"TrailingBackslashStays", "a=x\\", "a", "x\\"},
    {"CarriageReturnKept", "a=v\r\nb=w\r\n", "a", "v\r"},
    {"TrailingBlanksKept", "a=v  \t\n", "a", "v  \t"},
    {"EmptyValueStaysEmpty", "a=\n", "a", ""},
    {"OneSpaceValueIsEmpty", "a= \n", "a", ""},
    {"SecondEqualsInValue", "a=b=c\n", "a", "b=c"},
    {"NoEqualsSkipped", "a\nb=1\n", "a", "a"},
    {"LaterLineWins", "a=1\na=2\n", "a", "2"},
    {"LastLineWithoutLineFeed", "a=1\nb=2", "b", "2"},
    {"Key47Stored", repeat('k', 47) + "=v\n", repeat('k', 47), "v"},
    {"Key48Skipped", repeat('k', 48) + "=v\n", repeat('k', 48), repeat('k', 48)},
    {"Value190Whole", "a=" + repeat('x', 190), "a", repeat('x', 190)},
    {"Value191Whole", "a=" + repeat('x', 191), "a", repeat('x', 191)},
    {"Value192LosesTwo", "a=" + repeat('x', 192), "a", repeat('x', 190)},
    {"EscapesCountAsOneByte", "a=" + repeat('x', 189) + "\\n\\t", "a", repeat('x', 189) + "\n\t"},
    {"CutInsideTwoByte", "a=" + repeat('x', 190) + "\xC3\xA9", "a", repeat('x', 190)},
    {"CutInsideThreeByte", "a=" + repeat('x', 189) + "\xE2\x82\xAC", "a", repeat('x', 189)},
    {"CutInsideFourByte", "a=" + repeat('x', 188) + "\xF0\x9F\x98\x80", "a", repeat('x', 188)},
    {"CutAfterWholeCharacterDropsIt", "a=" + repeat('x', 189) + "\xC3\xA9y", "a", repeat('x', 189)},
    {"CutWalkStopsAtValueStart", "a=" + repeat('\x80', 200), "a", ""},
};

class LocaleLines : public testing::TestWithParam<line_case> {};

// Loading English replaces the table, so no row sees the keys of the row before it.
TEST_P(LocaleLines, KeyTranslatesAsTheFileSays) {
  const line_case& c = GetParam();
  locale_load_english(c.file.data(), c.file.size());
  EXPECT_EQ(locale_translate(c.key.c_str()), c.want);
}

// The row's name becomes the end of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, LocaleLines, testing::ValuesIn(LINE_CASES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The empty text must give the starting value unchanged, since no byte is mixed in.
TEST(LocaleHash, IsStandardFnv1a) {
  struct {
    const char* text;
    uint64_t want;
  } cases[] = {
      {"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
  for (const auto& c : cases) {
    EXPECT_EQ(launcher::locale_hash(c.text, std::string(c.text).size()), c.want) << c.text;
  }
}

// The keys k0 to k1024 are one more than the table takes, so k1024 is dropped. The second k0 line
// comes when the table is already full and must still replace the value, so a known key has to be
// looked up before the table is found full.
TEST(LocaleCatalogue, KeysPastTheTableAreDroppedButKnownKeysStillChange) {
  std::string file;
  for (int i = 0; i < 1025; ++i) file += "k" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
  file += "k0=again\n";
  EXPECT_EQ(locale_load_english(file.data(), file.size()), launcher::LOCALE_MAX_ENTRIES);
  EXPECT_STREQ(locale_translate("k1023"), "v1023");
  EXPECT_STREQ(locale_translate("k1024"), "k1024");
  EXPECT_STREQ(locale_translate("k0"), "again");
}

TEST(LocaleCatalogue, SkippedLinesAddNoEntry) {
  // In order: a key that is empty once its blanks are trimmed, a line without an equals sign, a
  // comment, an empty line and a key one byte too long.
  const std::string file = "  =v\nnovalue\n#c=1\n\n" + repeat('k', 48) + "=v\n";
  EXPECT_EQ(locale_load_english(file.data(), file.size()), 0u);
}

TEST(LocaleCatalogue, OverlayChangesOnlyKnownKeys) {
  const std::string en = "a=one\nb=two\n";
  const std::string de = "a=eins\nnur.de=drei\n";
  locale_load_english(en.data(), en.size());
  // The result is 1 and not 2, because nur.de has no English entry to change; an overlay adds no
  // keys, so the count below stays at 2.
  EXPECT_EQ(launcher::locale_parse(de.data(), de.size(), launcher::LOCALE_OVERLAY), 1u);
  EXPECT_STREQ(locale_translate("a"), "eins");
  EXPECT_STREQ(locale_translate("b"), "two");
  EXPECT_STREQ(locale_translate("nur.de"), "nur.de");
  EXPECT_EQ(launcher::locale_count(), 2u);
}

TEST(LocaleCatalogue, WithoutEnglishEveryKeyIsItself) {
  const std::string en = "a=one\n";
  locale_load_english(en.data(), en.size());
  // Loading an empty text is also the way to clear the table: the value stored just before is gone
  // afterwards.
  locale_load_english("", 0);
  EXPECT_STREQ(locale_translate("a"), "a");
  EXPECT_STREQ(locale_translate(""), "");
  EXPECT_FALSE(launcher::locale_load_lang("en"));
}

struct code_case {
  const char* name;
  std::string file;
  const char* want;  // null: no code
};

std::string code_of(bool (*reader)(const char*, uint64_t, char*), const std::string& file) {
  // The buffer starts as "-", so a reader that reports success without writing a code shows up as
  // "-" in the comparison.
  char out[launcher::LOCALE_CODE_BYTES] = "-";
  return reader(file.data(), file.size(), out) ? std::string(out) : std::string("<none>");
}

TEST(LocaleChoice, UserFileGivesItsLeadingLetters) {
  // The code is the run of small letters at the very start: "pt_BR" stops at the underscore and
  // gives "pt", while "De" and " de" have no such run. Eight letters are refused and not cut to
  // seven.
  const code_case cases[] = {
      {"RegionCut", "pt_BR\n", "pt"},
      {"PlainCode", "de", "de"},
      {"SevenLetters", "abcdefg", "abcdefg"},
      {"EightLettersNoCode", "abcdefgh", nullptr},
      {"CapitalNoCode", "De", nullptr},
      {"LeadingBlankNoCode", " de", nullptr},
      {"Empty", "", nullptr},
      {"OnlyFifteenBytesCount", repeat(' ', 15) + "de", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(code_of(launcher::locale_user_code, c.file), c.want ? c.want : "<none>") << c.name;
  }
}

TEST(LocaleChoice, SystemFileGivesTheFirstLangLine) {
  // The first line whose key is lang decides, even when it yields no code: "lang=DE" gives none
  // although "lang=fr" follows. In the last row 255 comment bytes fill what is read, so the lang
  // line behind them is not seen.
  const code_case cases[] = {
      {"BlanksAround", "lang = de\n", "de"},
      {"TabsAround", "\tlang\t=\tfr", "fr"},
      {"CapitalFailsWithoutLookingFurther", "lang=DE\nlang=fr\n", nullptr},
      {"CommentPassedOver", "#lang=fr\nlang=it\n", "it"},
      {"OtherKeysPassedOver", "language=fr\nx=1\nlang=es_ES.UTF-8\n", "es"},
      {"NoLangLine", "# nothing\n", nullptr},
      {"EmptyAfterEquals", "lang=\nlang=de\n", nullptr},
      {"CrEndsTheCode", "lang=nl\r\n", "nl"},
      {"EightLettersNoCode", "lang=abcdefgh", nullptr},
      {"Past255BytesUnread", repeat('#', 255) + "\nlang=de", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(code_of(launcher::locale_system_code, c.file), c.want ? c.want : "<none>") << c.name;
  }
}

std::string passwd_name(const std::string& file, uint64_t uid) {
  char out[launcher::LOCALE_NAME_BYTES] = "-";
  return launcher::locale_passwd_name(file.data(), file.size(), uid, out) ? out : "<none>";
}

TEST(LocalePasswd, FindsTheFirstNamedLineOfTheUid) {
  const std::string demo = "root:x:0:0::/root:/bin/sh\nanna:x:1000:1000::/users/anna:/bin/sh\n";
  EXPECT_EQ(passwd_name(demo, 1000), "anna");
  EXPECT_EQ(passwd_name(demo, 0), "root");
  EXPECT_EQ(passwd_name(demo, 1), "<none>");
  // A matching line with an empty name is passed over here, whereas users_find_name accepts such a
  // line and returns an empty name.
  EXPECT_EQ(passwd_name(":x:7:7\nsam:x:7:7", 7), "sam");
  EXPECT_EQ(passwd_name("ab:x:12ab:1", 12), "ab");
  // Neither an empty third field nor a missing one counts as a user id.
  EXPECT_EQ(passwd_name("ab:x::1\nab:x", 1), "<none>");
  EXPECT_EQ(passwd_name(repeat('n', 45) + ":x:5:5", 5), repeat('n', 39));
  // Only the first 1,023 bytes are read: "anna:x:1000" must end by byte 1,023.
  auto padded = [](size_t n) { return "#" + repeat('.', n - 2) + "\n"; };
  EXPECT_EQ(passwd_name(padded(1012) + "anna:x:1000:1000", 1000), "anna");
  // One more byte of padding pushes the last 0 of the uid out of the part that is read. The line
  // then reads as uid 100, so 1000 finds nothing and 100 finds anna.
  EXPECT_EQ(passwd_name(padded(1013) + "anna:x:1000:1000", 1000), "<none>");
  EXPECT_EQ(passwd_name(padded(1013) + "anna:x:1000:1000", 100), "anna");
}

// A root with English and German catalogues and the user anna; getuid answers uid.
class LocaleRoot : public testing::Test {
 protected:
  // Neither /etc/locale.conf nor anna's own locale file is written here, so a test starts without
  // a chosen language and adds the source it needs.
  void SetUp() override {
    root.write("/usr/share/locale/en/messages", "a=one\nb=two\n");
    root.write("/usr/share/locale/de/messages", "a=eins\nnur.de=drei\n");
    root.write("/etc/passwd", "root:x:0:0\nanna:x:1000:1000::/users/anna:/bin/sh\n");
  }
  void as_uid(uint64_t uid) {
    // The lambda holds uid by value because it is called long after as_uid has returned. Calls
    // other than getuid are passed on, so file reads still reach the root.
    host.answer([uid](const test::host_call& c) {
      return c.nr == base::NR_GETUID ? static_cast<int64_t>(uid) : test::PASS_ON;
    });
  }
  std::string choose(launcher::locale_source want) {
    char code[launcher::LOCALE_CODE_BYTES] = "";
    EXPECT_EQ(launcher::locale_choose(code), want);
    return code;
  }

  host::test_root root;
  test::fake_host host;
};

TEST_F(LocaleRoot, UserFileThenSystemFileThenEnglish) {
  as_uid(1000);
  // The sources are added from the weakest to the strongest, so each step shows the new one
  // winning over those already present.
  EXPECT_EQ(choose(launcher::LOCALE_FROM_DEFAULT), "en");
  root.write("/etc/locale.conf", "lang = fr\n");
  EXPECT_EQ(choose(launcher::LOCALE_FROM_SYSTEM), "fr");
  root.write("/users/anna/config/locale", "de_DE\n");
  EXPECT_EQ(choose(launcher::LOCALE_FROM_USER), "de");
  as_uid(1001);  // no such user: the system file decides
  EXPECT_EQ(choose(launcher::LOCALE_FROM_SYSTEM), "fr");
}

TEST_F(LocaleRoot, InitLaysTheUsersLanguageOverEnglish) {
  as_uid(1000);
  root.write("/users/anna/config/locale", "de");
  // The count is that of the English entries; the German overlay changes one of them and adds
  // none.
  EXPECT_EQ(launcher::locale_init(), 2u);
  EXPECT_STREQ(locale_translate("a"), "eins");
  EXPECT_STREQ(locale_translate("b"), "two");
  EXPECT_STREQ(locale_translate("nur.de"), "nur.de");
  // Choosing English again must undo the German value, while the unknown language below must fail
  // and leave the table as it is.
  EXPECT_TRUE(launcher::locale_load_lang("en"));
  EXPECT_STREQ(locale_translate("a"), "one");
  EXPECT_FALSE(launcher::locale_load_lang("xx"));
  EXPECT_STREQ(locale_translate("a"), "one");
}

TEST_F(LocaleRoot, MissingLanguageCatalogueKeepsEnglish) {
  as_uid(1000);
  // The root has no catalogue for sv, so the choice succeeds but its overlay cannot load, and
  // start-up still reports the two English entries.
  root.write("/etc/locale.conf", "lang=sv\n");
  EXPECT_EQ(launcher::locale_init(), 2u);
  EXPECT_STREQ(locale_translate("a"), "one");
}

TEST_F(LocaleRoot, NoEnglishCatalogueLeavesKeysAsThemselves) {
  std::filesystem::remove(root.real("/usr/share/locale/en/messages"));
  EXPECT_EQ(launcher::locale_init(), 0u);
  EXPECT_STREQ(locale_translate("a"), "a");
}

TEST_F(LocaleRoot, OnlyTheFirst64KiBOfACatalogueCount) {
  // The first line takes 6 bytes and "\nb=t" takes 4, so the comment filler brings the text to
  // exactly 65,536 bytes at the t. The "wo" added next lies beyond the limit, and b is stored as
  // "t", not "two".
  std::string en = "a=one\n" + repeat('#', 65536 - 6 - 4) + "\nb=t";
  en += "wo\n";
  root.write("/usr/share/locale/en/messages", en);
  EXPECT_EQ(launcher::locale_init(), 2u);
  EXPECT_STREQ(locale_translate("b"), "t");
}

}  // namespace

namespace {

// The demo system's own catalogues and users: ben (1001) reads German, anna (1000) English.
TEST(LocaleDemoRoot, LanguageFollowsTheUser) {
  host::install();
  ASSERT_TRUE(host::root_set((std::string(SM_BINARY_DIR) + "/demo-root").c_str()));
  // The session user has to be set before locale_init, which reads the user's language only while
  // it runs; that is why the switch to 1000 below needs a second call.
  host::session_set_uid(1001);
  EXPECT_GT(launcher::locale_init(), 40u);
  EXPECT_STREQ(locale_translate("launcher.run"), "Ausf\xC3\xBChren");
  host::session_set_uid(1000);
  launcher::locale_init();
  EXPECT_STREQ(locale_translate("launcher.run"), "Run");
  // The session user outlives this test, so it is put back for those that run later in the same
  // process.
  host::session_set_uid(host::DEFAULT_SESSION_UID);
}

}  // namespace
