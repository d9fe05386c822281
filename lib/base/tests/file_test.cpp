// The file layer on a real temporary system root, and its call shapes through a recording host.
#include "base/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "base/syscall.h"
#include "fake_host.h"
#include "host/test_root.h"

namespace {

// Checks the base file calls in two ways: on real files under a temporary root that a test creates
// first, and through a scripted host that records the raw calls and answers them itself. The root
// tests put content in from one side and look at it from the other, by a plain stat or by reading
// it back. The scripted tests need no real descriptor, because the fake answers before a real host
// is asked. A failed open or read becomes a marker text here, so comparing it with expected
// content fails visibly.
std::string read_path(const char* path) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd == -1) return "<cannot open>";
  char buf[256];
  const int64_t n = base::file_read_full(fd, buf, sizeof buf);
  base::file_close(fd);
  return n < 0 ? "<read failed>" : std::string(buf, static_cast<size_t>(n));
}

TEST(FileLayer, CreateWriteReadAndSize) {
  host::test_root root;
  root.write("/etc/empty", "");
  // The umask is process-wide and strips bits from a new file's mode, so it is pinned here;
  // otherwise the 0644 check would depend on the environment of the run.
  umask(022);
  const int64_t fd = base::file_create("/notes.txt");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(base::file_write_str(fd, "0123456789"), 10);
  EXPECT_EQ(base::file_close(fd), 0);

  struct stat st {};
  ASSERT_EQ(stat(root.real("/notes.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(base::file_size("/notes.txt"), 10);
  EXPECT_EQ(base::file_size("/etc/empty"), 0);
  EXPECT_EQ(base::file_size("/missing"), -1);

  char buf[64];
  const int64_t in = base::file_open("/notes.txt", base::OPEN_READ);
  EXPECT_EQ(base::file_read_full(in, buf, sizeof buf), 10);
  // The descriptor keeps its position: the first read reached the end after 10 of 64 bytes, so the
  // second gets 0, which means the end and not a failure.
  EXPECT_EQ(base::file_read_full(in, buf, sizeof buf), 0);
  base::file_close(in);

  // Creating again truncates.
  const int64_t again = base::file_create("/notes.txt");
  base::file_close(again);
  EXPECT_EQ(base::file_size("/notes.txt"), 0);
}

TEST(FileLayer, FailuresAreMinus1WithTheErrorKept) {
  host::test_root root;
  EXPECT_EQ(base::file_open("/missing", base::OPEN_READ), -1);
  EXPECT_EQ(base::sys_last_error(), 2);  // no such file
  EXPECT_EQ(base::file_close(9999), -1);
  EXPECT_EQ(base::sys_last_error(), 9);  // bad descriptor
  EXPECT_EQ(base::dir_open("/missing"), -1);
}

// Neither ".." nor a symbolic link may leave the root: they resolve as if the root were "/".
TEST(FileLayer, PathsStayInsideTheRoot) {
  host::test_root root;
  root.write("/etc/passwd", "inside\n");
  root.write("/apps/a/INFO", "name=a\n");
  std::filesystem::create_symlink("/etc", root.real("/abs-link"));
  // The link sits two folders deep but climbs six, so four steps are left over at the root and
  // must have no effect there.
  std::filesystem::create_symlink("../../../../../../etc", root.real("/apps/a/rel-link"));
  const char* paths[] = {"/etc/passwd",         "/../../../../etc/passwd",
                         "/apps/../../etc/passwd", "etc/passwd",
                         "/abs-link/passwd",    "/apps/a/rel-link/passwd"};
  for (const char* p : paths) {
    EXPECT_EQ(read_path(p), "inside\n") << p;
    EXPECT_EQ(base::file_size(p), 7) << p;
  }
  // A link to a folder outside shows only what the root has under the same name.
  std::filesystem::create_symlink("/usr/share", root.real("/share"));
  EXPECT_EQ(base::file_size("/share"), -1);
}

TEST(FileLayer, DirectoryListing) {
  host::test_root root;
  for (const char* name : {"/d/alpha", "/d/beta", "/d/gamma.kpa"}) root.write(name, "x");
  const int64_t fd = base::dir_open("/d");
  ASSERT_GE(fd, 0);
  std::set<std::string> names;
  // With 19 bytes before the name, a closing NUL and rounding up to 8, the five records take 24 +
  // 24 + 32 + 24 + 32 = 136 bytes, just more than one buffer holds.
  alignas(8) char buf[128];  // small, so the listing takes several reads
  for (int64_t n; (n = base::dir_read(fd, buf, sizeof buf)) > 0;) {
    for (int64_t at = 0; at < n; at += static_cast<int64_t>(base::dir_entry_size(buf + at))) {
      names.insert(base::dir_entry_name(buf + at));
    }
  }
  base::file_close(fd);
  // The comparison uses a set because the order of a listing is not fixed. "." and ".." are passed
  // through, so a caller that does not want them has to skip them.
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "alpha", "beta", "gamma.kpa"}));
  EXPECT_EQ(base::dir_open("/d/alpha"), -1);  // not a folder
}

TEST(FileLayer, DirEntrySizeReadsSixteenBitsOnly) {
  unsigned char record[32];
  // The filler exposes a read that is too wide: the two bytes set below give 0x0118 in
  // little-endian order, while a 32-bit read would give 0xEEEE0118.
  memset(record, 0xEE, sizeof record);
  record[16] = 0x18;
  record[17] = 0x01;
  EXPECT_EQ(base::dir_entry_size(record), 0x118u);
  EXPECT_EQ(base::dir_entry_name(record), reinterpret_cast<const char*>(record) + 19);
}

// A pipe hands out what its writer has put in so far: the loop must keep reading to the end.
TEST(FileLayer, ReadFullGathersShortReadsFromAPipe) {
  host::test_root root;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([w = fds[1]] {
    for (int i = 0; i < 5; i++) {
      char chunk[7];
      memset(chunk, 'a' + i, sizeof chunk);
      EXPECT_EQ(write(w, chunk, sizeof chunk), 7);
      usleep(2000);
    }
    // The reader has room for 64 bytes and only 5 * 7 = 35 arrive, so its loop ends only when the
    // write end closes; without this close it would block.
    close(w);
  });
  char buf[64];
  EXPECT_EQ(base::file_read_full(fds[0], buf, sizeof buf), 35);
  EXPECT_EQ(std::string(buf, 35), std::string(7, 'a') + std::string(7, 'b') + std::string(7, 'c') +
                                       std::string(7, 'd') + std::string(7, 'e'));
  writer.join();
  close(fds[0]);
}

TEST(FileLayer, WholeLengthLoops) {
  const struct {
    const char* name;
    std::vector<int64_t> answers;  // what each successive write returns
    uint64_t n;
    int64_t result;
    size_t calls;
  } cases[] = {
      {"short writes add up", {3, 3, 4}, 10, 10, 3},
      {"a zero write stops with the count so far", {4, 0}, 10, 4, 2},
      {"a failing write gives -1", {4, -5}, 10, -1, 2},
      {"nothing to write makes no call", {}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    size_t next = 0;
    test::fake_host fake([&](const test::host_call& call) {
      if (call.nr != 1 && call.nr != 0) return test::PASS_ON;
      // Once the script runs out the answer is 0, which ends a loop that asks too often; the call
      // count then gives it away.
      return next < c.answers.size() ? c.answers[next++] : int64_t{0};
    });
    char data[16] = {};
    EXPECT_EQ(base::file_write_all(7, data, c.n), c.result) << c.name;
    EXPECT_EQ(fake.calls().size(), c.calls) << c.name;
    next = 0;
    fake.clear();
    EXPECT_EQ(base::file_read_full(7, data, c.n), c.result) << c.name;
    EXPECT_EQ(fake.calls().size(), c.calls) << c.name;
  }
}

TEST(FileLayer, CallShapes) {
  std::vector<uint64_t> interval;
  test::fake_host fake([&](const test::host_call& c) {
    if (c.nr == 35) {
      const auto* ts = reinterpret_cast<const uint64_t*>(c.a[0]);
      interval = {ts[0], ts[1], c.a[1]};
    } else if (c.nr == 13) {
      const auto* action = reinterpret_cast<const uint64_t*>(c.a[1]);
      EXPECT_EQ(c.a[0], 17u);
      EXPECT_EQ(action[0], 1u);
      EXPECT_EQ(action[1] | action[2] | action[3], 0u);
      EXPECT_EQ(c.a[2], 0u);
      EXPECT_EQ(c.a[3], 8u);
    } else if (c.nr == 2) {
      EXPECT_EQ(c.a[2], 0u);  // open passes no mode word
    } else {
      return test::PASS_ON;
    }
    return int64_t{0};
  });
  base::sys_sleep_ms(1500);
  // 1500 ms splits into 1 whole second and 500 * 1000000 ns; the last value is the call's second
  // argument, which must be 0.
  EXPECT_EQ(interval, (std::vector<uint64_t>{1, 500000000, 0}));
  // A sleep of 0 must still make the call: without one, interval would keep the values of the
  // sleep before.
  base::sys_sleep_ms(0);
  EXPECT_EQ(interval, (std::vector<uint64_t>{0, 0, 0}));
  base::sys_ignore_children();
  EXPECT_EQ(fake.count(13), 1u);
  base::file_create("/x");
  EXPECT_EQ(fake.calls().back().a[1], 0x241u);
  base::dir_open("/x");
  EXPECT_EQ(fake.calls().back().a[1], 0x10000u);
}

}  // namespace
