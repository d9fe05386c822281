// INFO lines into an app's record, symbol records against the slot, directory batches, the pool's
// bound, and hideif paths of each kind through the real gate.
#include "launcher/appdir_info.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/tests/helpers.h"

namespace {

using launcher::appdir_record_word;
using launcher::appdir_text;

// The texts are copied into strings so that they outlast the next clear or parse, which may reuse
// the pool beneath them.
struct parsed {
  bool kept;
  std::string name, info, keys, fassung;
  uint64_t colour, net, hidden;
};

// Every case uses slot 0, so the clear comes first to keep one case's values from passing for the
// next one's. The text fields of a record are numbers that appdir_text resolves, while colour, net
// and hidden are read as they are. They are read even when the parse answers false, so a refused
// app's record can be compared too.
parsed parse(const std::string& text) {
  launcher::appdir_clear(false);
  parsed p;
  p.kept = launcher::appdir_parse_info(text.data(), text.size(), 0);
  p.name = appdir_text(appdir_record_word(0, launcher::APPDIR_NAME));
  p.info = appdir_text(appdir_record_word(0, launcher::APPDIR_INFO));
  p.keys = appdir_text(appdir_record_word(0, launcher::APPDIR_KEYS));
  p.fassung = appdir_text(appdir_record_word(0, launcher::APPDIR_FASSUNG));
  p.colour = appdir_record_word(0, launcher::APPDIR_ICON_COLOUR);
  p.net = appdir_record_word(0, launcher::APPDIR_NET_MODE);
  p.hidden = appdir_record_word(0, launcher::APPDIR_HIDDEN);
  return p;
}

TEST(AppdirInfo, LinesFillTheRecord) {
  struct {
    const char* name;
    std::string text;
    bool kept;
    const char* title;
    // The net word is the mode plus one, leaving 0 for no valid line: "faked" is mode 2 and is
    // stored as 3. A colour needs exactly six hex digits, whatever stands between them, so "(3c;
    // 78; d8)" gives 0x3c78d8, while five or seven digits leave the earlier value alone.
    uint64_t colour, net, hidden;
  } cases[] = {
      {"NameAndColour", "name=Files\nicon=#3c78d8\n", true, "Files", 0x3c78d8, 0, 0},
      {"MixedCaseDigits", "name=x\nicon=#1a2B3c", true, "x", 0x1a2b3c, 0, 0},
      {"DigitsAmongOtherBytes", "name=x\nicon=(3c; 78; d8)", true, "x", 0x3c78d8, 0, 0},
      {"FiveDigitsNoColour", "name=Files\nicon=3c78d", true, "Files", 0, 0, 0},
      {"SevenDigitsKeepEarlier", "name=x\nicon=112233\nicon=1122334", true, "x", 0x112233, 0, 0},
      {"BlanksAroundEqualsNoName", "name = Files\n", false, "", 0, 0, 0},
      {"BlankBeforeKeyNoName", " name=Files\n", false, "", 0, 0, 0},
      {"CapitalKeyNoName", "Name=Files\n", false, "", 0, 0, 0},
      {"CommentNoName", "#name=Files\n", false, "", 0, 0, 0},
      {"EmptyNameKept", "name=\n", true, "", 0, 0, 0},
      {"LastLineWithoutLineFeed", "icon=#000001\nname=Files", true, "Files", 1, 0, 0},
      {"LaterNameWins", "name=a\nname=b\n", true, "b", 0, 0, 0},
      {"ValueKeepsEqualsAndBlanks", "name= a=b \t\n", true, " a=b \t", 0, 0, 0},
      {"CarriageReturnStays", "name=Files\r\nnet=real\r\n", true, "Files\r", 0, 0, 0},
      {"NetWords", "name=x\nnet=faked\n", true, "x", 0, 3, 0},
      {"NetNone", "name=x\nnet=none\n", true, "x", 0, 4, 0},
      {"BadNetKeepsEarlier", "name=x\nnet=filtered\nnet=Real\nnet=real \n", true, "x", 0, 2, 0},
      {"MenuHidden", "name=x\nmenu=hidden\n", true, "x", 0, 0, 1},
      {"MenuSixBytesFromH", "name=x\nmenu=h12345\n", true, "x", 0, 0, 1},
      {"MenuHideTooShort", "name=x\nmenu=hide\n", true, "x", 0, 0, 0},
      {"MenuCapitalH", "name=x\nmenu=Hidden\n", true, "x", 0, 0, 0},
      {"HideifOneByteIgnored", "name=x\nhideif=x\n", true, "x", 0, 0, 0},
      {"HideifMissingPath", "name=x\nhideif=/no/such/file\n", true, "x", 0, 0, 0},
      {"EmptyLinesAndNoEquals", "\n\nname\nname=x\n\n", true, "x", 0, 0, 0},
  };
  // The expectations do not stop the loop, so one run reports all failing rows, each under its
  // name.
  for (const auto& c : cases) {
    const parsed p = parse(c.text);
    EXPECT_EQ(p.kept, c.kept) << c.name;
    EXPECT_EQ(p.name, c.title) << c.name;
    EXPECT_EQ(p.colour, c.colour) << c.name;
    EXPECT_EQ(p.net, c.net) << c.name;
    EXPECT_EQ(p.hidden, c.hidden) << c.name;
  }
}

TEST(AppdirInfo, TextsGoToThePool) {
  const parsed p = parse("name=Browser\ninfo=Visit\tweb pages\nkeys=web www\nfassung=8.0\n");
  EXPECT_EQ(p.info, "Visit\tweb pages");
  EXPECT_EQ(p.keys, "web www");
  EXPECT_EQ(p.fassung, "8.0");
  // A text that no longer fits is none, and the app keeps its place.
  launcher::appdir_clear(false);
  // Even an empty pool cannot take this text, because its NUL alone would pass the end.
  std::string big(launcher::APPDIR_POOL_BYTES, 'i');
  const std::string text = "name=Big\ninfo=" + big + "\nkeys=after\n";
  EXPECT_TRUE(launcher::appdir_parse_info(text.data(), text.size(), 0));
  EXPECT_STREQ(appdir_text(appdir_record_word(0, launcher::APPDIR_NAME)), "Big");
  EXPECT_EQ(appdir_record_word(0, launcher::APPDIR_INFO), 0u);
  // The refused info line must neither end the parse nor use up the pool, or the keys after it
  // would be lost.
  EXPECT_STREQ(appdir_text(appdir_record_word(0, launcher::APPDIR_KEYS)), "after");
  // A name that no longer fits still keeps its app, with the empty name.
  for (uint64_t n = 100; n > 0; --n) {
    // Each stored text takes room, so the inner loop ends once n bytes no longer fit. Counting n
    // down to 1 closes the remaining gap: at the end not even one byte fits, so the four bytes of
    // "Late" cannot.
    while (launcher::appdir_pool_add(big.data(), n) != 0) {
    }
  }
  const std::string named = "name=Late\n";
  EXPECT_TRUE(launcher::appdir_parse_info(named.data(), named.size(), 1));
  EXPECT_EQ(appdir_record_word(1, launcher::APPDIR_NAME), 0u);
}

// The largest text is two bytes below the pool's size: one byte goes to its NUL and one is kept
// because 0 stands for the empty text. The refused first add must leave the pool untouched, as the
// second needs all of it.
TEST(AppdirPool, RefusesWhatWouldPassItsLastByte) {
  launcher::appdir_clear(false);
  std::string text(launcher::APPDIR_POOL_BYTES, 'p');
  EXPECT_EQ(launcher::appdir_pool_add(text.data(), launcher::APPDIR_POOL_BYTES - 1), 0u);
  const uint64_t stored = launcher::appdir_pool_add(text.data(), launcher::APPDIR_POOL_BYTES - 2);
  ASSERT_NE(stored, 0u);
  EXPECT_EQ(std::strlen(appdir_text(stored)), launcher::APPDIR_POOL_BYTES - 2);
  EXPECT_EQ(launcher::appdir_pool_add("", 0), 0u);
  EXPECT_STREQ(appdir_text(0), "");
}

// A pixel takes four bytes, so 64 by 16 needs 4096 and fits, while 64 by 64 would need 16384. The
// side limit holds by itself: 65 by 1 has its full 260 bytes and is still refused. Sides of
// 0x80000000 multiply to 2^64 bytes, which wraps to 0 in 64 bits, so they must be refused before
// the product is trusted.
TEST(AppdirSymbol, WholeRecordsThatFitTheSlot) {
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool fits;
  } cases[] = {
      {"ThirtyTwoSquare", test::symbol_record(32, 32, 4096), true},
      {"SixteenSquare", test::symbol_record(16, 16, 1024), true},
      {"OnePixel", test::symbol_record(1, 1, 4), true},
      {"WideStrip", test::symbol_record(64, 16, 4096), true},
      {"SixtyFourSquareHeader", test::symbol_record(64, 64, 4096), false},
      {"OnePixelShort", test::symbol_record(16, 16, 1023), false},
      {"ZeroWidth", test::symbol_record(0, 5, 0), false},
      {"SideOverSixtyFour", test::symbol_record(65, 1, 260), false},
      {"HugeSidesWouldWrap", test::symbol_record(0x80000000u, 0x80000000u, 16), false},
      {"WrongMagic", test::symbol_record(16, 16, 1024, "KXYZ"), false},
      {"TenBytes", std::vector<uint8_t>{'K', 'S', 'Y', 'M', 1, 0, 0, 0, 1, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launcher::appdir_symbol_fits(c.bytes.data(), c.bytes.size()), c.fits) << c.name;
  }
}

// Appends one getdents64 record: the length as given, the name's bytes, a NUL when asked.
void add_dirent(std::vector<uint8_t>& batch, uint16_t length, const std::string& name,
                bool nul = true) {
  // In a getdents64 record the length is a 16-bit number at byte 16 and the name starts at byte
  // 19.
  const size_t at = batch.size();
  batch.resize(at + std::max<size_t>(length, 19), 0);  // a short record still has its length
  std::memcpy(batch.data() + at + 16, &length, 2);
  // Without the test, a length below 19 would wrap to a huge room. A length of 32 leaves 13 bytes
  // for the name.
  const size_t room = length > 19 ? length - 19 : 0;
  std::memcpy(batch.data() + at + 19, name.data(), std::min(room, name.size()));
  if (!nul && room > 0) std::memset(batch.data() + at + 19, 'n', room);
}

// The walk keeps its place in at, which appdir_dirent_next moves on; a null answer ends it.
std::vector<std::string> names_of(const std::vector<uint8_t>& batch) {
  std::vector<std::string> out;
  uint64_t at = 0;
  while (const char* name = launcher::appdir_dirent_next(batch.data(), batch.size(), &at)) {
    out.push_back(name);
  }
  return out;
}

// A length of 0 could never move the walk on, 19 leaves no byte for a name, and the last batch
// claims 24 bytes where 23 remain. The names before such a record must still come out.
TEST(AppdirDirents, BatchesEndAtRecordsTheyCannotHold) {
  std::vector<uint8_t> batch;
  add_dirent(batch, 32, "a.kpa");
  add_dirent(batch, 24, "a.kpa", false);  // its name has no NUL inside the record: skipped
  add_dirent(batch, 32, "b.kpa");
  EXPECT_EQ(names_of(batch), (std::vector<std::string>{"a.kpa", "b.kpa"}));
  std::vector<uint8_t> zero = batch;
  add_dirent(zero, 0, "");
  add_dirent(zero, 24, "after");
  std::vector<uint8_t> short_record = batch;
  add_dirent(short_record, 19, "");
  add_dirent(short_record, 24, "after");
  std::vector<uint8_t> past_end = batch;
  add_dirent(past_end, 24, "cut");
  past_end.resize(past_end.size() - 1);
  for (const auto* cut : {&zero, &short_record, &past_end}) {
    EXPECT_EQ(names_of(*cut), (std::vector<std::string>{"a.kpa", "b.kpa"}));
  }
}

// Only the ending counts, in lower case and with at least one byte before it.
TEST(AppdirBundles, NamesEndingInKpaAfterAStem) {
  EXPECT_TRUE(launcher::appdir_is_bundle("a.kpa"));
  EXPECT_TRUE(launcher::appdir_is_bundle("x.kpa.kpa"));
  EXPECT_FALSE(launcher::appdir_is_bundle(".kpa"));
  EXPECT_FALSE(launcher::appdir_is_bundle("a.KPA"));
  EXPECT_FALSE(launcher::appdir_is_bundle("a.kpa~"));
  EXPECT_FALSE(launcher::appdir_is_bundle(""));
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. Paths given to
// hit are as the launcher sees them; root.real turns them into the host's paths for direct system
// calls.
class AppdirHideif : public ::testing::Test {
 protected:
  bool hit(const std::string& path) {
    return launcher::appdir_hideif_hit(path.data(), path.size());
  }
  host::test_root root;
};

TEST_F(AppdirHideif, RegularFilesAndDirectoriesCount) {
  root.write("/etc/x", "");
  root.write("/etc/d/inside", "");
  // The directory's path is 55 bytes, so seven more reach 62 and eight reach 63, one on either
  // side of the limit.
  const std::string long_dir = "/" + std::string(54, 'l');
  root.write(long_dir + "/abcdef", "");   // a path of 62 bytes
  root.write(long_dir + "/abcdefg", "");  // 63 bytes: too long to count
  EXPECT_TRUE(hit("/etc/x"));
  EXPECT_TRUE(hit("/etc/d"));
  EXPECT_TRUE(hit(long_dir + "/abcdef"));
  EXPECT_FALSE(hit(long_dir + "/abcdefg"));
  EXPECT_FALSE(hit("/etc/missing"));
  EXPECT_FALSE(hit("/"));  // one byte
  const std::string info = "name=x\nhideif=/etc/x\n";
  launcher::appdir_clear(false);
  // A hit drops the app even though it has a name.
  EXPECT_FALSE(launcher::appdir_parse_info(info.data(), info.size(), 0));
}

TEST_F(AppdirHideif, DeviceDoesNotCount) {
  ASSERT_EQ(mkdir(root.real("/etc").c_str(), 0755), 0);
  // The system's null device: opening it would be harmless, but no device is opened at all.
  if (mknod(root.real("/etc/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    // Making a device node usually needs privileges, so an ordinary user's run skips here instead
    // of failing.
    GTEST_SKIP() << "no device can be made here";
  }
  EXPECT_FALSE(hit("/etc/null"));
}

TEST_F(AppdirHideif, FifoNeitherCountsNorWaits) {
  ASSERT_EQ(mkdir(root.real("/etc").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(root.real("/etc/pipe").c_str(), 0644), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, so the call runs on its own
  // thread and the test waits five seconds at most.
  auto answer = std::async(std::launch::async, [&] { return hit("/etc/pipe"); });
  if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let a blocked open go, so that the test can end and report.
    const int fd = open(root.real("/etc/pipe").c_str(), O_WRONLY | O_NONBLOCK);
    // The future's destructor also waits for its thread, so leaving the test with the open still
    // blocked would hang it.
    answer.wait();
    if (fd >= 0) close(fd);
    FAIL() << "hideif waited on a FIFO";
  }
  EXPECT_FALSE(answer.get());
}

}  // namespace
