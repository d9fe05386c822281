// The file index from records made in memory and served by a scripted host: search, paths and
// their bounds, and the load's calls.
#include "launcher/fileindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/tests/fake_host.h"
#include "host/file_index.h"
#include "host/test_root.h"

namespace {

constexpr uint64_t DIR = 2;
constexpr uint64_t FILE_KIND = 1;

// The bytes start as zero, and make() fills in only the id at 0, the parent at 8, the kind at 24
// and the name at 32.
struct record {
  uint8_t bytes[64] = {};
};

record make(uint64_t id, uint64_t parent, uint64_t kind, const std::string& name) {
  record r;
  std::memcpy(r.bytes, &id, 8);
  std::memcpy(r.bytes + 8, &parent, 8);
  r.bytes[24] = static_cast<uint8_t>(kind);
  // Longer names are cut to 24 bytes, and a name of exactly 24 has no terminator inside its field.
  std::memcpy(r.bytes + 32, name.data(), std::min<size_t>(name.size(), 24));
  return r;
}

// The index is shared by the whole process, so it is emptied first. Afterwards an entry's index is
// its position in records.
void load(const std::vector<record>& records) {
  launcher::fileindex_clear();
  for (const record& r : records) launcher::fileindex_add(r.bytes);
}

std::string path_of(uint64_t i, uint64_t n = 250) {
  // The buffer is filled with '#' so that the length check fails if the path is not terminated
  // exactly where the returned length says. The extra byte keeps the string bounded for strlen.
  std::string out(n + 1, '#');
  const uint64_t len = launcher::fileindex_path(i, out.data(), n);
  EXPECT_EQ(std::strlen(out.c_str()), len);
  return out.c_str();
}

std::vector<uint64_t> search(const char* query, uint64_t max = 12) {
  std::vector<uint64_t> out(max + 1, 99999);
  out.resize(launcher::fileindex_search(query, out.data(), max));
  return out;
}

// Indexes follow the list, so "deep" is 6. Its parent id 8 belongs to a file, then to "sub" and
// then to "later", and the first directory wins. Ids are matched by their low 32 bits: 0x100000005
// finds "docs" with id 5, and 0x12 finds "wide". A parent that is not in the index ends the path,
// as with "orphan".
TEST(FileIndex, PathsWalkTheFirstDirectoryOfEachParentId) {
  load({make(5, 1, DIR, "docs"), make(6, 5, FILE_KIND, "notes.txt"), make(7, 0, FILE_KIND, "top"),
        make(8, 5, FILE_KIND, "x"),  // a file with a directory's id is no parent
        make(8, 5, DIR, "sub"), make(8, 1, DIR, "later"), make(9, 8, FILE_KIND, "deep"),
        make(10, 77, FILE_KIND, "orphan"), make(11, 0x100000005ull, FILE_KIND, "high"),
        make(0x200000012ull, 1, DIR, "wide"), make(13, 0x12, FILE_KIND, "narrow")});
  EXPECT_EQ(path_of(1), "/docs/notes.txt");
  EXPECT_EQ(path_of(2), "/top");
  EXPECT_EQ(path_of(6), "/docs/sub/deep");
  EXPECT_EQ(path_of(7), "/orphan");
  EXPECT_EQ(path_of(8), "/docs/high");
  EXPECT_EQ(path_of(10), "/wide/narrow");
  EXPECT_EQ(path_of(99), "");
}

TEST(FileIndex, PathIsCutToItsBuffer) {
  load({make(5, 1, DIR, "docs"), make(6, 5, FILE_KIND, "notes.txt")});
  // n includes the terminator: 5 leaves room for the four bytes of "/doc", and the full path of 15
  // bytes needs 16.
  struct {
    uint64_t n;
    const char* want;
  } cases[] = {{1, ""},
               {2, "/"},
               {5, "/doc"},
               {6, "/docs"},
               {7, "/docs/"},
               {15, "/docs/notes.tx"},
               {16, "/docs/notes.txt"}};
  for (const auto& c : cases) EXPECT_EQ(path_of(1, c.n), c.want) << c.n;
  // With a size of 0 not even a terminator may be written.
  char untouched = '#';
  EXPECT_EQ(launcher::fileindex_path(1, &untouched, 0), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST(FileIndex, ChainsStopAtTwentyFourLevels) {
  std::vector<record> chain;
  // Entry d has id 100 + d and the entry before it as parent, so entry 29 lies 30 levels deep.
  for (uint64_t d = 0; d < 30; ++d)
    chain.push_back(make(100 + d, d == 0 ? 1 : 99 + d, DIR, "d" + std::to_string(d)));
  chain.push_back(make(2, 100 + 29, DIR, "a"));  // a cycle between two directories
  chain.push_back(make(3, 2, DIR, "b"));
  // Replaces the entry pushed first, so that 2 has parent 3 and 3 has parent 2. Without the limit
  // on levels this walk would not end.
  chain[30] = make(2, 3, DIR, "a");
  load(chain);
  std::string want;
  // The levels nearest the entry are kept: of 30, the first six are dropped and the path starts at
  // d6. It has 92 bytes, so the level limit and not the buffer cuts it, and a size of 1000 gives
  // the same.
  for (int d = 6; d < 30; ++d) want += "/d" + std::to_string(d);
  EXPECT_EQ(path_of(29), want);
  EXPECT_EQ(path_of(29, 1000), want);
  std::string cycle;
  for (int level = 0; level < 12; ++level) cycle += "/b/a";
  EXPECT_EQ(path_of(30, 1000), cycle);
}

TEST(FileIndex, FullNamesReadAsTwentyFourBytes) {
  const std::string full = "abcdefghijklmnopqrstuvwx";
  load({make(5, 1, DIR, full), make(6, 5, FILE_KIND, "next")});
  EXPECT_EQ(std::string(launcher::fileindex_name(0)), full);
  EXPECT_EQ(path_of(1), "/" + full + "/next");
  // The last bytes of a full name can be found, while "xnext" finds nothing, so a match does not
  // run on into the following name.
  EXPECT_EQ(search("UVWX"), std::vector<uint64_t>{0});
  EXPECT_EQ(search("xnext"), std::vector<uint64_t>{});
  EXPECT_STREQ(launcher::fileindex_name(2), "");
}

TEST(FileIndex, SearchFoldsAsciiAndFindsDirectories) {
  load({make(5, 1, DIR, "docs"), make(6, 5, FILE_KIND, "notes.txt"),
        make(7, 5, FILE_KIND, "MyDocs.odt"), make(8, 1, FILE_KIND, "\xC3\x84rger"),
        make(9, 1, FILE_KIND, "line\nbreak")});
  // Entry 1 lies in "docs" but is not found, since only the name is searched and not the path.
  EXPECT_EQ(search("DOCS"), (std::vector<uint64_t>{0, 2}));
  EXPECT_EQ(search(""), (std::vector<uint64_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(search("", 3), (std::vector<uint64_t>{0, 1, 2}));
  EXPECT_EQ(search("\xC3\xA4rger"), std::vector<uint64_t>{});  // no fold past ASCII
  EXPECT_EQ(search("\xC3\x84R"), std::vector<uint64_t>{3});
  EXPECT_EQ(search("e\nb"), std::vector<uint64_t>{4});
  EXPECT_EQ(search("notes.txt.bak"), std::vector<uint64_t>{});
}

// A host that serves records in batches of what it is asked for, or of a fixed count it claims.
struct index_host {
  std::vector<record> records;
  int64_t claimed = 0;  // non-zero: the count answered regardless of what was written
  std::vector<uint64_t> order;

  int64_t answer(const test::host_call& c) {
    if (c.nr == 1809) {
      order.push_back(c.a[0]);
      return 0;
    }
    if (c.nr != 1807) return -38;
    order.push_back(1807);
    auto* cursor = reinterpret_cast<uint64_t*>(c.a[0]);
    auto* out = reinterpret_cast<uint8_t*>(c.a[1]);
    uint64_t n = 0;
    while (n < c.a[2] && *cursor < records.size()) {
      std::memcpy(out + n * 64, records[*cursor].bytes, 64);
      ++n;
      // The cursor belongs to the caller and is moved on here, so the next call continues after
      // this batch.
      ++*cursor;
    }
    // The end is answered with 0 even when a count is claimed; otherwise the load would never see
    // it.
    return n == 0 || claimed == 0 ? static_cast<int64_t>(n) : claimed;
  }
};

std::vector<record> numbered(uint64_t n) {
  std::vector<record> out;
  for (uint64_t i = 0; i < n; ++i)
    out.push_back(make(2 + i, 1, FILE_KIND, "f" + std::to_string(i)));
  return out;
}

TEST(FileIndexLoad, PreparesOnceThenFetchesToTheEndEvenWhenFull) {
  index_host served{numbered(4300)};
  test::fake_host host([&](const test::host_call& c) { return served.answer(c); });
  EXPECT_EQ(launcher::fileindex_load(), launcher::FILEINDEX_MAX_ENTRIES);
  // Checked before the elements are read. The first two entries are the arguments of the two 1809
  // calls, so both came before any fetch.
  ASSERT_GE(served.order.size(), 3u);
  EXPECT_EQ(served.order[0], 2u);
  EXPECT_EQ(served.order[1], 3u);
  // 4,300 records in batches of 63 take 69 calls, and one more answers the end.
  EXPECT_EQ(host.count(1807), 70u);
  EXPECT_EQ(host.count(1809), 2u);
  for (const auto& c : host.calls_of(1807)) EXPECT_EQ(c.a[2], 63u);
  EXPECT_STREQ(launcher::fileindex_name(4199), "f4199");
}

TEST(FileIndexLoad, ALargerCountReadsOneBatch) {
  // Each of the two batches claims 100 records, although only the 63 asked for were written. The
  // load counts 63 for each, and f63, the first of the second batch, directly follows f62.
  index_host served{numbered(126), 100};
  test::fake_host host([&](const test::host_call& c) { return served.answer(c); });
  EXPECT_EQ(launcher::fileindex_load(), 126u);
  EXPECT_STREQ(launcher::fileindex_name(63), "f63");
  EXPECT_STREQ(launcher::fileindex_name(125), "f125");
}

TEST(FileIndexLoad, AnErrorEndsTheLoad) {
  // The entries from before must be gone after the failed load, not left over as an old index.
  load(numbered(3));
  test::fake_host host([](const test::host_call& c) -> int64_t { return c.nr == 1807 ? -5 : 0; });
  EXPECT_EQ(launcher::fileindex_load(), 0u);
  EXPECT_EQ(search(""), std::vector<uint64_t>{});
}

TEST(FileIndexClock, MonotonicClockInMicroseconds) {
  test::fake_host host([](const test::host_call& c) -> int64_t {
    if (c.nr != 228 || c.a[0] != 1) return -22;
    // 3 seconds are 3,000,000 microseconds, and 4,567,891 nanoseconds add 4,567; the remaining 891
    // are dropped, not rounded.
    const int64_t now[2] = {3, 4567891};
    std::memcpy(reinterpret_cast<void*>(c.a[1]), now, sizeof now);
    return 0;
  });
  EXPECT_EQ(launcher::fileindex_clock_us(), 3004567u);
}

}  // namespace

namespace {

std::vector<std::string> find_paths(const std::string& real_folder, size_t root_prefix) {
  std::vector<std::string> out;
  // -print0 ends each path with a zero byte, so a name with a line feed stays in one piece.
  FILE* p = popen(("find '" + real_folder + "' -print0").c_str(), "r");
  if (!p) return out;
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
  pclose(p);
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\0', at);
    // Cuts off the real root's path, which leaves the path as the launcher sees it: with a root of
    // /tmp/r, /tmp/r/users/anna becomes /users/anna.
    out.push_back(all.substr(at + root_prefix, end - at - root_prefix));
    at = end + 1;
  }
  return out;
}

// The host's index of a served folder: every path the launcher rebuilds is one find lists (or
// an ancestor of the folder), a name with a line feed included.
TEST(FileIndexHost, PathsAreWhatFindListsOverTheServedFolder) {
  host::test_root root;
  root.write("/etc/passwd", "anna:x:1000:1000::/users/anna:/bin/sh\n");
  root.write("/users/anna/Documents/notes.txt", "hello");
  root.write("/users/anna/Documents/Work/plan.odt", "");
  root.write("/users/anna/Documents/line\nfeed.txt", "");
  // This name fills the 24 bytes of the record's name field exactly.
  root.write("/users/anna/Music/exactly-twenty-four.byte", "");
  std::filesystem::create_directories(root.real("/users/anna/empty"));
  // The folder has to be set before the load, which fetches the records the host makes from it.
  host::file_index_set_folder("/users/anna");
  const uint64_t count = launcher::fileindex_load();

  std::vector<std::string> got;
  for (uint64_t i = 0; i < count; ++i) got.push_back(path_of(i));
  std::vector<std::string> want = find_paths(root.real("/users/anna"), root.dir().size());
  want.push_back("/users");
  ASSERT_EQ(want.size(), 10u);  // the fixture as meant: nine under the folder and its parent
  // Neither the host nor find promises an order, so both lists are sorted before they are
  // compared.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(search("NOTES").size(), 1u);
  host::file_index_reset();
}

}  // namespace
