// Process start against a scripted host: which call is made, with which path, list and count.
#include "base/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"

namespace {

using test::fake_host;
using test::host_call;

// The newer start call answers PID and the older one PID + 1, so the result alone tells which of
// them started the process.
constexpr int64_t PID = 4242;

struct start_made {
  uint64_t nr;
  std::string path;
  uint64_t count;                  // as passed, flag included
  std::vector<std::string> list;   // the entries the count covers
};

// Picks the start calls out of the record, in the order made, and leaves out others such as the
// session user query.
std::vector<start_made> starts(const fake_host& host) {
  std::vector<start_made> out;
  for (const host_call& c : host.calls()) {
    if (c.nr != base::CALL_SPAWN && c.nr != base::CALL_SPAWN_OLD) continue;
    start_made s{c.nr, reinterpret_cast<const char*>(c.a[0]), c.a[2], {}};
    const auto* argv = reinterpret_cast<const char* const*>(c.a[1]);
    // The elevation flag shares a word with the count and has to be masked off before it bounds
    // the loop: 0x10003 stands for 3 entries.
    const uint64_t n = c.a[2] & ~base::SPAWN_ELEVATE_FLAG;
    // A null list is allowed together with count 0, so the pointer is tested before it is indexed.
    for (uint64_t i = 0; argv && i < n; i++) s.list.emplace_back(argv[i]);
    out.push_back(s);
  }
  return out;
}

// A host with a given session user; has_1005 false answers -38 to the newer start call.
fake_host::answer_fn host_with(int64_t uid, bool has_1005) {
  return [=](const host_call& c) -> int64_t {
    if (c.nr == base::CALL_SESSION && c.a[0] == base::SESSION_SUB_UID) return uid;
    if (c.nr == base::CALL_SPAWN) return has_1005 ? PID : base::ENOSYS_RESULT;
    if (c.nr == base::CALL_SPAWN_OLD) return PID + 1;
    return base::ENOSYS_RESULT;
  };
}

TEST(ShortName, PrefixesCutsAndBounds) {
  // A name is taken from paths under /apps/ or /bin/ and ends at the first dot or slash. The last
  // row shows the cut: 31 characters are kept, which leaves one byte for the terminator in a
  // 32-byte buffer.
  struct row {
    const char* path;
    bool ok;
    const char* name;
  } rows[] = {
      {"/apps/store.kpa/start", true, "store"},
      {"/apps/storefront.kpa/start", true, "storefront"},
      {"/bin/diskctl", true, "diskctl"},
      {"/bin/netview/x", true, "netview"},
      {"/usr/bin/taskmgr", false, "untouched"},
      {"/apps/", false, ""},
      {"/apps/.hidden", false, ""},
      {"apps/store", false, "untouched"},
      {"/apps/abcdefghijklmnopqrstuvwxyz0123456789.kpa", true, "abcdefghijklmnopqrstuvwxyz01234"},
  };
  for (const row& r : rows) {
    // The filled buffer tells two failures apart. A path with the wrong prefix leaves it as it
    // was, while a right prefix with an empty name, as in /apps/.hidden, writes an empty string.
    char out[base::SHORT_NAME_BYTES] = "untouched";
    EXPECT_EQ(base::sys_app_short_name(r.path, out), r.ok) << r.path;
    EXPECT_STREQ(out, r.name) << r.path;
  }
}

TEST(NeedsElevation, TheFourToolsOnly) {
  // The whole short name must match, so neither the shorter stor nor the longer storefront counts
  // as store. The directory matters too: /bin/taskmgr needs elevation and /usr/bin/taskmgr does
  // not.
  struct row {
    const char* path;
    bool needs;
  } rows[] = {
      {"/apps/store.kpa/start", true},     {"/bin/diskctl", true},
      {"/apps/installer.kpa/start", true}, {"/bin/taskmgr", true},
      {"/apps/storefront.kpa/start", false}, {"/usr/bin/taskmgr", false},
      {"/apps/stor.kpa/start", false},     {"/bin/elevate", false},
      // Cut at 31 bytes and then compared: a long name never matches a short tool.
      {"/apps/storeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee.kpa/start", false},
  };
  // The path alone decides here. The session user is weighed in sys_start_app, as the table of the
  // next test shows.
  for (const row& r : rows) EXPECT_EQ(base::sys_needs_elevation(r.path), r.needs) << r.path;
}

TEST(StartApp, ElevationTable) {
  // With elevation the list is rebuilt as /bin/elevate, the path, then the caller's entries from
  // index 1. The caller's entry 0 gives way to the path, so a0 does not appear, and the limit of 8
  // entries leaves room for a1 to a6.
  const char* ten[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"};
  const char* two[] = {"/apps/store.kpa/start", "--x"};
  struct row {
    const char* what;
    int64_t uid;
    bool has_1005;
    const char* path;
    const char* const* argv;
    uint64_t argc;
    // The expected calls stand in the order made. A count such as 3 + 0x10000 is the elevate entry
    // plus two others, with the flag on top. When the older call takes over, the elevate path and
    // list stay but the flag is left out of the count.
    std::vector<start_made> expected;
    int64_t result;
  } rows[] = {
      {"tool for a user goes through elevate", 1000, true, "/apps/store.kpa/start", two, 2,
       {{1005, "/bin/elevate", 3 + 0x10000, {"/bin/elevate", "/apps/store.kpa/start", "--x"}}},
       PID},
      {"null list with count 0", 1000, true, "/bin/installer", nullptr, 0,
       {{1005, "/bin/elevate", 2 + 0x10000, {"/bin/elevate", "/bin/installer"}}}, PID},
      {"argc 10 keeps 8 entries", 1000, true, "/bin/diskctl", ten, 10,
       {{1005, "/bin/elevate", 8 + 0x10000,
         {"/bin/elevate", "/bin/diskctl", "a1", "a2", "a3", "a4", "a5", "a6"}}},
       PID},
      {"storefront is no tool", 1000, true, "/apps/storefront.kpa/start", nullptr, 0,
       {{1005, "/apps/storefront.kpa/start", 0, {}}}, PID},
      {"/usr/bin paths have no short name", 1000, true, "/usr/bin/taskmgr", nullptr, 0,
       {{1005, "/usr/bin/taskmgr", 0, {}}}, PID},
      {"root never elevates", 0, true, "/apps/store.kpa/start", two, 2,
       {{1005, "/apps/store.kpa/start", 2, {"/apps/store.kpa/start", "--x"}}}, PID},
      {"a failed user call reads as root", -1, true, "/bin/taskmgr", nullptr, 0,
       {{1005, "/bin/taskmgr", 0, {}}}, PID},
      {"no 1005: plain app falls back once", 1000, false, "/apps/edit.kpa/start", nullptr, 0,
       {{1005, "/apps/edit.kpa/start", 0, {}}, {1001, "/apps/edit.kpa/start", 0, {}}}, PID + 1},
      {"no 1005: a tool falls back without elevation", 1000, false, "/bin/installer", nullptr, 0,
       {{1005, "/bin/elevate", 2 + 0x10000, {"/bin/elevate", "/bin/installer"}},
        {1001, "/bin/elevate", 2, {"/bin/elevate", "/bin/installer"}}},
       PID + 1},
  };
  for (const row& r : rows) {
    // A fresh host per row keeps the record to the calls of that row.
    fake_host host(host_with(r.uid, r.has_1005));
    EXPECT_EQ(base::sys_start_app(r.path, r.argv, r.argc), r.result) << r.what;
    const std::vector<start_made> got = starts(host);
    // This must stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(got.size(), r.expected.size()) << r.what;
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].nr, r.expected[i].nr) << r.what;
      EXPECT_EQ(got[i].path, r.expected[i].path) << r.what;
      EXPECT_EQ(got[i].count, r.expected[i].count) << r.what;
      EXPECT_EQ(got[i].list, r.expected[i].list) << r.what;
    }
  }
}

TEST(Spawn, OnlyNotImplementedFallsBack) {
  // Only -38, not implemented, leads to a second call, whose answer 77 is then the result. Other
  // errors such as -11 and -2 come back unchanged after one call, so a start that was refused is
  // not tried again by another route.
  struct row {
    int64_t answer_1005;
    size_t calls;
    int64_t result;
  } rows[] = {{PID, 1, PID}, {-38, 2, 77}, {-11, 1, -11}, {-2, 1, -2}};
  for (const row& r : rows) {
    fake_host host([&](const host_call& c) -> int64_t {
      return c.nr == base::CALL_SPAWN ? r.answer_1005 : 77;
    });
    EXPECT_EQ(base::sys_spawn("/bin/x", nullptr, 0), r.result) << r.answer_1005;
    EXPECT_EQ(host.calls().size(), r.calls) << r.answer_1005;
  }
}

TEST(SessionUid, ErrorReadsAsZero) {
  // An error becomes user 0, which sys_start_app treats as root and so does not elevate.
  struct row {
    int64_t answer;
    uint64_t uid;
  } rows[] = {{1000, 1000}, {0, 0}, {-38, 0}, {-4095, 0}};
  for (const row& r : rows) {
    fake_host host([&](const host_call&) { return r.answer; });
    EXPECT_EQ(base::sys_session_uid(), r.uid);
    // One query makes exactly one host call, with the sub-function number in word 0.
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].nr, base::CALL_SESSION);
    EXPECT_EQ(host.calls()[0].a[0], base::SESSION_SUB_UID);
  }
}

}  // namespace
