// The display surface against a scripted host whose screen can change between calls: band
// sizing and re-sizing, presenting, the UI scale and the head answers.
#include "base/surface.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <vector>

#include "base/theme_hook.h"
#include "fake_host.h"

namespace {

using test::fake_host;
using test::host_call;

constexpr uint64_t MIB = 1048576;

// A screen that answers 1805 from its fields and serves mmap with real anonymous memory (or
// refuses it once `maps_left` reaches 0).
struct screen {
  // The tests change these fields between calls to play a resize, an error or a new scale. A
  // negative value stands for a failed host call.
  int64_t width = 640;
  int64_t height = 100;
  int64_t scale = 1;
  int64_t heads = 1;
  int64_t current = 0;
  int maps_left = 100;
  std::vector<uint64_t> mapped;  // sizes, in order
  int64_t present_answer = 0;

  int64_t operator()(const host_call& c) {
    if (c.nr == base::CALL_DISPLAY) {
      switch (c.a[0]) {
        case base::DISPLAY_SUB_WIDTH: return width;
        case base::DISPLAY_SUB_HEIGHT: return height;
        case base::DISPLAY_SUB_SCALE: return scale;
        case base::DISPLAY_SUB_HEAD_COUNT: return heads;
        // Word 1 tells the two uses of this sub-function apart: 0 asks for the current head,
        // anything else selects one and is answered with 0.
        case base::DISPLAY_SUB_HEAD: return c.a[1] == 0 ? current : 0;
        // Head 0 alone is valid. Other fields answer 7, a marker that shows the value was passed
        // through.
        case base::DISPLAY_SUB_HEAD_FIELD: return c.a[2] == base::HEAD_VALID ? (c.a[1] == 0) : 7;
      }
      return -22;
    }
    if (c.nr == 9) {
      // The test comes before the decrement takes effect, so maps_left = 1 grants one mapping and
      // refuses the next.
      if (maps_left-- <= 0) return -12;
      // The mapping has to be real memory because the surface uses the returned address as its
      // pixel band.
      void* p = mmap(nullptr, c.a[1], PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) return -12;
      mapped.push_back(c.a[1]);
      return reinterpret_cast<int64_t>(p);
    }
    if (c.nr == base::CALL_PRESENT_ROWS) return present_answer;
    return base::ENOSYS_RESULT;
  }
};

class Surface : public ::testing::Test {
 protected:
  // The surface state belongs to the process, not to the fixture, so it is cleared on both sides
  // of each test.
  void SetUp() override { base::surface_forget_for_tests(); }
  void TearDown() override { base::surface_forget_for_tests(); }
  screen scr;
  // std::ref lets the host call scr itself; a copy would not see later changes to its fields. scr
  // is declared first because the host refers to it, so it is built before the host and destroyed
  // after it.
  fake_host host{std::ref(scr)};
};

TEST_F(Surface, BandSizingTable) {
  // The stride is the screen width, and the rows are as many as fit in 1 MiB at 4 bytes a pixel,
  // but no more than the screen height. At 1920 wide a row takes 7680 bytes, so 136 rows fit; at
  // 640 wide 409 would fit and the height cuts them to 100. A width above 8192, a zero size or an
  // error fails the start.
  struct row {
    int64_t w, h;
    int maps;
    int64_t ok;
    uint64_t rows, stride, bytes;
  } rows[] = {
      {1920, 1080, 1, 1, 136, 1920, 136 * 1920 * 4},
      {640, 100, 1, 1, 100, 640, 256000},
      {8192, 2000, 1, 1, 32, 8192, MIB},
      {1, 1, 1, 1, 1, 1, 4},
      {8193, 100, 1, 0, 0, 0, 0},
      {0, 100, 1, 0, 0, 0, 0},
      {640, 0, 1, 0, 0, 0, 0},
      {-22, 100, 1, 0, 0, 0, 0},
      {640, -22, 1, 0, 0, 0, 0},
      {640, 100, 0, 0, 0, 0, 0},  // no memory for the band
  };
  for (const row& r : rows) {
    // A surface that has started ignores a second init, so each row needs the state cleared first.
    base::surface_forget_for_tests();
    scr.width = r.w;
    scr.height = r.h;
    scr.maps_left = r.maps;
    scr.mapped.clear();
    EXPECT_EQ(base::surface_init(false), r.ok) << r.w << "x" << r.h;
    EXPECT_EQ(base::surface_band_rows(), r.rows) << r.w << "x" << r.h;
    EXPECT_EQ(base::surface_band_stride(), r.stride) << r.w << "x" << r.h;
    EXPECT_EQ(base::surface_get().band_capacity, r.bytes) << r.w << "x" << r.h;
    if (!r.ok) {
      // A failed start keeps no size that a later caller could lay out for.
      EXPECT_EQ(base::surface_screen_width(), 0u) << r.w << "x" << r.h;
      EXPECT_EQ(base::surface_screen_height(), 0u) << r.w << "x" << r.h;
      EXPECT_EQ(base::surface_band_pixels(), nullptr);
    } else {
      ASSERT_EQ(scr.mapped.size(), 1u);
      EXPECT_EQ(scr.mapped[0], r.bytes);
    }
  }
}

TEST_F(Surface, ResizeTable) {
  // changed reports that the screen size changed, not that the band did. The band fields may keep
  // their old values while changed is 1, as in the two rows where the old band is kept.
  struct step {
    int64_t w, h;
    int maps_left;
    int64_t changed;
    uint64_t rows, stride, capacity;
    size_t mapped;  // mappings made so far
  };
  // A band is replaced only when the new layout needs more bytes than it has. Growing 640x100 to
  // 640x480 needs 409 * 2560 = 1047040 bytes against 256000, so a full 1 MiB is mapped. 1280x720
  // and 1920x1080 both come to 1044480 bytes, 204 rows of 5120 and 136 rows of 7680, so the one
  // mapping serves both.
  struct row {
    const char* what;
    int64_t w0, h0;
    std::vector<step> steps;
  } rows[] = {
      {"grow needs a new 1 MiB band, shrink keeps it",
       640, 100,
       {{640, 480, 100, 1, 409, 640, MIB, 2}, {640, 100, 100, 1, 100, 640, MIB, 2}}},
      {"same bytes keep the band", 1280, 720, {{1920, 1080, 100, 1, 136, 1920, 1044480, 1}}},
      {"an unchanged size is no change", 640, 100, {{640, 100, 100, 0, 100, 640, 256000, 1}}},
      {"a bad answer is no change", 640, 100,
       {{0, 480, 100, 0, 100, 640, 256000, 1}, {640, -22, 100, 0, 100, 640, 256000, 1}}},
      {"a failed remap keeps the old band", 640, 100, {{640, 480, 0, 1, 100, 640, 256000, 1}}},
      {"wider than 8192 keeps the old band", 640, 100, {{9000, 100, 100, 1, 100, 640, 256000, 1}}},
  };
  for (const row& r : rows) {
    base::surface_forget_for_tests();
    scr.width = r.w0;
    scr.height = r.h0;
    scr.maps_left = 100;
    scr.mapped.clear();
    ASSERT_EQ(base::surface_init(false), 1) << r.what;
    // The steps of a row build on each other: the shrink is tested on the band that the growth
    // before it left behind.
    for (const step& s : r.steps) {
      base::surface_set_band_origin(5);
      scr.width = s.w;
      scr.height = s.h;
      scr.maps_left = s.maps_left;
      EXPECT_EQ(base::surface_refresh_size(), s.changed) << r.what;
      EXPECT_EQ(base::surface_band_rows(), s.rows) << r.what;
      EXPECT_EQ(base::surface_band_stride(), s.stride) << r.what;
      EXPECT_EQ(base::surface_get().band_capacity, s.capacity) << r.what;
      EXPECT_EQ(scr.mapped.size(), s.mapped) << r.what;
      if (s.changed) {
        // The new size is what callers see, whether or not the band followed it.
        EXPECT_EQ(base::surface_get().screen_width, static_cast<uint64_t>(s.w)) << r.what;
        EXPECT_EQ(base::surface_get().screen_height, static_cast<uint64_t>(s.h)) << r.what;
      }
    }
  }
}

TEST_F(Surface, SizeQueriesRefreshOnlyOnceStarted) {
  EXPECT_EQ(base::surface_screen_width(), 0u);
  // Before the start a size query answers 0 without asking the host.
  EXPECT_TRUE(host.calls().empty());
  ASSERT_EQ(base::surface_init(false), 1);
  scr.width = 800;
  scr.height = 600;
  // The width query itself fetches the new size and lays the band out again, so it must come
  // before the two band checks. At 800 wide a row takes 3200 bytes and 1 MiB holds 327 of them.
  EXPECT_EQ(base::surface_screen_width(), 800u);
  EXPECT_EQ(base::surface_band_stride(), 800u);
  EXPECT_EQ(base::surface_band_rows(), 327u);
}

TEST_F(Surface, PresentCuts) {
  scr.width = 640;
  scr.height = 480;
  ASSERT_EQ(base::surface_init(false), 1);
  const uint64_t rows = base::surface_band_rows();  // 409
  const uint64_t origin = 40;
  // The band now stands for window rows 40 to 448. Present takes window coordinates and subtracts
  // the origin to find the row in the band.
  base::surface_set_band_origin(origin);
  uint32_t* band = base::surface_band_pixels();
  // pos packs x and y, and size packs width and height, with the first of each pair in the upper
  // 16 bits. For x 3, y 45 the host is told window row 45, while the pixels start at (45 - 40) *
  // 640 + 3 = 3203. Too much width or height is cut to the band, but a start row outside the band
  // sends nothing.
  struct row {
    const char* what;
    int64_t x, y, w, h;
    bool sent;
    uint64_t pos, size;
    int64_t first_pixel;  // offset into the band in pixels
  } cases[] = {
      {"whole band", 0, 40, 640, static_cast<int64_t>(rows), true, 40, 640u << 16 | rows, 0},
      {"h cut to the band rows", 0, 40, 640, static_cast<int64_t>(rows) + 10, true, 40,
       640u << 16 | rows, 0},
      {"y just past the band", 0, 40 + static_cast<int64_t>(rows), 10, 10, false, 0, 0, 0},
      {"y above the origin", 0, 39, 10, 10, false, 0, 0, 0},
      {"w 0", 0, 40, 0, 10, false, 0, 0, 0},
      {"h 0", 0, 40, 10, 0, false, 0, 0, 0},
      {"the window row is passed, not the band row", 3, 45, 10, 2, true, 3u << 16 | 45,
       10u << 16 | 2, 5 * 640 + 3},
      {"x + w cut to the stride", 600, 40, 100, 1, true, 600u << 16 | 40, 40u << 16 | 1, 600},
      {"x at the stride sends nothing", 640, 40, 10, 1, false, 0, 0, 0},
      {"negative x starts at column 0", -5, 40, 10, 1, true, 40, 5u << 16 | 1, 0},
  };
  for (const row& c : cases) {
    host.clear();
    const int64_t r = base::surface_present_rows(9, c.x, c.y, c.w, c.h);
    const auto calls = host.calls_of(base::CALL_PRESENT_ROWS);
    ASSERT_EQ(calls.size(), c.sent ? 1u : 0u) << c.what;
    // A present that has nothing to send also returns 0, so the result does not tell whether a
    // call was made.
    EXPECT_EQ(r, 0) << c.what;
    if (!c.sent) continue;
    EXPECT_EQ(calls[0].a[0], 9u) << c.what;
    EXPECT_EQ(calls[0].a[1], c.pos) << c.what;
    EXPECT_EQ(calls[0].a[2], c.size) << c.what;
    EXPECT_EQ(calls[0].a[3], base::sys_word(band + c.first_pixel)) << c.what;
    // The stride is passed in pixels, not bytes, and stays 640 even when a narrower piece is sent.
    EXPECT_EQ(calls[0].a[4], 640u) << c.what;
  }
}

TEST_F(Surface, PresentAfterAResizeTheBandCouldNotFollow) {
  ASSERT_EQ(base::surface_init(false), 1);  // 640 x 100
  scr.width = 9000;
  // This query makes the surface notice the new width. 9000 is beyond the 8192 limit, so the band
  // keeps its 640-pixel stride.
  EXPECT_EQ(base::surface_screen_width(), 9000u);
  host.clear();
  base::surface_present_rows(1, 0, 0, 9000, 1);
  const auto calls = host.calls_of(base::CALL_PRESENT_ROWS);
  ASSERT_EQ(calls.size(), 1u);
  // The width is cut to the band's stride and not to the screen width; 9000 pixels a row would
  // read past each band row.
  EXPECT_EQ(calls[0].a[2], 640u << 16 | 1);
  EXPECT_EQ(calls[0].a[4], 640u);
}

TEST_F(Surface, PresentReturnsTheHostAnswer) {
  ASSERT_EQ(base::surface_init(false), 1);
  scr.present_answer = -22;
  // An error from the host comes back unchanged, unlike the plain 0 of a present that was cut to
  // nothing.
  EXPECT_EQ(base::surface_present_rows(1, 0, 0, 5, 5), -22);
}

TEST_F(Surface, ScaleTable) {
  // The sizes are 15, 16 and 16 pixels times the scale, so scale 2 gives 30, 32 and 32. Answers
  // outside the accepted range, 0 and 5 here, and errors fall back to scale 1.
  struct row {
    int64_t answer;
    uint64_t scale, font, mono, icon;
  } rows[] = {{1, 1, 15, 16, 16}, {2, 2, 30, 32, 32}, {4, 4, 60, 64, 64},
              {0, 1, 15, 16, 16}, {5, 1, 15, 16, 16}, {-22, 1, 15, 16, 16}};
  for (const row& r : rows) {
    base::surface_forget_for_tests();
    scr.scale = r.answer;
    host.clear();
    EXPECT_EQ(base::surface_ui_scale(), r.scale) << r.answer;
    EXPECT_EQ(base::surface_font_px(), r.font) << r.answer;
    EXPECT_EQ(base::surface_mono_font_px(), r.mono) << r.answer;
    EXPECT_EQ(base::surface_icon_px(), r.icon) << r.answer;
    // Asked once for the life of the process: a later change on the host is not seen.
    scr.scale = 3;
    EXPECT_EQ(base::surface_ui_scale(), r.scale) << r.answer;
    // Five size queries share this one host call, since the first of them stores the scale.
    EXPECT_EQ(host.calls_of(base::CALL_DISPLAY).size(), 1u) << r.answer;
  }
}

TEST_F(Surface, HeadAnswers) {
  // No heads, or an error, still reads as one head with number 0, so callers have a head to work
  // with.
  struct row {
    int64_t heads, current;
    uint64_t count, head;
  } rows[] = {{3, 2, 3, 2}, {0, 0, 1, 0}, {-38, -38, 1, 0}};
  for (const row& r : rows) {
    scr.heads = r.heads;
    scr.current = r.current;
    EXPECT_EQ(base::surface_head_count(), r.count);
    EXPECT_EQ(base::surface_current_head(), r.head);
  }
  EXPECT_TRUE(base::surface_head_valid(0));
  EXPECT_FALSE(base::surface_head_valid(1));
  EXPECT_EQ(base::surface_head_field(0, base::HEAD_WIDTH), 7);
  host.clear();
  base::surface_select_head(2);
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].a[0], base::DISPLAY_SUB_HEAD);
  // Word 1 set to 1 turns the query into a selection, and word 2 carries the head number.
  EXPECT_EQ(host.calls()[0].a[1], 1u);
  EXPECT_EQ(host.calls()[0].a[2], 2u);
}

TEST_F(Surface, WorkAreaFallsBackToTheScreen) {
  ASSERT_EQ(base::surface_init(false), 1);
  EXPECT_EQ(base::surface_work_width(), 640u);
  EXPECT_EQ(base::surface_work_height(), 100u);
  // A zero height means not set and falls back to the screen height of 100, while the width of 300
  // is used as given. Each dimension falls back on its own.
  base::surface_set_work_area(10, 20, 300, 0);
  EXPECT_EQ(base::surface_work_x(), 10u);
  EXPECT_EQ(base::surface_work_y(), 20u);
  EXPECT_EQ(base::surface_work_width(), 300u);
  EXPECT_EQ(base::surface_work_height(), 100u);
}

int theme_loads = 0;

TEST_F(Surface, StartsOnceAndLoadsTheThemeOnce) {
  // The counter outlives a test, so it is reset in case the tests are repeated in one process.
  theme_loads = 0;
  base::surface_install_theme_loader([] { theme_loads++; });
  ASSERT_EQ(base::surface_init(false), 1);
  EXPECT_EQ(theme_loads, 1);
  host.clear();
  // A second start changes nothing, not even the no-clipboard flag.
  EXPECT_EQ(base::surface_init(true), 1);
  EXPECT_EQ(theme_loads, 1);
  // The flag keeps the value from the first start, so whoever starts the surface first decides it.
  EXPECT_EQ(base::surface_get().no_clipboard, 0u);
  EXPECT_TRUE(host.calls().empty());
  // The loader is taken out again, so that later tests which start the surface do not run it.
  base::surface_install_theme_loader(nullptr);
}

TEST_F(Surface, CursorHoldAndShape) {
  EXPECT_FALSE(base::surface_cursor_held());
  base::surface_hold_cursor();
  EXPECT_TRUE(base::surface_cursor_held());
  // Holding the cursor does not stop an explicit shape change: the call still goes out, with the
  // shape in word 0.
  base::surface_set_cursor(base::POINTER_HAND);
  const auto calls = host.calls_of(base::CALL_POINTER_SHAPE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].a[0], base::POINTER_HAND);
}

}  // namespace
