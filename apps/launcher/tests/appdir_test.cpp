// The scan over small roots through the real gate: which bundles are kept and in what order (with
// sort as the oracle), their paths and symbols, the INFO size line, the catalogue's titles, and
// the demo root.
#include "launcher/appdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "base/tests/fake_host.h"
#include "host/gate.h"
#include "host/netview.h"
#include "host/root.h"
#include "host/session.h"
#include "host/test_root.h"
#include "launcher/locale.h"
#include "launcher/netview.h"
#include "launcher/tests/helpers.h"

namespace {

// Four bytes per pixel follow the 12-byte header, so the record is as long as its size claims:
// symbol(32, 32) gives 12 + 4096 = 4108 bytes.
std::vector<uint8_t> symbol(uint32_t w, uint32_t h) {
  return test::symbol_record(w, h, 4ull * w * h);
}

// Each test writes bundles below /apps in its own root, scans, and then reads the results by
// index. The scan's results and the catalogue live in the launcher rather than in the fixture, so
// SetUp clears the catalogue, and an index means something only until the next scan.
class AppdirScan : public ::testing::Test {
 protected:
  // Titles here are the INFO names: no catalogue is left from another test.
  void SetUp() override { launcher::locale_load_english("", 0); }
  void bundle(const std::string& name, const std::string& info) {
    root.write("/apps/" + name + "/INFO", info);
  }
  // The bytes are copied as a range, so zero bytes in the sizes of the header do not end the
  // string early.
  void symbol_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    root.write("/apps/" + name + "/symbol", std::string(bytes.begin(), bytes.end()));
  }
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < launcher::appdir_count(); ++i)
      out.push_back(launcher::appdir_title(i));
    return out;
  }
  // Uses the same index as titles(), so entry i of both lists belongs to one app.
  std::vector<std::string> bundles() {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < launcher::appdir_count(); ++i) {
      out.push_back(launcher::appdir_bundle_name(i));
    }
    return out;
  }
  // The root's bundle folder in the order the file system lists it.
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    // ls -f does not sort and also lists the dot entries, which are dropped below. A name with a
    // line feed would come out as two entries, so tests that use this list keep to names without
    // one.
    std::string names = test::shell_output("ls -f " + root.real("/apps"));
    for (size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string name = names.substr(at, end - at);
      if (name != "." && name != "..") out.push_back(name);
    }
    return out;
  }

  host::test_root root;
};

// Three of the nine entries stay: a.kpa, alpha.kpa and beta.kpa. An empty name still counts as a
// name line and sorts first, so index 0 is a.kpa, 1 is alpha.kpa and 2 is beta.kpa in the checks
// below.
TEST_F(AppdirScan, KeepsNamedBundlesInNameOrder) {
  bundle("beta.kpa", "name=beta\ninfo=b\nicon=#102030\n");
  bundle("alpha.kpa", "name=Alpha\nkeys=first\n");
  bundle("a.kpa", "name=\n");
  bundle(".kpa", "name=four bytes are no bundle\n");
  bundle("plain", "name=no suffix\n");
  bundle("noname.kpa", "info=no name line\n");
  bundle("empty.kpa", "");
  // Writing another file creates the bundle's folder without an INFO in it.
  root.write("/apps/noinfo.kpa/start", "");
  root.write("/apps/file.kpa", "name=a file is read as a bundle and has no INFO\n");
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 3u);
  EXPECT_EQ(titles(), (std::vector<std::string>{"", "Alpha", "beta"}));
  EXPECT_STREQ(launcher::appdir_start_path(1), "/apps/alpha.kpa/start");
  EXPECT_STREQ(launcher::appdir_text(launcher::appdir_field(1, launcher::APPDIR_SYMBOL_PATH)),
               "/apps/alpha.kpa/symbol");
  EXPECT_STREQ(launcher::appdir_keys(1), "first");
  EXPECT_STREQ(launcher::appdir_info(2), "b");
  EXPECT_EQ(launcher::appdir_icon(2), 0x102030u);
  EXPECT_EQ(launcher::appdir_icon(1), 0u);
  // Past the count every app is empty.
  EXPECT_STREQ(launcher::appdir_title(3), "");
  EXPECT_STREQ(launcher::appdir_start_path(3), "");
  // Here 0 is the answer for no app; the texts give an empty string instead, so a caller needs no
  // null check.
  EXPECT_EQ(launcher::appdir_field(3, launcher::APPDIR_BUNDLE_NAME), 0u);
  EXPECT_EQ(launcher::appdir_icon(3), 0u);
  EXPECT_FALSE(launcher::appdir_hidden(3));
  // The second argument leaves the keys out: the same three bundles are kept, but Alpha's "first"
  // is gone.
  ASSERT_EQ(launcher::appdir_scan("/apps", true), 3u);
  EXPECT_STREQ(launcher::appdir_keys(1), "");
  // A folder that does not exist counts as no apps, not as an error value.
  EXPECT_EQ(launcher::appdir_scan("/no/such/folder", false), 0u);
  EXPECT_STREQ(launcher::appdir_title(0), "");
}

TEST_F(AppdirScan, NameOrderIsAStableByteSort) {
  // Names of capitals, small letters, blanks, CR, bytes above 0x7f and repeats, so that byte
  // order, prefixes and equal names all occur; sort -s keeps equal names in directory order.
  const char alphabet[] = {'a', 'B', 'b', ' ', '\r', '\x80', '\xc3', '\xa9', '~'};
  // The fixed seed gives the same names on every run, so a failure can be repeated.
  std::mt19937 rng(40);
  // 24 is as many bundles as a scan keeps, so none is dropped and the whole listing can be
  // compared.
  for (int i = 0; i < 24; ++i) {
    std::string name;
    // Lengths run from 0 to 3. Such short names over nine bytes bring out empty names, prefixes
    // and repeats.
    const int len = static_cast<int>(rng() % 4);
    for (int k = 0; k < len; ++k) name += alphabet[rng() % sizeof alphabet];
    bundle("b" + std::to_string(i) + ".kpa", "name=" + name + "\n");
  }
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 24u);
  std::string input;
  for (const std::string& b : listed()) {
    // Turns an INFO into a line for sort: substr(5) drops "name=" and the final line feed becomes
    // the tab between the fields. "name=aB\n" in b3.kpa gives "aB", a tab and "b3.kpa". The
    // alphabet has no tab, so the first one always ends the name.
    input += root.read("/apps/" + b + "/INFO").substr(5);
    input.back() = '\t';
    input += b + "\n";
  }
  // The file lies outside /apps, so it cannot be taken for a bundle.
  root.write("/sort-input", input);
  // LC_ALL=C compares bytes and -k1,1 limits the key to the name. Without -s, sort would settle
  // equal names by the whole line, that is by bundle name, and not by directory order.
  const std::string sorted =
      test::shell_output("LC_ALL=C sort -s -t '\t' -k1,1 " + root.real("/sort-input"));
  std::string got;
  for (uint64_t i = 0; i < 24; ++i) {
    // Written in the form of the sorted lines. The bundle name tells equal titles apart, so one
    // comparison checks both the order of names and the order among repeats.
    got += std::string(launcher::appdir_title(i)) + "\t" + launcher::appdir_bundle_name(i) + "\n";
  }
  EXPECT_EQ(got, sorted);
}

TEST_F(AppdirScan, FirstTwentyFourListedBundlesStay) {
  // All names are equal, so sorting cannot move anything and the result shows the directory order
  // alone.
  for (int i = 0; i < 30; ++i) bundle("app" + std::to_string(i) + ".kpa", "name=x\n");
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 24u);
  std::vector<std::string> first = listed();
  first.resize(24);
  const std::vector<std::string> kept = bundles();
  // Compared as sets first, so that a failure tells a wrong choice of bundles from a wrong order.
  EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()),
            std::set<std::string>(first.begin(), first.end()));
  // Equal names keep directory order.
  EXPECT_EQ(kept, first);
}

TEST_F(AppdirScan, BundlePathsPastTheirBoundAreSkipped) {
  // "/apps/" and the name: 119 bytes are read whole, 120 would cut "/symbol" and are left out.
  const std::string fits = std::string(113 - 4, 'f') + ".kpa";
  const std::string over = std::string(114 - 4, 'o') + ".kpa";
  bundle(fits, "name=fits\n");
  bundle(over, "name=over\n");
  symbol_file(fits, symbol(2, 2));
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 1u);
  EXPECT_STREQ(launcher::appdir_title(0), "fits");
  // "/start" adds 6 bytes, so the whole path is 125 bytes long and nothing was cut from it.
  EXPECT_EQ(std::strlen(launcher::appdir_start_path(0)), 119u + 6);
  // This INFO has no icon line, so a value other than 0 can only come from the symbol file, which
  // means its longer path was whole too.
  EXPECT_NE(launcher::appdir_icon(0), 0u);
}

TEST_F(AppdirScan, IconIsTheSlotOnlyForAWholeRecord) {
  // The slot flag says whether the icon should be the loaded record; otherwise the INFO colour is
  // expected. tenbytes ends inside the 12-byte header. kxyz keeps the first letter of the magic,
  // so a check of that byte alone would let it pass.
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool slot;
  } cases[] = {
      {"square32", symbol(32, 32), true},
      {"square16", symbol(16, 16), true},
      {"square64", symbol(64, 64), false},  // the slot holds its first 4,108 bytes only
      {"tenbytes",
       [] {
         auto s = symbol(1, 1);
         s.resize(10);
         return s;
       }(),
       false},
      {"kxyz",
       [] {
         auto s = symbol(4, 4);
         s[1] = 'X';
         s[2] = 'Y';
         s[3] = 'Z';
         return s;
       }(),
       false},
  };
  for (const auto& c : cases) {
    // The title equals the case's name, because the results come back in name order and are
    // matched to the cases by title. The colour is there to fall back on.
    bundle(std::string(c.name) + ".kpa", std::string("name=") + c.name + "\nicon=#0000ff\n");
    symbol_file(std::string(c.name) + ".kpa", c.bytes);
  }
  bundle("nofile.kpa", "name=nofile\nicon=#0000ff\n");
  bundle("none.kpa", "name=none\n");
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 7u);
  for (uint64_t i = 0; i < 7; ++i) {
    const std::string name = launcher::appdir_title(i);
    const uint64_t icon = launcher::appdir_icon(i);
    // With neither a symbol file nor an icon line there is nothing to fall back on, and the icon
    // is 0.
    if (name == "none") {
      EXPECT_EQ(icon, 0u);
      continue;
    }
    bool slot = false;
    for (const auto& c : cases) slot |= name == c.name && c.slot;
    if (!slot) {
      EXPECT_EQ(icon, 0x0000ffu) << name;
      continue;
    }
    const std::string file = root.read("/apps/" + name + ".kpa/symbol");
    // An icon is either a colour of at most 0xffffff or the address of a record. This has to stop
    // the test before memcmp, which would otherwise read from a colour as if it were an address.
    ASSERT_GT(icon, 0xffffffu) << name;
    // The comparison covers the header and all pixels, so a record that was loaded only in part
    // would fail.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(icon), file.data(), file.size()), 0)
        << name;
  }
}

// A host that hands out the symbol file a byte at a time: the scan stops after 64 reads.
TEST_F(AppdirScan, SymbolIsReadInSixtyFourReadsAtMost) {
  bundle("drip.kpa", "name=drip\nicon=#010203\n");
  symbol_file("drip.kpa", symbol(16, 16));
  int64_t symbol_fd = -1;
  uint64_t symbol_reads = 0;
  // Only the opening and reading of the symbol file are handled here. All other calls, the reads
  // of INFO among them, are passed on to the usual host.
  test::fake_host host([&](const test::host_call& c) -> int64_t {
    if (c.nr == base::NR_OPEN && std::strstr(reinterpret_cast<const char*>(c.a[0]), "/symbol")) {
      // The descriptor is kept because later reads carry only the number, not the path.
      return symbol_fd = host::root_open(reinterpret_cast<const char*>(c.a[0]), c.a[1], 0);
    }
    if (c.nr == base::NR_READ && static_cast<int64_t>(c.a[0]) == symbol_fd) {
      ++symbol_reads;
      // Hands over at most one byte, however many were asked for.
      return read(static_cast<int>(c.a[0]), reinterpret_cast<void*>(c.a[1]), 1);
    }
    return test::PASS_ON;
  });
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 1u);
  // The record has 12 + 1024 = 1036 bytes and would need as many reads. After 64 it is still
  // incomplete, so the icon is the INFO colour, although a 16 x 16 symbol is otherwise accepted.
  EXPECT_EQ(symbol_reads, 64u);
  EXPECT_EQ(launcher::appdir_icon(0), 0x010203u);
}

TEST_F(AppdirScan, LongInfoIsReportedWithItsPathOnOneLine) {
  // These 10 bytes count towards the length: long.kpa has 9010 bytes, just.kpa exactly 8190 and
  // bad\nline.kpa 8201.
  const std::string name_line = "name=long\n";
  bundle("long.kpa", name_line + std::string(9000, '#'));
  // The name starts after the 8191 bytes that count, so this bundle is reported but not kept.
  // just.kpa is kept but not reported, which is why both the count and the number of lines are 3.
  bundle("cut.kpa", std::string(8191, '\n') + "name=past the bytes that count\n");
  bundle("just.kpa", name_line + std::string(8190 - name_line.size(), '\n'));
  bundle("bad\nline.kpa", name_line + std::string(8191, '\n'));
  testing::internal::CaptureStdout();
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 3u);
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(out.substr(at, end - at));
  }
  // The lines are sorted because the order of the scan's reports follows the directory.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "appdir: INFO länger als 8191 Oktette: /apps/bad line.kpa/INFO",
                       "appdir: INFO länger als 8191 Oktette: /apps/cut.kpa/INFO",
                       "appdir: INFO länger als 8191 Oktette: /apps/long.kpa/INFO",
                   }));
  // The loop above collects only lines that end in a line feed. This makes sure that no unfinished
  // text came after the last one.
  EXPECT_EQ(out.size(), out.find_last_of('\n') + 1);
}

TEST_F(AppdirScan, CatalogueTitlesWinOverInfo) {
  // A bundle's key is its name up to the first dot, so two.part.kpa looks up "two.title". The stem
  // of .dot.kpa is empty and ".title" is not used for it. An entry with an empty value still wins,
  // which leaves Mail without a title, while its info, having no entry, comes from INFO.
  const std::string catalogue =
      "files.title = Dateien\nfiles.info = Dateien ansehen\nmail.title =\n.title = stemless\n"
      "two.title = from the first stem\n";
  launcher::locale_load_english(catalogue.data(), catalogue.size());
  bundle("files.kpa", "name=Files\ninfo=Browse\n");
  bundle("mail.kpa", "name=Mail\ninfo=Letters\n");
  bundle(".dot.kpa", "name=Dot\n");
  bundle("two.part.kpa", "name=Two\n");
  bundle("other.kpa", "name=Other\ninfo=own\n");
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 5u);
  std::vector<std::string> infos;
  for (uint64_t i = 0; i < 5; ++i) infos.push_back(launcher::appdir_info(i));
  // The order is still that of the INFO names: sorted by the titles shown, "Dateien" would come
  // before "Dot".
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"Dot", "Dateien", "", "Other", "from the first stem"}));
  EXPECT_EQ(infos, (std::vector<std::string>{"", "Dateien ansehen", "Letters", "own", ""}));
  // Titles are looked up when asked for, so emptying the catalogue brings the INFO names back
  // without another scan.
  launcher::locale_load_english("", 0);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Dot", "Files", "Mail", "Other", "Two"}));
}

// The demo system: legacy tools are left out where a language is set, the start menu is kept out
// of its own list, and Ben (uid 1001) reads German.
TEST(AppdirDemoRoot, SeventeenAppsSixteenListedInGerman) {
  // The root, the host and the session user are set before locale_init, because the language
  // depends on the user's files in that root.
  ASSERT_TRUE(host::root_set(SM_BINARY_DIR "/demo-root"));
  host::install();
  host::session_set_uid(1001);
  launcher::locale_init();
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 17u);
  uint64_t listed[24];
  EXPECT_EQ(launcher::appdir_search("", listed, 24), 16u);
  bool german = false;
  for (uint64_t i = 0; i < 17; ++i)
    german |= std::strcmp(launcher::appdir_title(i), "Dateien") == 0;
  EXPECT_TRUE(german);
  // Anna's own file names Files and Terminal; other apps go by INFO, then by the host.
  host::netview_set_default(2);
  std::string modes;
  for (uint64_t i = 0; i < 17; ++i) {
    const std::string bundle = launcher::appdir_bundle_name(i);
    if (bundle == "files.kpa" || bundle == "terminal.kpa" || bundle == "music.kpa" ||
        bundle == "mail.kpa") {
      // The English titles are passed in directly, since the scan's own titles are German in this
      // session. The other two get a title that Anna's file does not name.
      const char* title = bundle == "files.kpa"      ? "Files"
                          : bundle == "terminal.kpa" ? "Terminal"
                                                     : "x";
      modes += bundle + "=" + std::to_string(launcher::appdir_netview_for("anna", i, title)) + " ";
    }
  }
  EXPECT_EQ(modes, "files.kpa=2 mail.kpa=1 music.kpa=2 terminal.kpa=3 ");
  // The mode, the session user and the catalogue belong to the whole process, so they are put back
  // for the tests that follow.
  host::netview_reset();
  host::session_set_uid(host::DEFAULT_SESSION_UID);
  launcher::locale_load_english("", 0);
}

}  // namespace
