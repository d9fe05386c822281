// The host's memory line: its format as the script logs it, and the counts behind it moving with
// what the program does through the gate.
#include "host/mem.h"

#include <regex>

#include "base/osapi.h"
#include "host/windows.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

constexpr uint64_t CALL_WIN_CREATE = 2100, CALL_WIN_EVENT = 2103;

class Mem : public HostTest {};

TEST_F(Mem, TheScriptLogsOneLineOfEveryField) {
  ASSERT_TRUE(host::script_load_text("mem\n"));
  // An end handler that does nothing, so the script running out has no further effect on the test.
  host::script_set_end_handler([] {});
  testing::internal::CaptureStderr();
  host::script_start();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::regex line(
      "host: mem rss=([0-9]+)k hwm=([0-9]+)k screen=[0-9]+k surfaces=[0-9]+k views=[0-9]+k "
      "mmap=[0-9]+ munmap=[0-9]+ keys=[0-9]+\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, line)) << err;
  EXPECT_GT(std::stoull(m[1]), 0u);
  EXPECT_GE(std::stoull(m[2]), std::stoull(m[1]));  // the peak is never below the present
  // Each field has a different value, so two fields swapped in the text would show.
  const host::mem_report r{.rss_kib = 20480,
                           .hwm_kib = 21000,
                           .screen_kib = 8100,
                           .surfaces_kib = 1608,
                           .views_kib = 1610,
                           .mmap_calls = 12,
                           .munmap_calls = 3,
                           .keys_taken = 5001};
  EXPECT_EQ(host::mem_text(r),
            "mem rss=20480k hwm=21000k screen=8100k surfaces=1608k views=1610k mmap=12 munmap=3 "
            "keys=5001");
}

// The call and key counts are compared as differences from this first report, since they may not
// start at 0 when the test does.
TEST_F(Mem, CountsFollowTheProgramsMappingsSurfacesAndKeys) {
  host::display_set_screen(640, 480);
  const host::mem_report before = host::mem_read();
  // 640 x 480 pixels of 4 bytes are 1200 KiB.
  EXPECT_EQ(before.screen_kib, 640u * 480 * 4 / 1024);
  EXPECT_EQ(before.surfaces_kib, 0u);

  const int64_t mapped = base::mem_map_anon(8192);
  ASSERT_FALSE(base::sys_is_error(mapped));
  base::mem_unmap(reinterpret_cast<void*>(mapped), 8192);
  // A band-painted window: its surface is the host's, 256 x 256 words written at once.
  const int64_t handle =
      base::sys_trap5(CALL_WIN_CREATE, 0, 256u << 16 | 256, base::sys_word("mem test"), 0, 0);
  ASSERT_FALSE(base::sys_is_error(handle));
  const uint8_t down[] = {27, '[', 'B'};
  // Keys are sent by the window's number, while the program polls by handle, hence the lookup.
  ASSERT_TRUE(host::window_send_key(host::window_by_handle(handle)->number, down, sizeof down));
  uint64_t record[base::WIN_EVENT_WORDS] = {};
  uint64_t taken = 0;
  while (base::sys_trap2(CALL_WIN_EVENT, handle, base::sys_word(record)) == 1) taken++;
  // Each event carries one byte, so the three bytes of this one arrow key count as three keys
  // taken.
  EXPECT_EQ(taken, sizeof down);

  const host::mem_report after = host::mem_read();
  EXPECT_EQ(after.mmap_calls, before.mmap_calls + 1);
  EXPECT_EQ(after.munmap_calls, before.munmap_calls + 1);
  EXPECT_EQ(after.keys_taken, before.keys_taken + sizeof down);
  // 256 x 256 words of 4 bytes are 256 KiB, the least the surface can take up; the host may hold
  // more.
  EXPECT_GE(after.surfaces_kib, 256u * 256 * 4 / 1024);
  EXPECT_EQ(after.views_kib, 0u);
}

}  // namespace
