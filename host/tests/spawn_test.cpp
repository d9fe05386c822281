// Process start through the real host: the root's file is the one started, the arguments arrive
// exactly as passed, and nothing outside the root can be reached through a link.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "base/process.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

class Spawn : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    out_path = root + ".args";
    // The script writes every argument it got, one a line in brackets, to a file outside the
    // root (the test's own, named in the script).
    write_file("/bin/args.sh",
               "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out_path +
                   "'\n",
               true);
  }
  void TearDown() override {
    std::filesystem::remove(out_path);
    std::filesystem::remove(outside_path);
    std::filesystem::remove(outside_path + ".ran");
    HostTest::TearDown();
  }
  // Waits for the process and returns what the script wrote.
  std::string finish(int64_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(static_cast<pid_t>(pid), &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream f(out_path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string out_path;
  std::string outside_path;
};

TEST_F(Spawn, ArgumentsArriveUnchanged) {
  const char* argv[] = {"args", "two words", "it's \"quoted\"", "$HOME", "*", "", "a\\b;c|d"};
  const int64_t pid = base::sys_spawn("/bin/args.sh", argv, 7);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(finish(pid), "[two words]\n[it's \"quoted\"]\n[$HOME]\n[*]\n[]\n[a\\b;c|d]\n");
  ASSERT_EQ(host::spawn_records().size(), 1u);
  const host::spawn_record& rec = host::spawn_records()[0];
  EXPECT_EQ(rec.path, "/bin/args.sh");
  EXPECT_EQ(rec.args, (std::vector<std::string>{argv, argv + 7}));
  EXPECT_FALSE(rec.elevated);
  EXPECT_EQ(rec.pid, pid);
}

TEST_F(Spawn, TheCountRulesNotTheNullEntry) {
  // Three entries counted; the list has no null after them and a fourth that must not be passed.
  const char* argv[] = {"args", "one", "two", "never"};
  const int64_t pid = base::sys_spawn("/bin/args.sh", argv, 3);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(finish(pid), "[one]\n[two]\n");
}

TEST_F(Spawn, EmptyListGetsTheStartPathAsArgumentZero) {
  const int64_t pid = base::sys_spawn("/bin/args.sh", nullptr, 0);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(finish(pid), "");
  ASSERT_EQ(host::spawn_records().size(), 1u);
  EXPECT_EQ(host::spawn_records()[0].args, std::vector<std::string>{"/bin/args.sh"});
}

TEST_F(Spawn, ElevatedStartsAreRecorded) {
  write_file("/bin/elevate", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" +
                                 out_path + "'\n",
             true);
  host::session_set_uid(1000);
  const char* argv[] = {"/bin/installer", "--now"};
  const int64_t pid = base::sys_start_app("/bin/installer", argv, 2);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(finish(pid), "[/bin/installer]\n[--now]\n");
  ASSERT_EQ(host::spawn_records().size(), 1u);
  EXPECT_TRUE(host::spawn_records()[0].elevated);
  EXPECT_EQ(host::spawn_records()[0].path, "/bin/elevate");
  EXPECT_EQ(host::spawn_records()[0].args,
            (std::vector<std::string>{"/bin/elevate", "/bin/installer", "--now"}));
}

TEST_F(Spawn, AHostWithoutTheNewCallStartsWithoutElevation) {
  write_file("/bin/elevate", "", true);
  host::spawn_set_enabled(false);
  host::session_set_uid(1000);
  host::register_call(1005, nullptr);
  const int64_t pid = base::sys_start_app("/bin/store", nullptr, 0);
  host::install();  // serves 1005 again
  EXPECT_FALSE(base::sys_is_error(pid));
  ASSERT_EQ(host::spawn_records().size(), 1u);
  EXPECT_FALSE(host::spawn_records()[0].elevated);
  EXPECT_EQ(host::spawn_records()[0].path, "/bin/elevate");
  EXPECT_EQ(host::spawn_records()[0].args,
            (std::vector<std::string>{"/bin/elevate", "/bin/store"}));
}

TEST_F(Spawn, ALongRunKeepsTheLatestStartsAndCountsThemAll) {
  host::spawn_set_enabled(false);
  const uint64_t starts = host::SPAWN_RECORDS_KEPT + 6;
  std::vector<int64_t> pids;
  for (uint64_t i = 0; i < starts; i++) {
    const std::string arg = std::to_string(i);
    const char* argv[] = {"args", arg.c_str()};
    pids.push_back(base::sys_spawn("/bin/args.sh", argv, 2));
  }
  EXPECT_EQ(host::spawn_count(), starts);
  ASSERT_EQ(host::spawn_records().size(), host::SPAWN_RECORDS_KEPT);
  // Oldest first, and the made-up ids still tell every start apart.
  EXPECT_EQ(host::spawn_records().front().args[1], "6");
  EXPECT_EQ(host::spawn_records().back().args[1], std::to_string(starts - 1));
  EXPECT_EQ(host::spawn_records().back().pid, pids.back());
  EXPECT_EQ(std::set<int64_t>(pids.begin(), pids.end()).size(), starts);
}

TEST_F(Spawn, NothingOutsideTheRootStarts) {
  // A script outside the root that would leave a mark if it ever ran.
  outside_path = root + ".outside.sh";
  {
    std::ofstream f(outside_path);
    f << "#!/bin/sh\ntouch '" << outside_path << ".ran'\n";
  }
  std::filesystem::permissions(outside_path, std::filesystem::perms::owner_all);
  const std::filesystem::path bin = std::filesystem::path(root) / "bin";
  std::filesystem::create_symlink(outside_path, bin / "absolute");
  std::filesystem::create_symlink("../../../../../../../.." + outside_path, bin / "relative");
  std::filesystem::create_symlink("args.sh", bin / "inside");
  std::filesystem::create_directories(bin / "folder");
  write_file("/bin/plain.txt", "not a program\n", false);

  struct row {
    const char* path;
    bool starts;
  } rows[] = {
      {"/bin/absolute", false},
      {"/bin/relative", false},
      {"/../../../../../../../..", false},
      {"/bin/missing", false},
      {"/bin/folder", false},
      {"/bin/plain.txt", false},
      {"/bin/inside", true},
  };
  for (const row& r : rows) {
    const int64_t pid = base::sys_spawn(r.path, nullptr, 0);
    EXPECT_EQ(!base::sys_is_error(pid), r.starts) << r.path << " " << pid;
    if (pid > 0) finish(pid);
  }
  EXPECT_FALSE(std::filesystem::exists(outside_path + ".ran"));
}

TEST_F(Spawn, SwitchedOffOnlyRecords) {
  host::spawn_set_enabled(false);
  const char* argv[] = {"x", "y"};
  const int64_t pid = base::sys_spawn("/bin/args.sh", argv, 2);
  EXPECT_GE(pid, host::NO_SPAWN_PID_BASE);
  ASSERT_EQ(host::spawn_records().size(), 1u);
  EXPECT_EQ(host::spawn_records()[0].args, (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(std::filesystem::exists(out_path));
  // Still only files of the root are recorded.
  EXPECT_TRUE(base::sys_is_error(base::sys_spawn("/bin/missing", nullptr, 0)));
  EXPECT_EQ(host::spawn_records().size(), 1u);
}

TEST_F(Spawn, CountsTheHostRefuses) {
  host::spawn_set_enabled(false);
  const char* argv[] = {"x", nullptr};
  struct row {
    uint64_t nr, count;
    const char* const* list;
    bool ok;
    bool elevated;
  } rows[] = {
      {1005, 1 + 0x10000, argv, true, true},
      {1005, 1, argv, true, false},
      {1001, 1, argv, true, false},
      {1001, 1 + 0x10000, argv, false, false},  // the old call knows no flag
      {1005, 2, argv, false, false},            // a null entry inside the count
      {1005, 1, nullptr, false, false},
      {1005, 257, argv, false, false},
  };
  for (const row& r : rows) {
    host::spawn_reset();
    host::spawn_set_enabled(false);
    const int64_t pid = base::sys_call(r.nr, base::sys_word("/bin/args.sh"), base::sys_word(r.list),
                                       r.count);
    EXPECT_EQ(!base::sys_is_error(pid), r.ok) << r.nr << " " << r.count;
    if (r.ok) {
      ASSERT_EQ(host::spawn_records().size(), 1u);
      EXPECT_EQ(host::spawn_records()[0].elevated, r.elevated) << r.nr << " " << r.count;
      EXPECT_EQ(host::spawn_records()[0].args.size(), 1u);
    }
  }
}

// The log line names what the new process gets, each argument in brackets; a bracket or a line
// end inside one is written as its code, so no argument can close its bracket or forge a line.
TEST_F(Spawn, TheLogLineEndsWithTheArguments) {
  host::spawn_set_enabled(false);
  const char* argv[] = {"/bin/args.sh", "a]b", "two\nlines"};
  testing::internal::CaptureStderr();
  const int64_t pid = base::sys_spawn("/bin/args.sh", argv, 3);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "host: start /bin/args.sh args=3 elevated=0 pid=" + std::to_string(pid) +
                     " (not spawned) [/bin/args.sh] [a\\x5Db] [two\\x0Alines]\n");
}

}  // namespace
