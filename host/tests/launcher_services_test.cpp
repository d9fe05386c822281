// The host services the launcher calls, through the gate with their numbers written out: the
// power key, the session's request and standby, the default network view, opening a file,
// fetching the file index in batches, a start made to fail, and the power actions sync and reboot.
#include <cstring>

#include "base/file.h"
#include "base/process.h"
#include "host/clock.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

// Every test asks the gate this way and gets the raw answer, so a refusal shows as a negative
// errno, such as -22 for EINVAL. Arguments left out go as 0.
int64_t call(uint64_t nr, uint64_t a, uint64_t b = 0, uint64_t c = 0) {
  return base::sys_call(nr, a, b, c);
}

// Host time passes as the program's sleeps let it.
void sleep_ms(uint64_t ms) { base::sys_sleep_ms(ms); }

using PowerKey = HostTest;

// Presses are counted, not merged into one flag: two presses give two answers of 1, and the third
// call finds none left and answers 0.
TEST_F(PowerKey, EachAnswerTakesOnePress) {
  host::power_press();
  host::power_press();
  EXPECT_EQ(call(1750, 54), 1);
  EXPECT_EQ(call(1750, 54), 1);
  EXPECT_EQ(call(1750, 54), 0);
  host::power_press();
  EXPECT_EQ(call(1750, 53), -22);  // another argument takes no press
  EXPECT_EQ(call(1750, 0), -22);
  // The press made before the two refused calls is still waiting, so a refusal uses nothing up.
  EXPECT_EQ(call(1750, 54), 1);
}

using Session = HostTest;

TEST_F(Session, RequestNineIsLoggedAndAnswered) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(call(1870, 9), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("host: session request 9\n"),
            std::string::npos);
  EXPECT_EQ(call(1870, 10), -22);
}

// Request 11 starts a standby and 12 polls it: -22 with no request under way, 0 while it is
// pending, then the result a single time, after which the poll is back to -22.
TEST_F(Session, StandbyWaitsASecondThenAnswersItsResultOnce) {
  struct row {
    const char* what;
    bool set;
    uint64_t result;
  } rows[] = {{"default", false, 0},
              {"done", true, 1},
              {"smp", true, 2},
              {"no s3", true, 3},
              {"other", true, 9}};
  for (const row& r : rows) {
    // The five rows run against one host, so each starts from a reset before it sets its own
    // result.
    host::standby_reset();
    if (r.set) host::standby_set_result(r.result);
    // With no result set the poll ends in 1, so the 0 in the "default" row is only a filler; "smp"
    // sets 2 and expects 2.
    const int64_t expected = r.set ? static_cast<int64_t>(r.result) : 1;
    EXPECT_EQ(call(1870, 12), -22) << r.what << ": no request yet";
    EXPECT_EQ(call(1870, 11), 0) << r.what;
    EXPECT_EQ(call(1870, 12), 0) << r.what;
    sleep_ms(999);
    EXPECT_EQ(call(1870, 12), 0) << r.what << ": within the second";
    // 999 + 1 = 1000 ms, so the result is due at exactly one second, not after it.
    sleep_ms(1);
    EXPECT_EQ(call(1870, 12), expected) << r.what;
    EXPECT_EQ(call(1870, 12), -22) << r.what << ": the result ended the request";
  }
}

// A result of 0 can't be told from "still pending", so the poll goes on answering 0, here through
// 5 x 60000 ms, or five minutes.
TEST_F(Session, StandbyResultZeroWaitsForEver) {
  host::standby_set_result(0);
  EXPECT_EQ(call(1870, 11), 0);
  for (int i = 0; i < 5; i++) {
    sleep_ms(60000);
    EXPECT_EQ(call(1870, 12), 0);
  }
}

// The second request at 800 ms restarts the second. At 1600 ms only 800 ms of it have passed, so
// the poll gives 0; 200 ms more complete it. If the first request still counted, the poll at 1600
// ms would already give 1.
TEST_F(Session, SecondStandbyRequestStartsOver) {
  EXPECT_EQ(call(1870, 11), 0);
  sleep_ms(800);
  EXPECT_EQ(call(1870, 11), 0);
  sleep_ms(800);
  EXPECT_EQ(call(1870, 12), 0);
  sleep_ms(200);
  EXPECT_EQ(call(1870, 12), 1);
}

using NetView = HostTest;

TEST_F(NetView, DefaultModeAsSetAndOtherArgumentsRefused) {
  EXPECT_EQ(call(1310, 0, 14, 0), 0);
  // Ending on 0 shows that a mode can be set back to the first value and that it replaces the 7
  // before it.
  for (uint64_t mode : {2u, 3u, 7u, 0u}) {
    host::netview_set_default(mode);
    EXPECT_EQ(call(1310, 0, 14, 0), static_cast<int64_t>(mode));
  }
  // The first three rows each change one argument of the accepted 0, 14, 0; the last has the right
  // values in the wrong places.
  struct row {
    uint64_t a, b, c;
  } refused[] = {{1, 14, 0}, {0, 13, 0}, {0, 14, 1}, {14, 0, 0}};
  for (const row& r : refused)
    EXPECT_EQ(call(1310, r.a, r.b, r.c), -22) << r.a << " " << r.b << " " << r.c;
}

class OpenFile : public HostTest {
 protected:
  int64_t open(const char* path, const uint8_t* record) {
    return call(1901, base::sys_word(path), base::sys_word(record), 0);
  }
};

TEST_F(OpenFile, PresentFileIsRecordedAndGetsAMadeUpPid) {
  write_file("/users/anna/notes.txt", "n", false);
  uint8_t record[32] = {};
  record[5] = 7;  // the host keeps what it was given
  testing::internal::CaptureStderr();
  const int64_t first = open("/users/anna/notes.txt", record);
  // The folder exists because the file was written into it. Opening a folder is accepted like
  // opening a file and gets a pid of its own.
  const int64_t second = open("/users/anna", record);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_NE(log.find("host: open /users/anna/notes.txt pid=" + std::to_string(first) + "\n"),
            std::string::npos)
      << log;
  // An assertion that stops the test, since the lines below index the first record.
  ASSERT_EQ(host::open_file_records().size(), 2u);
  EXPECT_EQ(host::open_file_records()[0].path, "/users/anna/notes.txt");
  EXPECT_EQ(host::open_file_records()[0].record[5], 7);
  EXPECT_TRUE(host::spawn_records().empty());  // nothing was started
}

TEST_F(OpenFile, ALongRunKeepsTheLatestOpensAndCountsThemAll) {
  const uint8_t record[32] = {};
  // Three opens more than are kept push out 0.txt, 1.txt and 2.txt, which leaves 3.txt as the
  // oldest record.
  const uint64_t opens = host::OPEN_FILE_RECORDS_KEPT + 3;
  for (uint64_t i = 0; i < opens; i++) {
    const std::string path = "/users/anna/" + std::to_string(i) + ".txt";
    write_file(path, "n", false);
    // Pids run up by one from the base, so open number i answers base + i, also after old records
    // have been dropped.
    ASSERT_EQ(open(path.c_str(), record), host::OPEN_FILE_PID_BASE + static_cast<int64_t>(i));
  }
  EXPECT_EQ(host::open_file_count(), opens);
  ASSERT_EQ(host::open_file_records().size(), host::OPEN_FILE_RECORDS_KEPT);
  EXPECT_EQ(host::open_file_records().front().path, "/users/anna/3.txt");
  EXPECT_EQ(host::open_file_records().back().path,
            "/users/anna/" + std::to_string(opens - 1) + ".txt");
}

TEST_F(OpenFile, MissingPathsAndNullPointersAreRefused) {
  const uint8_t record[32] = {};
  // The machine's own /etc/passwd is outside the root, which has none.
  struct row {
    const char* path;
    int64_t result;
  } rows[] = {{"/users/nobody.txt", -2}, {"/../../../../etc/passwd", -2}, {"", -2}};
  for (const row& r : rows) EXPECT_EQ(open(r.path, record), r.result) << r.path;
  EXPECT_EQ(open(nullptr, record), -14);
  // The root has no such file, yet the answer is -14 (EFAULT) and not -2 (ENOENT): the null record
  // decides before the missing path does.
  EXPECT_EQ(open("/etc/passwd", nullptr), -14);
  EXPECT_TRUE(host::open_file_records().empty());
}

// Paths come from app bundles and file names that others wrote: none of them may end its log line
// and forge the next one.
TEST_F(OpenFile, PathsCannotForgeLogLines) {
  const std::string forged = "/a\nhost: power off t=0";
  // The file must really exist under this name, and be executable, so that the open and the start
  // below succeed and log the path.
  write_file(forged, "#!/bin/sh\n", true);
  std::filesystem::create_directories(root + "/run");
  host::spawn_set_enabled(false);
  const uint8_t record[32] = {};
  const std::string created = "/run/x\rhost: sync t=0";
  testing::internal::CaptureStderr();
  EXPECT_GT(open(forged.c_str(), record), 0);
  EXPECT_GT(call(1005, base::sys_word(forged.c_str()), 0, 0), 0);
  EXPECT_EQ(call(1005, base::sys_word("/b\nhost: x"), 0, 0), -2);
  // Call 2 is open, and 0x241 is write-only, create and truncate (0x1 + 0x40 + 0x200), so the file
  // is made and its name is logged.
  const int64_t fd = base::sys_trap3(2, base::sys_word(created.c_str()), 0x241, 0);
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_GE(fd, 0);
  base::sys_trap1(3, static_cast<uint64_t>(fd));
  // The text "host: power off" does stay in the log as part of an escaped path. Only a line break
  // right before it would make it a line of its own, so the search includes the break.
  EXPECT_EQ(log.find("\nhost: power off"), std::string::npos) << log;
  EXPECT_EQ(log.find("\nhost: x"), std::string::npos) << log;
  EXPECT_EQ(log.find('\r'), std::string::npos) << log;
  for (const char* line : {"host: open /a\\x0Ahost: power off t=0 pid=",
                           "host: start /a\\x0Ahost: power off t=0 args=1",
                           "host: start /b\\x0Ahost: x refused: -2",
                           "host: create /run/x\\x0Dhost: sync t=0 t="}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
  }
}

// A folder of 129 files: with the folder itself, 130 records below "/".
class IndexBatches : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Counting from 1000 keeps the numbers at four digits, f1000 to f1128, so order by name is
    // also order by number.
    for (int i = 0; i < 129; i++) write_file("/many/f" + std::to_string(1000 + i), "", false);
    host::file_index_set_folder("/many");
  }
  // The cursor goes in and out: the host reads where to go on and moves it forward by the number
  // of records it gave.
  int64_t fetch(uint64_t* cursor, uint8_t* into, uint64_t count) {
    return call(1807, base::sys_word(cursor), base::sys_word(into), count);
  }
  // Room for 200 records of 64 bytes, the largest count a row asks for, so a batch over the limit
  // of 63 would still land inside the buffer and show up as a wrong count.
  uint8_t buffer[64 * 200] = {};
};

TEST_F(IndexBatches, BatchesOfAtMostSixtyThree) {
  // 130 records come as 63 + 63 + 4, then 0 for as often as one asks. A count of 200 is cut to 63,
  // a count of 10 takes 13 full batches, and a count of 0 gets nothing.
  struct row {
    uint64_t count;
    std::vector<int64_t> batches;
  } rows[] = {{63, {63, 63, 4, 0, 0}},
              {200, {63, 63, 4, 0}},
              {10, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0}},
              {0, {0}}};
  for (const row& r : rows) {
    uint64_t cursor = 0;
    uint64_t seen = 0;
    for (size_t i = 0; i < r.batches.size(); i++) {
      // Filled anew for each batch, so that the byte just past the batch still holds 0xEE unless
      // this fetch wrote it.
      memset(buffer, 0xEE, sizeof buffer);
      const int64_t n = fetch(&cursor, buffer, r.count);
      EXPECT_EQ(n, r.batches[i]) << "count " << r.count << " batch " << i;
      // An empty batch has no last record; going on would read 64 bytes before the buffer.
      if (n <= 0) continue;
      seen += static_cast<uint64_t>(n);
      EXPECT_EQ(cursor, seen);
      uint64_t id = 0;
      memcpy(&id, buffer + (n - 1) * 64, 8);
      // Ids start at 2, so the last id is one more than the records seen: 64 after the first 63,
      // and 131 after all 130.
      EXPECT_EQ(id, seen + 1) << "ids from 2 in order";
      EXPECT_EQ(buffer[n * 64], 0xEE) << "nothing written past the batch";
    }
  }
}

TEST_F(IndexBatches, CursorPastTheEndAndNullPointers) {
  uint64_t cursor = 130;
  EXPECT_EQ(fetch(&cursor, buffer, 63), 0);
  // The largest cursor would wrap round to a small number if the count were added to it. It has to
  // read as past the end and stay unchanged.
  cursor = UINT64_MAX;
  EXPECT_EQ(fetch(&cursor, buffer, 63), 0);
  EXPECT_EQ(cursor, UINT64_MAX);
  // One record is left from here, so a request for 63 gives 1.
  cursor = 129;
  EXPECT_EQ(fetch(&cursor, buffer, 63), 1);
  EXPECT_EQ(fetch(nullptr, buffer, 63), -14);
  EXPECT_EQ(fetch(&cursor, nullptr, 63), -14);
}

TEST_F(IndexBatches, PrepareWalksAgainAndAnswersTheCount) {
  EXPECT_EQ(call(1809, 2), 130);
  write_file("/many/late", "", false);
  uint64_t cursor = 0;
  EXPECT_EQ(fetch(&cursor, buffer, 63), 63);  // the walk of the first call holds
  cursor = 130;
  EXPECT_EQ(fetch(&cursor, buffer, 63), 0);
  // Only this second prepare takes in the late file: 129 + 1 files and the folder make 131.
  EXPECT_EQ(call(1809, 2), 131);
  EXPECT_EQ(call(1809, 3), 0);
  EXPECT_EQ(call(1809, 1), -22);
  EXPECT_EQ(call(1809, 4), -22);
}

using FailStart = HostTest;

TEST_F(FailStart, NextStartAnswersTheErrorOnce) {
  host::spawn_set_enabled(false);
  write_file("/apps/a.kpa/start", "#!/bin/sh\n", true);
  // The error is given as a positive number and answered negated, as -12, by one start; the next
  // start of the same file succeeds.
  host::spawn_fail_next(12);
  EXPECT_EQ(call(1005, base::sys_word("/apps/a.kpa/start"), 0, 0), -12);
  EXPECT_GT(call(1005, base::sys_word("/apps/a.kpa/start"), 0, 0), 0);
  // 38 sends the program on to the older call, which is not made to fail.
  host::spawn_fail_next(38);
  EXPECT_GT(base::sys_spawn("/apps/a.kpa/start", nullptr, 0), 0);
  // The starts that were made to fail leave no record: the two are the second call of 1005 and the
  // one that fell back.
  ASSERT_EQ(host::spawn_records().size(), 2u);
}

host::power_action last_action;
int actions = 0;

class Power : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    actions = 0;
    // The handler captures nothing, so what it sees goes into the two variables above, which SetUp
    // and the tests set back.
    host::set_power_handler([](host::power_action a) { last_action = a, actions++; });
  }
  void TearDown() override {
    host::set_power_handler(nullptr);
    HostTest::TearDown();
  }
};

TEST_F(Power, RebootInBothFormsHaltRefused) {
  struct row {
    const char* what;
    uint64_t a0, a1, a2;
    int64_t result;
    int actions;
    host::power_action action;
  } rows[] = {
      {"restart, the word alone", 0x01234567, 0, 0, 0, 1, host::POWER_RESTART},
      {"off, the word alone", 0x4321FEDC, 0, 0, 0, 1, host::POWER_OFF},
      {"restart, Linux form", 0xfee1dead, 672274793, 0x01234567, 0, 1, host::POWER_RESTART},
      {"off, Linux form", 0xfee1dead, 672274793, 0x4321FEDC, 0, 1, host::POWER_OFF},
      {"halt, the word alone", 0xCDEF0123, 0, 0, -22, 0, host::POWER_OFF},
      {"halt, Linux form", 0xfee1dead, 672274793, 0xCDEF0123, -22, 0, host::POWER_OFF},
      {"no word", 0, 0, 0x01234567, -22, 0, host::POWER_OFF},
  };
  for (const row& r : rows) {
    actions = 0;
    // Set to off before each row, so a restart has to change it, and a refused row must leave it
    // as it is.
    last_action = host::POWER_OFF;
    // Call 169 is reboot. It takes the command word alone as the first argument, or as the third
    // one after Linux's two magic numbers; the "no word" row has the command third without them
    // and is refused.
    EXPECT_EQ(base::sys_trap4(169, r.a0, r.a1, r.a2, 0), r.result) << r.what;
    EXPECT_EQ(actions, r.actions) << r.what;
    EXPECT_EQ(last_action, r.action) << r.what;
  }
}

TEST_F(Power, RefusingMachineAnswersMinusOneAndRunsOn) {
  host::power_set_refuses(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(base::sys_trap1(169, 0x4321FEDC), -1);
  EXPECT_EQ(base::sys_trap4(169, 0xfee1dead, 672274793, 0x01234567, 0), -1);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(log.find("host: power off t="), std::string::npos) << log;
  // Halt gets -22 and not -1 even on a refusing machine, so an unsupported word is told apart from
  // a refused action.
  EXPECT_EQ(base::sys_trap1(169, 0xCDEF0123), -22);
}

TEST_F(Power, SyncRebootAndCreateAreLoggedWithHostTime) {
  // Taken in milliseconds, as the log prints it. The test counts on host time moving only by its
  // own sleep of 500, so the expected times are exactly t0 and t0 + 500.
  const uint64_t t0 = host::clock_monotonic_ns() / 1000000;
  std::filesystem::create_directories(root + "/run");
  testing::internal::CaptureStderr();
  const int64_t fd = base::sys_trap3(2, base::sys_word("/run/svc.cmd"), 0x241, 0);
  ASSERT_GE(fd, 0);
  base::sys_trap1(3, static_cast<uint64_t>(fd));
  EXPECT_GE(base::sys_trap3(2, base::sys_word("/run/svc.cmd"), 0, 0), 0);  // no create: no line
  sleep_ms(500);
  EXPECT_EQ(base::sys_trap1(162, 0), 0);
  EXPECT_EQ(base::sys_trap1(169, 0x4321FEDC), 0);
  const std::string log = testing::internal::GetCapturedStderr();
  // The whole log is compared, which also checks the order of the lines and that the second open
  // added none.
  EXPECT_EQ(log, "host: create /run/svc.cmd t=" + std::to_string(t0) +
                     "\nhost: sync t=" + std::to_string(t0 + 500) +
                     "\nhost: power off t=" + std::to_string(t0 + 500) + "\n");
  EXPECT_EQ(last_action, host::POWER_OFF);
}

}  // namespace
