// The accessibility upload as the host keeps and decodes it: a refused chunk leaves the last
// complete upload current, and the dump's tree of a fixture is written out here by hand.
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/osapi.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

// Designated initializers must follow the order of declaration, so moving a member breaks the
// lists below. Members a list leaves out are zero or empty.
struct fields {
  uint8_t role, flags, window, owner;
  uint16_t pad, id, x, y, w, h;
  uint64_t value;
  std::string name, desc;
  bool name_full = false;  // the name fills its field, last byte too
};

// One 96-byte record laid out by hand, byte by byte.
std::vector<uint8_t> record(const fields& f) {
  std::vector<uint8_t> r(96, 0);
  r[0] = f.role;
  r[1] = f.flags;
  r[2] = f.window;
  r[3] = f.owner;
  // Six 16-bit words fill bytes 4 to 15, low byte first: an id of 0x8003 puts 0x03 in byte 6 and
  // 0x80 in byte 7.
  const uint16_t words[] = {f.pad, f.id, f.x, f.y, f.w, f.h};
  for (int i = 0; i < 6; i++) {
    r[4 + 2 * i] = static_cast<uint8_t>(words[i]);
    r[5 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
  }
  for (int i = 0; i < 8; i++) r[16 + i] = static_cast<uint8_t>(f.value >> (8 * i));
  // The name field is bytes 24 to 63. Copying at most 39 bytes leaves its last one NUL, which only
  // name_full overwrites.
  memcpy(&r[24], f.name.data(), std::min<size_t>(f.name.size(), 39));
  if (f.name_full) memset(&r[24], 'n', 40);
  // The description has the last 32 bytes, again with one kept for the NUL; a full one has to be
  // written into the finished record.
  memcpy(&r[64], f.desc.data(), std::min<size_t>(f.desc.size(), 31));
  return r;
}

// Joins the records with no gap, as an upload chunk holds them.
std::vector<uint8_t> records(std::initializer_list<fields> list) {
  std::vector<uint8_t> out;
  for (const fields& f : list) {
    const std::vector<uint8_t> r = record(f);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// The decoder takes a count of records, not bytes, hence the division by the record size.
std::string tree(const std::vector<uint8_t>& r) {
  return host::a11y_tree_text(r.data(), r.size() / 96);
}

// Both windows come first in the input and the checkbox of window 1 stands among records of window
// 0, so the output shows grouping by owner, with input order kept inside each group.
TEST(A11yTree, WindowsThenTheirRecordsIndented) {
  const std::vector<uint8_t> r = records({
      {.role = 1, .flags = 0x01, .w = 640, .h = 480, .value = 1, .name = "Files"},
      {.role = 15, .flags = 0x01, .window = 1, .w = 300, .h = 120, .name = "Ask"},
      {.role = 3,
       .flags = 0x07,
       .owner = 0,
       .id = 4,
       .x = 10,
       .y = 20,
       .w = 80,
       .h = 24,
       .name = "Open"},
      {.role = 4, .flags = 0x23, .window = 1, .owner = 1, .id = 9, .value = 1, .name = "Again"},
      {.role = 7, .flags = 0x03, .owner = 0, .id = 5, .value = 2},
      {.role = 3, .flags = 0x08, .owner = 0, .id = 0x8003, .name = "Tile", .desc = "opens it"},
      {.role = 6, .flags = 0x43, .owner = 0, .id = 6, .name = "pw"},
  });
  // Flags are named bit by bit: 0x23 is enabled (0x01), focusable (0x02) and checked (0x20). Small
  // ids print in decimal and 0x8003 in hex, and desc appears only where there is one.
  EXPECT_EQ(tree(r),
            "window id=0 flags=enabled box=0,0,640,480 value=1 name=[Files]\n"
            "  button id=4 flags=enabled,focusable,focused box=10,20,80,24 value=0 name=[Open]\n"
            "  list id=5 flags=enabled,focusable box=0,0,0,0 value=2 name=[]\n"
            "  button id=0x8003 flags=selected box=0,0,0,0 value=0 name=[Tile] desc=[opens it]\n"
            "  password id=6 flags=enabled,focusable,password box=0,0,0,0 value=0 name=[pw]\n"
            "dialog id=0 flags=enabled box=0,0,300,120 value=0 name=[Ask]\n"
            "  checkbox id=9 flags=enabled,focusable,checked box=0,0,0,0 value=1 name=[Again]\n");
}

// Each malformed record breaks one rule and must still be printed, with the rule named after bad=.
// The last of the list names owner 5, which no window has.
TEST(A11yTree, EscapesAndMalformedRecords) {
  const std::vector<uint8_t> r = records({
      {.role = 14, .window = 2, .owner = 0, .name = "[menu]\\\n\x7f\xC3\xA9"},
      {.role = 0, .owner = 2, .id = 1},
      {.role = 17, .flags = 0x80, .owner = 2, .id = 2},
      {.role = 2, .owner = 2, .pad = 0x0100, .id = 3},
      {.role = 2, .owner = 2, .id = 0xFFFF, .name_full = true},
      {.role = 12, .owner = 5, .id = 7},
  });
  // Filling all 32 bytes leaves the description without a NUL, which record() cannot produce by
  // itself.
  std::vector<uint8_t> bad_desc = record({.role = 2, .owner = 2, .id = 8});
  memset(&bad_desc[64], 'd', 32);
  std::vector<uint8_t> all = r;
  all.insert(all.end(), bad_desc.begin(), bad_desc.end());
  // Brackets, backslash and control bytes become \xHH so that a name cannot close its own bracket
  // or line, while the two UTF-8 bytes pass through. The ownerless separator comes last and
  // unindented, although the bad_desc record follows it in the input.
  EXPECT_EQ(
      tree(all),
      "popupmenu id=0 flags=- box=0,0,0,0 value=0 name=[\\x5Bmenu\\x5D\\x5C\\x0A\\x7F\xC3\xA9]\n"
      "  role0 id=1 flags=- box=0,0,0,0 value=0 name=[] bad=role\n"
      "  role17 id=2 flags=0x80 box=0,0,0,0 value=0 name=[] bad=role\n"
      "  label id=3 flags=- box=0,0,0,0 value=0 name=[] bad=pad\n"
      "  label id=0xFFFF flags=- box=0,0,0,0 value=0 name=[" +
          std::string(40, 'n') +
          "] bad=name\n"
          "  label id=8 flags=- box=0,0,0,0 value=0 name=[] desc=[" +
          std::string(32, 'd') +
          "] bad=desc\n"
          "separator id=7 flags=- box=0,0,0,0 value=0 name=[] bad=window\n");
}

// Two windows share index 0: the label goes under the first alone, so it is neither printed twice
// nor lost.
TEST(A11yTree, SecondWindowOfTheSameIndexHasNoRecords) {
  const std::vector<uint8_t> r = records({
      {.role = 1, .name = "first"},
      {.role = 1, .name = "again"},
      {.role = 2, .id = 1},
  });
  EXPECT_EQ(tree(r),
            "window id=0 flags=- box=0,0,0,0 value=0 name=[first]\n"
            "  label id=1 flags=- box=0,0,0,0 value=0 name=[]\n"
            "window id=0 flags=- box=0,0,0,0 value=0 name=[again]\n");
  // With a count of 0 the null pointer is never a problem: the tree is empty text.
  EXPECT_EQ(host::a11y_tree_text(nullptr, 0), "");
}

using A11yUpload = HostTest;

// Writes the host's dump to a file and reads it back, so the tests compare what a script's
// dump-a11y would leave on disk.
std::string dump(const std::string& path) {
  EXPECT_TRUE(host::a11y_dump(path.c_str()));
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// An upload is a begin (null, 1), chunks that each answer their record count, and an end (null, 0)
// that answers the total, here 2.
TEST_F(A11yUpload, RefusedChunkKeepsTheLastCompleteUpload) {
  const std::string path = root + "/a11y.txt";
  EXPECT_EQ(dump(path), "none\n");
  const std::vector<uint8_t> first =
      records({{.role = 1, .name = "kept"}, {.role = 3, .id = 1, .name = "OK"}});
  EXPECT_EQ(base::sys_call(1910, 0, 1, 0), 0);
  EXPECT_EQ(base::sys_call(1910, base::sys_word(first.data()), 2, 0), 2);
  EXPECT_EQ(base::sys_call(1910, 0, 0, 0), 2);
  const std::string kept = dump(path);
  EXPECT_EQ(kept,
            "window id=0 flags=- box=0,0,0,0 value=0 name=[kept]\n"
            "  button id=1 flags=- box=0,0,0,0 value=0 name=[OK]\n");

  const std::vector<uint8_t> second = records({{.role = 1, .name = "partial"}});
  struct row {
    const char* what;
    uint64_t n;
  } refusals[] = {{"33 records", 33}, {"no records", 0}};
  // Each refused chunk sits between two good ones: the later one is still accepted with 1, but the
  // end answers -22, so one refusal spoils the whole upload. The dump and the serial must then be
  // those of the first upload.
  for (const row& r : refusals) {
    EXPECT_EQ(base::sys_call(1910, 0, 1, 0), 0) << r.what;
    EXPECT_EQ(base::sys_call(1910, base::sys_word(second.data()), 1, 0), 1) << r.what;
    // Only one record lies behind the pointer, so 33 has to be refused by the count alone.
    EXPECT_EQ(base::sys_call(1910, base::sys_word(second.data()), r.n, 0), -22) << r.what;
    EXPECT_EQ(base::sys_call(1910, base::sys_word(second.data()), 1, 0), 1) << r.what;
    EXPECT_EQ(base::sys_call(1910, 0, 0, 0), -22) << r.what;
    EXPECT_EQ(dump(path), kept) << r.what;
    EXPECT_EQ(host::a11y_last_upload().serial, 1u) << r.what;
  }
  // The next upload that is whole replaces it.
  EXPECT_EQ(base::sys_call(1910, 0, 1, 0), 0);
  EXPECT_EQ(base::sys_call(1910, base::sys_word(second.data()), 1, 0), 1);
  EXPECT_EQ(base::sys_call(1910, 0, 0, 0), 1);
  EXPECT_EQ(dump(path), "window id=0 flags=- box=0,0,0,0 value=0 name=[partial]\n");
  // A dump that cannot open its file reports false, which a script turns into a failed run.
  EXPECT_FALSE(host::a11y_dump((root + "/no/such/folder/x").c_str()));
}

}  // namespace
