// The small host services through the program's wrappers: display heads, settings, the session
// user and the accessibility upload.
#include <cstring>

#include "base/osapi.h"
#include "base/process.h"
#include "base/surface.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

using Display = HostTest;

TEST_F(Display, ParseOptionTexts) {
  // A side may be 1 to 16384, both included. Text after the second number refuses the whole, and a
  // minus sign must not be read as a huge unsigned value.
  struct size_row {
    const char* text;
    bool ok;
    uint64_t w, h;
  } sizes[] = {{"1920x1080", true, 1920, 1080}, {"1x1", true, 1, 1},     {"640", false, 0, 0},
               {"0x480", false, 0, 0},          {"640x0", false, 0, 0},  {"640x480x", false, 0, 0},
               {"x480", false, 0, 0},           {"70000x10", false, 0, 0}, {"-5x10", false, 0, 0},
               {"16384x16", true, 16384, 16}, {"16385x16", false, 0, 0}};
  for (const size_row& r : sizes) {
    uint64_t w = 0, h = 0;
    EXPECT_EQ(host::display_parse_size(r.text, &w, &h), r.ok) << r.text;
    // The numbers are looked at after a success alone; what a refused text leaves in them is not
    // promised.
    if (r.ok) {
      EXPECT_EQ(w, r.w) << r.text;
      EXPECT_EQ(h, r.h) << r.text;
    }
  }
  struct heads_row {
    const char* text;
    bool ok;
    uint64_t count;
  } heads[] = {{"1920x1080+0+0", true, 1},
               {"1920x1080+0+0,1280x1024+1920+0", true, 2},
               {"100x100+0", false, 0},
               {"100x100+0+0,", false, 0},
               {"100x100", false, 0},
               {"1x1+0+0,1x1+1+0,1x1+2+0,1x1+3+0,1x1+4+0,1x1+5+0,1x1+6+0,1x1+7+0,1x1+8+0", false, 0}};
  for (const heads_row& r : heads) {
    // The parser is not told the size of g, so it has to keep within MAX_HEADS by itself. The last
    // row, nine heads of one pixel, is refused.
    host::head_geometry g[host::MAX_HEADS];
    uint64_t n = 0;
    EXPECT_EQ(host::display_parse_heads(r.text, g, &n), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(n, r.count) << r.text;
    }
  }
}

TEST_F(Display, HeadsThroughTheSurface) {
  // The fields are x, y, width, height. The second head stands to the right of the first and 100
  // lower, so that x and y cannot be mixed up unnoticed.
  const host::head_geometry heads[] = {{0, 0, 1920, 1080}, {1920, 100, 1280, 1024}};
  ASSERT_TRUE(host::display_set_heads(heads, 2));
  // The screen is the box round both heads: 1920 + 1280 = 3200 wide, and 100 + 1024 = 1124 high,
  // which is more than the first head's 1080.
  EXPECT_EQ(host::display_width(), 3200u);
  EXPECT_EQ(host::display_height(), 1124u);
  EXPECT_EQ(base::surface_head_count(), 2u);
  EXPECT_EQ(base::surface_head_field(1, base::HEAD_X), 1920);
  EXPECT_EQ(base::surface_head_field(1, base::HEAD_Y), 100);
  EXPECT_EQ(base::surface_head_field(1, base::HEAD_WIDTH), 1280);
  EXPECT_EQ(base::surface_head_field(1, base::HEAD_HEIGHT), 1024);
  EXPECT_TRUE(base::surface_head_valid(1));
  EXPECT_FALSE(base::surface_head_valid(2));
  // Head numbers start at 0, so with two heads 2 is the first one out of range. It answers an
  // error, not a zero that could pass for a position.
  EXPECT_TRUE(base::sys_is_error(base::surface_head_field(2, base::HEAD_X)));
  EXPECT_EQ(base::surface_current_head(), 0u);
  EXPECT_EQ(base::surface_select_head(1), 0);
  EXPECT_EQ(base::surface_current_head(), 1u);
  EXPECT_TRUE(base::sys_is_error(base::surface_select_head(2)));
  // A refused selection leaves the current head as it was.
  EXPECT_EQ(base::surface_current_head(), 1u);
  // Heads that overlap the 16-bit limit or have no size are refused.
  const host::head_geometry bad[] = {{65000, 0, 1000, 10}};
  // The head would end at x 66000, past 65535.
  EXPECT_FALSE(host::display_set_heads(bad, 1));
}

TEST_F(Display, ScreenChangesReachTheSurface) {
  host::display_set_screen(1280, 720);
  ASSERT_EQ(base::surface_init(false), 1);
  // Bands get lower as the screen gets wider: 1280 x 204 and 1920 x 136 are both 261120 pixels.
  EXPECT_EQ(base::surface_band_rows(), 204u);
  host::display_set_screen(1920, 1080);
  // surface_init is not called again; the new size has to reach the surface without it.
  EXPECT_EQ(base::surface_screen_width(), 1920u);
  EXPECT_EQ(base::surface_band_rows(), 136u);
  // Without heads given, the one head follows the screen.
  EXPECT_EQ(base::surface_head_field(0, base::HEAD_WIDTH), 1920);
}

TEST_F(Display, ScaleAnswers) {
  struct row {
    // A scale the surface does not take, here 0 and 5, is seen as 1, so a caller never multiplies
    // by 0.
    uint64_t host, seen;
  } rows[] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {5, 1}};
  for (const row& r : rows) {
    // What the surface remembers is dropped first, so that the answer comes from the scale set for
    // this row and not from an earlier one.
    base::surface_forget_for_tests();
    host::display_set_scale(r.host);
    EXPECT_EQ(base::surface_ui_scale(), r.seen) << r.host;
  }
}

TEST_F(Display, PointerShapes) {
  // Neighbouring shapes differ, so a call that did nothing would show. The loop ends on 0, the
  // shape that the refused call below has to leave in place.
  for (uint64_t shape : {2u, 1u, 3u, 0u}) {
    base::surface_set_cursor(shape);
    EXPECT_EQ(host::display_pointer_shape(), shape);
  }
  base::surface_set_cursor(4);  // unknown: refused, the shape stays
  EXPECT_EQ(host::display_pointer_shape(), 0u);
}

using Settings = HostTest;

TEST_F(Settings, HighContrastSwitchesWhileRunning) {
  EXPECT_FALSE(base::osapi_high_contrast());
  host::settings_set_high_contrast(true);
  // Nothing is reset between the switch and the question: the wrapper has to ask the host afresh,
  // or a running program would miss the change.
  EXPECT_TRUE(base::osapi_high_contrast());
  EXPECT_EQ(base::osapi_setting(7), 1);
  host::settings_set_high_contrast(false);
  EXPECT_FALSE(base::osapi_high_contrast());
  EXPECT_EQ(base::osapi_setting(12), 0);
  host::settings_set_a11y_consumer(true);
  EXPECT_EQ(base::osapi_setting(12), 1);
  // An unknown setting is an error, which a caller can tell from a setting that is off.
  EXPECT_TRUE(base::sys_is_error(base::osapi_setting(99)));
}

TEST_F(Settings, SessionUserAgreesWithGetuid) {
  // 0 is a real user here and must come back as a value through all three ways of asking, not as a
  // failure.
  for (uint64_t uid : {1000u, 0u, 4711u}) {
    host::session_set_uid(uid);
    EXPECT_EQ(base::sys_session_uid(), uid);
    EXPECT_EQ(base::sys_call(102, 0, 0, 0), static_cast<int64_t>(uid));
    EXPECT_EQ(base::sys_call(107, 0, 0, 0), static_cast<int64_t>(uid));
  }
  EXPECT_TRUE(base::sys_is_error(base::sys_call(1870, 99, 0, 0)));
}

using Accessibility = HostTest;

std::vector<uint8_t> records(uint64_t n) {
  std::vector<uint8_t> r(n * host::A11Y_RECORD_BYTES);
  // i * 31 alone repeats every 256 bytes. Adding i / 96 breaks that: byte 0 is 0 and byte 256 is
  // 2, so chunks stored in the wrong order can be noticed. The same n gives the same bytes again.
  for (size_t i = 0; i < r.size(); i++) r[i] = static_cast<uint8_t>(i * 31 + i / 96);
  return r;
}

// Sends n records as the widget library does: begin, chunks of at most 32 records, end.
void upload(const std::vector<uint8_t>& r, bool end) {
  // An ASSERT that fails in here leaves this helper, not the test that called it.
  const uint64_t n = r.size() / host::A11Y_RECORD_BYTES;
  ASSERT_FALSE(base::sys_is_error(base::osapi_a11y_begin()));
  for (uint64_t k = 0; k < n; k += 32) {
    // 70 records go as 32, 32 and 6. The host answers a chunk with the number of records it took,
    // not bytes, and the end with the total.
    const uint64_t count = std::min<uint64_t>(32, n - k);
    ASSERT_EQ(base::osapi_a11y_chunk(&r[k * host::A11Y_RECORD_BYTES], count),
              static_cast<int64_t>(count));
  }
  if (end) {
    EXPECT_EQ(base::osapi_a11y_end(), static_cast<int64_t>(n));
  }
}

TEST_F(Accessibility, ChunksAreCountedInRecords) {
  const std::vector<uint8_t> seventy = records(70);
  upload(seventy, true);
  const host::a11y_upload& last = host::a11y_last_upload();
  EXPECT_EQ(last.records, 70u);
  EXPECT_EQ(last.serial, 1u);
  EXPECT_TRUE(last.bytes == seventy);
}

TEST_F(Accessibility, OnlyACompletedUploadCounts) {
  const std::vector<uint8_t> first = records(3);
  upload(first, true);
  // The 40 records must not show anywhere: until an end succeeds, the last upload stays the one
  // with 3 records.
  upload(records(40), false);  // begun and sent, never ended
  EXPECT_EQ(host::a11y_last_upload().records, 3u);
  EXPECT_TRUE(host::a11y_last_upload().bytes == first);
  // A new begin drops the unfinished one.
  upload(records(1), true);
  EXPECT_EQ(host::a11y_last_upload().records, 1u);
  // The serial counts completed uploads, so the abandoned one in between used up no number.
  EXPECT_EQ(host::a11y_last_upload().serial, 2u);
}

TEST_F(Accessibility, RefusedCalls) {
  // 33 records are really there, so the chunk that is one over the limit of 32 still points at
  // valid memory.
  const std::vector<uint8_t> r = records(33);
  EXPECT_TRUE(base::sys_is_error(base::osapi_a11y_chunk(r.data(), 1)));  // nothing begun
  EXPECT_TRUE(base::sys_is_error(base::osapi_a11y_end()));
  ASSERT_FALSE(base::sys_is_error(base::osapi_a11y_begin()));
  EXPECT_TRUE(base::sys_is_error(base::osapi_a11y_chunk(r.data(), 33)));
  EXPECT_TRUE(base::sys_is_error(base::osapi_a11y_chunk(r.data(), 0)));
  // The refused chunks spoil the upload: its end is refused too and nothing becomes current.
  EXPECT_TRUE(base::sys_is_error(base::osapi_a11y_end()));
  EXPECT_EQ(host::a11y_last_upload().records, 0u);
  // Serial 0 means that no upload has been completed yet; the first one gets 1.
  EXPECT_EQ(host::a11y_last_upload().serial, 0u);
}

}  // namespace
