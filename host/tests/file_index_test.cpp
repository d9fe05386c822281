// The file index of a fixture tree, fetched through the gate as the launcher fetches it: paths
// rebuilt from the records equal what `find` lists plus the folder's ancestors, in depth-first
// byte order, with names cut to their field and links listed but never followed.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "host_fixture.h"

namespace {

using host_test::HostTest;

struct entry {
  uint64_t id, parent, size;
  uint8_t kind;
  std::string name;
  bool zeros;  // the bytes that must be zero are
};

std::vector<entry> fetch_index() {
  std::vector<entry> out;
  uint64_t cursor = 0;
  uint8_t buffer[63 * 64];
  for (;;) {
    const int64_t n = base::sys_call(1807, base::sys_word(&cursor), base::sys_word(buffer), 63);
    if (n <= 0) break;
    for (int64_t i = 0; i < n; i++) {
      const uint8_t* r = buffer + i * 64;
      entry e{};
      memcpy(&e.id, r, 8);
      memcpy(&e.parent, r + 8, 8);
      memcpy(&e.size, r + 16, 8);
      e.kind = r[24];
      e.name.assign(reinterpret_cast<const char*>(r + 32),
                    strnlen(reinterpret_cast<const char*>(r + 32), 24));
      e.zeros = std::all_of(r + 25, r + 32, [](uint8_t b) { return b == 0; }) &&
                std::all_of(r + 56, r + 64, [](uint8_t b) { return b == 0; });
      out.push_back(e);
    }
  }
  return out;
}

// Each entry's full path, rebuilt by its parents as the launcher rebuilds it.
std::vector<std::string> paths_of(const std::vector<entry>& index) {
  std::map<uint64_t, const entry*> by_id;
  for (const entry& e : index) by_id.emplace(e.id, &e);
  std::vector<std::string> paths;
  for (const entry& e : index) {
    std::string path = "/" + e.name;
    for (uint64_t p = e.parent; p != 1;) {
      const auto it = by_id.find(p);
      if (it == by_id.end()) return {"parent " + std::to_string(p) + " missing"};
      path = "/" + it->second->name + path;
      p = it->second->parent;
    }
    paths.push_back(path);
  }
  return paths;
}

std::vector<std::string> find_lines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return lines;
  char line[4096];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    lines.push_back(s);
  }
  pclose(p);
  return lines;
}

// 24 bytes exactly; 30 bytes with a two-byte character across the cut at 24.
const std::string NAME_24 = "exactly-twenty-four.byte";
const std::string NAME_LONG = "a-rather-long-name-\xC3\xA9\xC3\xA9\xC3\xA9.txt";

class FileIndex : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    write_file("/etc/passwd",
               "root:x:0:0:root:/root:/bin/sh\nanna:x:1000:1000::/users/anna:/bin/sh\n"
               "ben:x:1001:1001::/users/ben:/bin/sh\n",
               false);
    write_file("/users/anna/Documents/notes.txt", "hello", false);
    write_file("/users/anna/Documents/Work/plan.odt", "", false);
    write_file("/users/anna/Documents/Work/deep/er/still.txt", "", false);
    write_file("/users/anna/Music/" + NAME_24, "", false);
    write_file("/users/anna/Music/" + NAME_LONG, "", false);
    write_file("/users/anna/a b", "", false);  // a blank sorts before "/"
    write_file("/users/anna/B-upper", "", false);
    std::filesystem::create_directories(root + "/users/anna/empty");
    write_file("/users/ben/secret", "", false);
    std::filesystem::create_directory_symlink("/etc", root + "/users/anna/etc-link");
    std::filesystem::create_directory_symlink("../ben", root + "/users/anna/ben-link");
  }
};

TEST_F(FileIndex, PathsAreFindsPlusTheAncestors) {
  host::file_index_set_folder("/users/anna");
  const std::vector<entry> index = fetch_index();
  std::vector<std::string> got = paths_of(index);
  std::vector<std::string> want = {"/users"};
  const std::string real = root + "/users/anna";
  for (std::string line : find_lines("find '" + real + "'")) {
    line = line.substr(root.size());
    const size_t cut = line.find(NAME_LONG);
    // The long name keeps its first 23 bytes: the 24th starts a character that does not fit.
    if (cut != std::string::npos) line = line.substr(0, cut) + NAME_LONG.substr(0, 23);
    want.push_back(line);
  }
  ASSERT_EQ(want.size(), 17u);  // the fixture as meant: ancestors, 12 files and folders, 2 links
  std::vector<std::string> sorted_got = got;
  std::sort(sorted_got.begin(), sorted_got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sorted_got, want);

  // Depth first, each folder's names in byte order (capitals first): a folder's whole subtree
  // comes before its next sibling.
  const std::vector<std::string> order = {"/users",
                                          "/users/anna",
                                          "/users/anna/B-upper",
                                          "/users/anna/Documents",
                                          "/users/anna/Documents/Work",
                                          "/users/anna/Documents/Work/deep",
                                          "/users/anna/Documents/Work/deep/er",
                                          "/users/anna/Documents/Work/deep/er/still.txt",
                                          "/users/anna/Documents/Work/plan.odt",
                                          "/users/anna/Documents/notes.txt",
                                          "/users/anna/Music",
                                          "/users/anna/Music/" + NAME_LONG.substr(0, 23),
                                          "/users/anna/Music/" + NAME_24,
                                          "/users/anna/a b",
                                          "/users/anna/ben-link",
                                          "/users/anna/empty",
                                          "/users/anna/etc-link"};
  EXPECT_EQ(got, order);
}

TEST_F(FileIndex, RecordFields) {
  host::file_index_set_folder("/users/anna");
  const std::vector<entry> index = fetch_index();
  std::set<uint64_t> ids;
  for (const entry& e : index) {
    EXPECT_GE(e.id, 2u) << e.name;
    EXPECT_TRUE(ids.insert(e.id).second) << "id " << e.id << " twice";
    EXPECT_TRUE(e.zeros) << e.name;
  }
  std::map<std::string, const entry*> by_name;
  for (const entry& e : index) by_name[e.name] = &e;
  struct row {
    std::string name;
    uint8_t kind;
  } rows[] = {{"users", 2},    {"anna", 2},     {"Documents", 2}, {"notes.txt", 1},
              {"etc-link", 1}, {"ben-link", 1}, {NAME_24, 1},     {NAME_LONG.substr(0, 23), 1},
              {"empty", 2}};
  for (const row& r : rows) {
    ASSERT_TRUE(by_name.count(r.name)) << r.name;
    EXPECT_EQ(by_name[r.name]->kind, r.kind) << r.name;
  }
  EXPECT_EQ(by_name["users"]->parent, 1u);
  EXPECT_EQ(by_name["notes.txt"]->size, 5u);
  // The links' targets are not entered: nothing of /etc or of ben's home is listed.
  EXPECT_FALSE(by_name.count("passwd"));
  EXPECT_FALSE(by_name.count("secret"));
}

TEST_F(FileIndex, WhichFolderIsIndexed) {
  struct row {
    const char* what;
    const char* folder;  // null: the home of uid
    uint64_t uid;
    std::vector<std::string> first;
    size_t count;
  } rows[] = {
      {"anna's home by default", nullptr, 1000, {"/users", "/users/anna"}, 17},
      {"ben's home by default", nullptr, 1001, {"/users", "/users/ben", "/users/ben/secret"}, 3},
      {"a user without a line", nullptr, 4711, {}, 0},
      {"dots and doubled slashes", "//users/./x/../anna/", 0, {"/users", "/users/anna"}, 17},
      {"dots above the root stay in it", "/../../users/ben", 0, {"/users", "/users/ben"}, 3},
      {"a missing folder", "/users/nobody", 0, {}, 0},
      {"the root itself: no ancestors", "/users/..", 0, {"/etc", "/etc/passwd", "/users"}, 21},
  };
  for (const row& r : rows) {
    host::file_index_reset();
    host::session_set_uid(r.uid);
    if (r.folder) host::file_index_set_folder(r.folder);
    EXPECT_EQ(base::sys_call(1809, 2, 0, 0), static_cast<int64_t>(r.count)) << r.what;
    const std::vector<std::string> paths = paths_of(fetch_index());
    EXPECT_EQ(paths.size(), r.count) << r.what;
    for (size_t i = 0; i < r.first.size() && i < paths.size(); i++)
      EXPECT_EQ(paths[i], r.first[i]) << r.what;
  }
  host::file_index_set_none();
  EXPECT_EQ(base::sys_call(1809, 2, 0, 0), 0);
}

// The bound holds the host's memory to 6.4 MB whatever the folder holds; the records kept are
// the walk's first ones, the folder itself among them.
TEST_F(FileIndex, AtMostAHundredThousandRecords) {
  const std::string big = root + "/big";
  std::filesystem::create_directories(big);
  for (int i = 0; i < 100010; i++) {
    const std::string path = big + "/f" + std::to_string(100000 + i);
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    fclose(f);
  }
  host::file_index_set_folder("/big");
  EXPECT_EQ(base::sys_call(1809, 2, 0, 0), 100000);
  const std::vector<entry> index = fetch_index();
  ASSERT_EQ(index.size(), 100000u);
  EXPECT_EQ(index.front().name, "big");
  EXPECT_EQ(index.back().name, "f199998");
  EXPECT_EQ(index.back().id, 100001u);
}

}  // namespace
