// The script runner in one process: which lines it reads, how it writes them back, which
// commands run before the program, which wait for host time, when the script counts as ended,
// and the exact event records its key, pointer and window commands leave for the program.
#include <fstream>
#include <vector>

#include "base/syscall.h"
#include "host/clock.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

// It lives at namespace scope because the end handler is a lambda without captures, and SetUp
// zeroes it since the tests in one process share it.
int ends = 0;

class Script : public HostTest {
 protected:
  // The count is zeroed before the handler is registered, so a test starts from 0 ends.
  void SetUp() override {
    HostTest::SetUp();
    ends = 0;
    host::script_set_end_handler([] { ends++; });
  }
};

TEST_F(Script, ParseTable) {
  // One bad line refuses the whole text. The row with `key ctrl++up` differs from the accepted row
  // after it just in its last line. The two long waits fail in different ways: 99999999999 fits 64
  // bits but is over the limit for a wait, while the 23-digit number does not fit 64 bits at all,
  // so the reader must not let it wrap round to a small value.
  struct row {
    const char* text;
    bool ok;
  } rows[] = {
      {"", true},
      {"# a comment\n\n  \n", true},
      {"wait 10\nshot a.png\nscreen 640 480\nscale 2\n", true},
      {"wait 10\r\nscale 1\r\n", true},
      {"wait\n", false},
      {"wait -1\n", false},
      {"wait 10ms\n", false},
      {"wait 99999999999\n", false},
      {"wait 99999999999999999999999\n", false},
      {"shot\n", false},
      {"shot a b\n", false},
      {"screen 640\n", false},
      {"screen 0 480\n", false},
      {"screen 640 480 1\n", false},
      {"screen 70000 10\n", false},
      {"scale 17\n", false},
      {"Wait 10\n", false},
      {"jump 3\n", false},
      {"time 7:05\ncontrast on\ncontrast off\n", true},
      {"time 24:00\n", false},
      {"time 7:5\n", false},
      {"time :30\n", false},
      {"contrast maybe\n", false},
      // Keys and text.
      {"type hello world\ntype \\\\ \\t \\n \\r \\x41\ntype \xc3\xa9\n", true},
      {"type\n", false},
      {"type \n", false},
      {"type \\q\n", false},
      {"type \\x4\n", false},
      {"type end\\\n", false},
      {"key a\nkey ctrl+a 3\nkey shift+tab\nkey alt+f9\nkey +\nkey ctrl++up\n", false},
      {"key a\nkey ctrl+a 3\nkey shift+tab\nkey alt+f9\nkey +\nkey #\n", true},
      {"key up 0\n", false},
      {"key up 65537\n", false},
      {"key up 2 3\n", false},
      {"key\n", false},
      {"key enterr\n", false},
      {"bytes 0 255 0x1b 0xFF 0x7\n", true},
      {"bytes\n", false},
      {"bytes 256\n", false},
      {"bytes 0x\n", false},
      {"bytes 0x123\n", false},
      {"bytes -1\n", false},
      // Pointer.
      {"move 1 2\nmove -5 0 shift\nmove 3 4 ctrl shift\n", true},
      {"press 1 2\npress 1 2 right ctrl\nrelease 1 2 left\nclick 3 4 right shift ctrl\n", true},
      {"move 1\n", false},
      {"move 1 2 alt\n", false},
      {"move 1 2 shift shift\n", false},
      {"move 1 2 left\n", false},
      {"move 16385 0\n", false},
      {"move -16385 0\n", false},
      {"press 1 2 middle\n", false},
      {"press 1 2 shift right\n", false},
      {"wheel 1 2 -3\nhwheel 1 2 32767\nwheel 1 2 -32768\n", true},
      {"wheel 1 2\n", false},
      {"wheel 1 2 32768\n", false},
      // Windows.
      {"focus 1\nfocus active\nfocus none\nclose 2\nresize active 10 20\nact 5\nact 65535 3\n", true},
      {"area 0 0\narea 900 100\ncaret steady\ncaret blink\ndump-windows w.txt\nmark x y\n", true},
      {"focus\n", false},
      {"focus 0\n", false},
      {"focus two\n", false},
      {"close none\n", false},
      {"resize 1 0 5\n", false},
      {"resize 1 65536 1\n", false},
      {"act 65536\n", false},
      {"act 1 none\n", false},
      {"area 1\n", false},
      {"caret on\n", false},
      {"dump-windows\n", false},
      {"mark\n", false},
      // The launcher's services.
      {"power\nstandby 0\nstandby 9\nnetview 7\nuid 0\nuid 4294967295\nconsumer on\n", true},
      {"dump-a11y a.txt\nclip a \\t b\ndrag on\ndrag off\nfail-start 38\nfail-start 4095\n", true},
      {"heads 640x480+0+0,800x600+640+0\nhead 7\nhead 0\n", true},
      {"power 1\n", false},
      {"standby\n", false},
      {"standby -1\n", false},
      {"netview two\n", false},
      {"uid 4294967296\n", false},
      {"consumer yes\n", false},
      {"dump-a11y\n", false},
      {"clip\n", false},
      {"clip \\q\n", false},
      {"drag\n", false},
      {"heads\n", false},
      {"heads 640x480\n", false},
      {"heads 640x480+0+0,\n", false},
      {"heads 640x480+0+0 800x600+640+0\n", false},
      {"head 8\n", false},
      {"fail-start 0\n", false},
      {"fail-start 4096\n", false},
  };
  // The rows are loaded and never started, so the table checks reading alone: no file is written
  // and no window is needed. The text is printed on a mismatch because the row has no other name.
  for (const row& r : rows) EXPECT_EQ(host::script_load_text(r.text), r.ok) << r.text;
}

TEST_F(Script, RefusedKeyFailsTheLoadWithItsLine) {
  // These combinations are refused because no bytes stand for them, which is a different failure
  // from a name the reader does not know, such as `enterr` in ParseTable.
  for (const char* key : {"f11", "insert", "alt+a", "ctrl+space", "shift+1", "shift+enter"}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host::script_load_text((std::string("wait 1\n\nkey ") + key + "\n").c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("script line 3: the key ") + key + " has no bytes"),
              std::string::npos)
        << err;
  }
}

// What a line reads as, written back in the one spelling that reads back the same.
TEST_F(Script, WrittenBack) {
  // Defaults are dropped (`left`, a repeat of 1), modifiers come out as shift before ctrl, and
  // numbers become decimal, so 0x1b reads back as 27. In `type` and `clip` a raw tab becomes \t,
  // and in `type` a byte outside ASCII becomes \x with two capital hex digits. One space separates
  // `type` or `mark` from its text; further spaces belong to the text and survive.
  struct row {
    const char* line;
    const char* back;
  } rows[] = {
      {"  wait   10 \r", "wait 10"},
      {"click 1 2 left", "click 1 2"},
      {"press -3 4 right ctrl shift", "press -3 4 right shift ctrl"},
      {"move 5 6 ctrl", "move 5 6 ctrl"},
      {"type a\\\\b\tc \xc3\xa9\\x00!", "type a\\\\b\\tc \\xC3\\xA9\\x00!"},
      {"type  two spaces first", "type  two spaces first"},
      {"key ctrl+shift+a 3", "key shift+ctrl+a 3"},
      {"key up 1", "key up"},
      {"key shift+tab", "key shift+tab"},
      {"bytes 0x1b 65 0xff", "bytes 27 65 255"},
      {"act 5", "act 5"},
      {"act 5 active", "act 5 active"},
      {"focus none", "focus none"},
      {"resize 2 30 40", "resize 2 30 40"},
      {"time 7:05", "time 7:05"},
      {"contrast off", "contrast off"},
      {"caret steady", "caret steady"},
      {"mark  a  b\t", "mark  a  b\t"},
      {"wheel 1 2 -3", "wheel 1 2 -3"},
      {"power", "power"},
      {"standby  03", "standby 3"},
      {"consumer off", "consumer off"},
      {"clip x\ty\\\\", "clip x\\ty\\\\"},
      {"heads 1x1+0+0,2x2+1+0", "heads 1x1+0+0,2x2+1+0"},
      {"fail-start 38", "fail-start 38"},
  };
  // The round trip goes line, text, load, text. The second text must equal the first, so the
  // written form is a fixed point and saving a script again does not change it.
  for (const row& r : rows) {
    ASSERT_TRUE(host::script_load_text(r.line)) << r.line;
    const std::string back = host::script_text();
    // The rows have no line end, yet the written text closes its line with one.
    EXPECT_EQ(back, std::string(r.back) + "\n") << r.line;
    ASSERT_TRUE(host::script_load_text(back.c_str())) << back;
    EXPECT_EQ(host::script_text(), back);
  }
}

TEST_F(Script, HelpNamesEveryCommand) {
  // The newline put in front lets the first help line match too. Searching for a newline, two
  // spaces and the usage pins a command to the start of a line, so a mention inside another
  // command's description does not count. Only the start has to match: `release X Y` may be
  // followed by its options.
  const std::string help = "\n" + host::script_help(2);
  for (const char* usage :
       {"wait MS", "shot FILE", "screen W H", "scale N", "time H:MM", "contrast on|off",
        "type TEXT", "key [MOD+...]NAME [N]", "bytes B...", "move X Y [shift] [ctrl]",
        "press X Y [left|right] [shift] [ctrl]", "release X Y", "click X Y", "wheel X Y N",
        "hwheel X Y N", "focus WIN|none", "close WIN", "resize WIN W H", "act ID [WIN]",
        "area Y H", "caret steady|blink", "dump-windows FILE", "mark TEXT", "power", "standby N",
        "netview N", "uid N", "consumer on|off", "dump-a11y FILE", "clip TEXT", "drag on|off",
        "heads WxH+X+Y,...", "head N", "fail-start N", "mem"}) {
    EXPECT_NE(help.find("\n  " + std::string(usage)), std::string::npos) << usage;
  }
}

// Each service command, run before the program starts, seen through the program's calls.
TEST_F(Script, ServiceCommandsSetWhatTheProgramSees) {
  // The path is beside the root and not under it, so the test removes the file itself at the end.
  const std::string dump = root + ".a11y";
  // The joined text is a temporary that is gone after this statement, before script_start runs the
  // commands. With no wait in the script, all of them run inside script_start.
  ASSERT_TRUE(host::script_load_text(("power\npower\nstandby 3\nnetview 2\nuid 0\nconsumer on\n"
                                      "clip one\\ttwo\ndrag on\nheads 100x50+0+0,200x80+100+0\n"
                                      "head 1\nfail-start 11\ndump-a11y " + dump + "\n").c_str()));
  host::script_start();
  // Presses are queued and a read takes one away: two `power` commands answer 1 twice, and the
  // third read finds nothing.
  EXPECT_EQ(base::sys_call(1750, 54, 0, 0), 1);
  EXPECT_EQ(base::sys_call(1750, 54, 0, 0), 1);
  EXPECT_EQ(base::sys_call(1750, 54, 0, 0), 0);
  EXPECT_EQ(base::sys_call(1310, 0, 14, 0), 2);
  // The user id set by `uid 0` has to be the same through both of these calls and through call
  // 1870 below, or the program would see two different users.
  for (uint64_t nr : {102u, 107u}) EXPECT_EQ(base::sys_call(nr, 0, 0, 0), 0) << nr;
  EXPECT_EQ(base::sys_call(1870, 8, 0, 0), 0);
  EXPECT_EQ(base::sys_call(1914, 12, 0, 0), 1);
  EXPECT_EQ(host::clipboard_text(), "one\ttwo");
  EXPECT_EQ(base::sys_call(1960, 18, 0, 0), 1);
  EXPECT_EQ(host::display_head_count(), 2u);
  // The width is the right edge of the heads together: the second starts at x 100 and is 200 wide,
  // so 300.
  EXPECT_EQ(host::display_width(), 300u);
  EXPECT_EQ(host::display_current_head(), 1u);
  // `fail-start 11` makes the start answer -11, the error number negated. The path plays no part
  // in what is checked here.
  EXPECT_EQ(base::sys_call(1005, base::sys_word("/x"), 0, 0), -11);
  EXPECT_EQ(base::sys_call(1870, 11, 0, 0), 0);
  // The two-word array is a temporary that lasts to the end of this statement, long enough for the
  // call that gets its address.
  base::sys_trap2(35, base::sys_word((const uint64_t[2]){1, 0}), 0);
  EXPECT_EQ(base::sys_call(1870, 12, 0, 0), 3);
  std::ifstream f(dump);
  // No accessibility upload was completed before the dump ran, and that state is written as the
  // word none, not as an empty file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "none\n");
  std::filesystem::remove(dump);
}

TEST_F(Script, HeadsAndHeadThatDoNotFitAreLoggedAndPassedOver) {
  // Both lines read well, so the load succeeds. What is wrong shows when they run: the heads are
  // 16000 wide, which is accepted for one head, but together they reach x 32000.
  ASSERT_TRUE(host::script_load_text("heads 16000x10+0+0,16000x10+16000+0\nhead 3\n"));
  testing::internal::CaptureStderr();
  host::script_start();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("script line 1: heads 16000x10+0+0,16000x10+16000+0 do not fit"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("script line 2: head 3: no such head"), std::string::npos) << err;
  // A refused `heads` changes nothing, so the display still has its single head, and `head 3` has
  // left head 0 selected.
  EXPECT_EQ(host::display_head_count(), 1u);
  EXPECT_EQ(host::display_current_head(), 0u);
}

// Waits add up from the start: the second screen is due at 100 ms and the scale at 150 ms. The
// commands run inside the sleep that reaches their time, so the sleeps here drive the script.
TEST_F(Script, CommandsFollowHostTime) {
  ASSERT_TRUE(host::script_load_text("screen 300 200\nwait 100\nscreen 400 300\nwait 50\n"
                                     "scale 3\n"));
  host::script_start();
  EXPECT_EQ(host::display_width(), 300u);  // before the program starts
  // This stops one millisecond short of the wait. The next sleep brings the total to exactly 100
  // ms, and a wait that is exactly used up counts as over.
  host::clock_sleep_ns(99000000);
  EXPECT_EQ(host::display_width(), 300u);
  host::clock_sleep_ns(1000000);
  EXPECT_EQ(host::display_width(), 400u);
  EXPECT_EQ(host::display_scale(), 1u);
  // One long sleep passes several waits at once.
  host::clock_sleep_ns(500000000);
  EXPECT_EQ(host::display_scale(), 3u);
  EXPECT_TRUE(host::script_done());
  // The end handler runs once, in the same sleep that ran the last command.
  EXPECT_EQ(ends, 1);
}

TEST_F(Script, LocalTimeAndContrastChangeWhileRunning) {
  // The closing `wait 10` keeps the script from ending at 60 s, so the end handler is not called
  // while the new values are read.
  ASSERT_TRUE(host::script_load_text("time 18:59\nwait 60000\ntime 19:00\ncontrast on\nwait 10\n"));
  host::script_start();
  EXPECT_EQ(base::sys_call(1002, 15, 0, 0), 18);
  EXPECT_EQ(base::sys_call(1002, 16, 0, 0), 59);
  EXPECT_EQ(base::sys_call(1914, 7, 0, 0), 0);
  // 60000 ms in nanoseconds, exactly the first wait, so both commands after it have run when the
  // sleep returns.
  host::clock_sleep_ns(60000000000ull);
  EXPECT_EQ(base::sys_call(1002, 15, 0, 0), 19);
  EXPECT_EQ(base::sys_call(1002, 16, 0, 0), 0);
  EXPECT_EQ(base::sys_call(1914, 7, 0, 0), 1);
}

// The end is due at 30 ms although no command follows the second wait. After 15 ms the first wait
// is over and the second has used 5 of its 20 ms, so the script still counts as running.
TEST_F(Script, ALastWaitHoldsTheEnd) {
  ASSERT_TRUE(host::script_load_text("wait 10\nwait 20\n"));
  host::script_start();
  host::clock_sleep_ns(15000000);
  EXPECT_EQ(ends, 0);
  host::clock_sleep_ns(15000000);
  EXPECT_EQ(ends, 1);
}

TEST_F(Script, FinishRunsTheRestAndMovesTheClock) {
  const std::string shot = root + "/end.png";
  ASSERT_TRUE(host::script_load_text(("wait 200\nscreen 32 16\nshot " + shot + "\n").c_str()));
  host::script_start();
  const uint64_t start = host::clock_monotonic_ns();
  // script_finish does not leave out the wait: it moves the clock over it, so commands that depend
  // on the time see the same time as in a full run. The picture's size of 32 by 16 shows that the
  // screen command ran before the shot.
  host::script_finish();
  EXPECT_TRUE(host::script_done());
  EXPECT_FALSE(host::script_failed());
  EXPECT_EQ(ends, 0);  // the program had returned: nothing to end
  EXPECT_GE(host::clock_monotonic_ns() - start, 200000000u);
  const host_test::image img = host_test::read_png(shot);
  EXPECT_EQ(img.width, 32u);
  EXPECT_EQ(img.height, 16u);
}

TEST_F(Script, WithoutWaitsEverythingRunsBeforeTheProgram) {
  ASSERT_TRUE(host::script_load_text("screen 50 60\nscale 2\n"));
  host::script_start();
  // A script that is through before the program starts is done, but it must not call the end
  // handler, now or at a later sleep; otherwise a script that just sets up the screen would stop
  // the program at once.
  EXPECT_TRUE(host::script_done());
  EXPECT_EQ(host::display_height(), 60u);
  host::clock_sleep_ns(1000000000);
  EXPECT_EQ(ends, 0);  // the program runs on
}

TEST_F(Script, AFileNotWrittenFailsTheRunAndSaysWhy) {
  // The two missing folders fail when the file is opened. /dev/full opens well and fails when data
  // is written, so that row needs the result of the writing to be checked as well.
  struct row {
    std::string line, reason;
  } rows[] = {
      {"shot " + root + "/no/such/folder.png", "No such file or directory"},
      {"shot /dev/full", "No space left on device"},
      {"dump-windows " + root + "/no/such/folder.txt", "No such file or directory"},
  };
  for (const row& r : rows) {
    ASSERT_TRUE(host::script_load_text((r.line + "\nmark after\n").c_str()));
    testing::internal::CaptureStderr();
    host::script_start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(host::script_failed()) << r.line;
    EXPECT_NE(err.find("host: script line 1: " + r.line + " not written: " + r.reason),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("host: mark after"), std::string::npos) << err;  // the rest still runs
  }
  ASSERT_TRUE(host::script_load_text("mark fine\n"));
  EXPECT_FALSE(host::script_failed());  // a new script starts clean
}

// --- What the program takes with call 2103 -------------------------------------------------

struct event {
  // The first record word is the type; the other three are 16-bit parts of the second word. For a
  // key, a is the byte. For pointer events a and b are x and y inside the window. For the wheels,
  // flags holds the signed step count.
  uint64_t type, a, b, flags;
  bool operator==(const event&) const = default;
};

// GoogleTest finds this by the argument's namespace and uses it to print a mismatch. The stream is
// put back to decimal because std::hex stays in force for whatever is printed next.
void PrintTo(const event& e, std::ostream* os) {
  *os << "{" << e.type << " " << e.a << " " << e.b << " 0x" << std::hex << e.flags << std::dec
      << "}";
}

using batches = std::vector<std::vector<event>>;

// As the pump takes them: up to 64 a turn, a turn ending at the first "none".
batches take_batches(int64_t handle) {
  // Turns are taken until one gets nothing, so the window's queue is empty afterwards. A window
  // without events gives an empty list, not a list with an empty batch.
  batches all;
  for (;;) {
    std::vector<event> batch;
    uint64_t record[2] = {};
    // The size is tested before the call: the other way round, a 65th event would be taken off the
    // queue and then lost.
    while (batch.size() < 64 && base::sys_trap3(2103, handle, base::sys_word(record), 0) == 1) {
      // A second word of 0x000A00140009 gives a = 10, b = 20 and flags = 9.
      batch.push_back({record[0], record[1] >> 32 & 0xFFFF, record[1] >> 16 & 0xFFFF,
                       record[1] & 0xFFFF});
    }
    if (batch.empty()) return all;
    all.push_back(batch);
  }
}

std::vector<event> keys(const std::string& bytes) {
  std::vector<event> out;
  // The loop variable is unsigned so that bytes above 0x7F stay positive: 0xC3 becomes 195.
  for (unsigned char b : bytes) out.push_back({1, b, 0, 0});
  return out;
}

std::vector<event> operator+(std::vector<event> a, const std::vector<event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One window at (100, 50), 200 x 100, the one active.
class ScriptEvents : public Script {
 protected:
  // The screen is set before the window is opened, so the window at (100, 50) with its 200 by 100
  // pixels lies wholly inside 640 by 480.
  void SetUp() override {
    Script::SetUp();
    host::display_set_screen(640, 480);
    handle = open_window(100, 50);
  }
  int64_t open_window(uint64_t x, uint64_t y) {
    // Position and size are packed with the first value in the high 16 bits: x before y, width
    // before height.
    const int64_t h = base::sys_trap5(2100, x << 16 | y, 200u << 16 | 100, 0, 0, 0);
    EXPECT_GT(h, 0);
    return h;
  }
  // The whole script runs before any event is taken, so batches here show how a full queue is
  // divided. Events are taken from `handle` alone; those of another window stay queued until
  // take_batches is called for it. Scripts given here should have no wait, as nothing moves the
  // clock. The load is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  batches run(const std::string& script) {
    EXPECT_TRUE(host::script_load_text(script.c_str())) << script;
    host::script_start();
    return take_batches(handle);
  }
  int64_t handle = 0;
};

TEST_F(ScriptEvents, RecordWordsAndBatches) {
  // 62 letters and the three bytes of the up arrow make 65, one more than a batch holds. The batch
  // therefore has to end early at 62 and not cut the arrow's sequence in two.
  const std::string letters62(62, 'q');
  // Positions lose the window's corner: 110 70 arrives as 10 20. The flags add up: left 0x1 and
  // Shift 0x8 give 0x9, right 0x2 and Ctrl 0x10 give 0x12. A wheel step of -3 is its 16-bit two's
  // complement, 0xFFFD. A lone Escape closes its batch so that the x after it is not taken for
  // part of an escape sequence; `bytes` sends the same two bytes in one batch.
  struct row {
    const char* what;
    std::string script;
    batches want;
  } rows[] = {
      {"a character's bytes", "type \xc3\xa9", {keys("\xc3\xa9")}},
      {"an escaped byte", "type a\\x01\\\\", {keys("a\x01\\")}},
      {"a modified arrow", "key shift+right", {keys("\x1b[1;2C")}},
      {"a tilde key says ;1", "key pageup", {keys("\x1b[5;1~")}},
      {"Ctrl and a letter", "key ctrl+a", {keys("\x01")}},
      {"a key repeated", "key tab 3", {keys("\t\t\t")}},
      {"a press with Shift", "press 110 70 shift", {{{2, 10, 20, 0x9}}}},
      {"a secondary press with Ctrl", "press 101 51 right ctrl", {{{2, 1, 1, 0x12}}}},
      {"a move", "move 120 60 ctrl", {{{4, 20, 10, 0x10}}}},
      {"the wheel down", "wheel 110 70 -3", {{{9, 10, 20, 0xFFFD}}}},
      {"the horizontal wheel right", "hwheel 110 70 2", {{{10, 10, 20, 2}}}},
      {"70 letters", "type " + std::string(70, 'x'), {keys(std::string(64, 'x')), keys("xxxxxx")}},
      {"a key kept whole", "type " + letters62 + "\nkey up", {keys(letters62), keys("\x1b[A")}},
      {"Escape ends its batch", "key escape\ntype x", {keys("\x1b"), keys("x")}},
      {"raw bytes keep no rule", "bytes 27 0x78", {keys("\x1b" "x")}},
      {"an accessibility action", "act 77", {{{8, 77, 0, 0}}}},
      {"a resize", "resize 1 30 40", {{{7, 30, 40, 0}}}},
      {"a close comes last", "key a\nclose active", {keys("a") + std::vector<event>{{5, 0, 0, 0}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // With the old windows gone, the new one is number 1 again and active, which the `resize 1`
    // and `close active` rows count on. `handle` has to be replaced as well, since run takes
    // events from it.
    host::windows_reset();
    handle = open_window(100, 50);
    EXPECT_EQ(run(r.script), r.want);
  }
}

TEST_F(ScriptEvents, WindowArgumentsNameTheRightWindow) {
  const int64_t second = open_window(300, 200);  // number 2, now the active one
  // Property 8 is 1 for the active window and 0 for the others, as the checks after `focus` show.
  auto prop = [](int64_t h, uint64_t p) { return base::sys_trap3(2104, h, p, 0); };
  ASSERT_EQ(prop(second, 8), 1);
  // act without a window: the active one.
  EXPECT_EQ(run("focus 1\nact 5 2\nact 6\narea 400 60\ncaret steady"), (batches{{{8, 6, 0, 0}}}));
  EXPECT_EQ(prop(handle, 8), 1);
  EXPECT_EQ(prop(second, 8), 0);
  // `act 5 2` went to the second window's queue. run took only the first window's events, so this
  // one is still waiting.
  EXPECT_EQ(take_batches(second), (batches{{{8, 5, 0, 0}}}));
  // `area` and `caret` name no window. The area is read here through the window that is not
  // active, and the caret setting through the one that is.
  EXPECT_EQ(prop(second, 12), 400);
  EXPECT_EQ(prop(second, 14), 60);
  EXPECT_EQ(prop(handle, 10), 1);

  run("focus none\nact 9");  // no window active: the newest open one
  EXPECT_EQ(prop(handle, 8), 0);
  EXPECT_EQ(take_batches(second), (batches{{{8, 9, 0, 0}}}));

  // The `focus none` of the script before is still in force, so `active` names nothing. With two
  // windows open, 7 and 3 do not exist either.
  testing::internal::CaptureStderr();
  run("focus 7\nclose active\nresize 3 5 5");
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char* line : {"script line 1: focus: no such window",
                           "script line 2: close: no such window",
                           "script line 3: resize: no such window"}) {
    EXPECT_NE(err.find(line), std::string::npos) << err;
  }
  // A command for a missing window is logged and passed over; unlike a file that could not be
  // written, it does not fail the run.
  EXPECT_FALSE(host::script_failed());
}

TEST_F(ScriptEvents, MarkAndDump) {
  const std::string dump = root + "/windows.txt";
  testing::internal::CaptureStderr();
  run("mark  the first  turn\ndump-windows " + dump);
  const std::string err = testing::internal::GetCapturedStderr();
  // The text of a mark is logged as written, with its doubled spaces, so a log can be searched for
  // the exact words.
  EXPECT_NE(err.find("host: mark  the first  turn\n"), std::string::npos) << err;
  std::ifstream f(dump);
  std::string first;
  std::getline(f, first);
  // rfind from position 0 can match at the very start alone, so this asks whether the line begins
  // with the text. The handle after it differs from run to run and is left out.
  EXPECT_EQ(first.rfind("window 1 handle=", 0), 0u) << first;
}

}  // namespace
