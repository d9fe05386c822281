// Host service wrappers against a scripted host: the clipboard's short and long halves, the
// shared buffer's clean-up on every failure, and the packing of window rectangles.
#include "base/osapi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/surface.h"
#include "fake_host.h"

namespace {

using test::fake_host;
using test::host_call;

// Runs the wrappers against a fake host whose callable answers each call by its number and
// arguments, then checks both the result and the calls the host recorded. The host has to exist
// before the wrapper runs, and the table tests build a new one for each row so that its call list
// covers that row alone. The clipboard tests share one configurable model of the two halves; the
// others script their answers with small lambdas. Surface state outlives a single test, so the
// tests that depend on it reset it themselves.
constexpr int64_t FAIL = -5;

// The pattern repeats every 23 bytes, which does not divide 192: byte 192 is 'i' while byte 0 is
// 'a'. Text joined at the wrong offset therefore does not compare equal.
std::string text_of(size_t n, char first = 'a') {
  std::string s(n, 0);
  for (size_t i = 0; i < n; i++) s[i] = static_cast<char>(first + i % 23);
  return s;
}

// The clipboard of a scripted host: each call answers from its own setting, so that every
// combination of the two halves can be made.
struct clip_host {
  int64_t put_short = 0;   // answer of service 10 (0 ok)
  int64_t put_long = -1;   // answer of 1803; -1 means "the count it was given"
  std::string short_text;  // what service 11 hands out
  int64_t get_short_error = 0;
  std::string long_text;   // what 1804 hands out
  int64_t get_long_error = 0;

  // Set errors win over the stored text, and a call that is not modelled gets ENOSYS_RESULT.
  int64_t operator()(const host_call& c) const {
    if (c.nr == base::CALL_SERVICE && c.a[0] == base::SERVICE_CLIP_PUT) return put_short;
    // The long call reports the number of bytes taken, whereas the short one reports 0 for
    // success. Since -1 is the marker here, a scripted failure needs another value, such as FAIL.
    if (c.nr == base::CALL_CLIP_LONG_PUT) return put_long == -1 ? static_cast<int64_t>(c.a[1]) : put_long;
    if (c.nr == base::CALL_SERVICE && c.a[0] == base::SERVICE_CLIP_GET) {
      if (get_short_error) return get_short_error;
      return copy_out(short_text, c.a[2], c.a[3], base::CLIP_SHORT_MAX);
    }
    if (c.nr == base::CALL_CLIP_LONG_GET) {
      if (get_long_error) return get_long_error;
      return copy_out(long_text, c.a[0], c.a[1], base::CLIP_LONG_MAX);
    }
    return base::ENOSYS_RESULT;
  }
  // Copies as much as text, caller's capacity and the limit of the half all allow, and returns
  // that count; no terminating zero is written. The buffer arrives as an integer argument and is
  // turned back into a pointer.
  static int64_t copy_out(const std::string& s, uint64_t buf, uint64_t cap, uint64_t max) {
    size_t n = std::min<size_t>({s.size(), cap, max});
    memcpy(reinterpret_cast<void*>(buf), s.data(), n);
    return static_cast<int64_t>(n);
  }
};

// SwitchedOffMakesNoCall leaves a surface set up, and with it the clipboard wrappers make no
// calls. Resetting before and after keeps that state out of the other tests.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override { base::surface_forget_for_tests(); }
  void TearDown() override { base::surface_forget_for_tests(); }
};

// Up to 192 bytes the short half is tried first and the long one only if it fails. Longer texts go
// to the long half first and then always put their first 192 bytes inline. The result is what the
// better half stored: 300 if the long one took it, 192 if only the short one did. When both fail,
// a short text returns the error but a long one returns 0.
TEST_F(Clipboard, PutTable) {
  struct row {
    const char* what;
    size_t n;
    int64_t put_short, put_long;
    int64_t result;
    // The calls made, in order: 'S' service 10 with its count, 'L' 1803 with its count.
    std::vector<std::pair<char, uint64_t>> calls;
  } rows[] = {
      {"100 bytes go inline only", 100, 0, -1, 100, {{'S', 100}}},
      {"100 bytes fall back to the long call", 100, FAIL, -1, 100, {{'S', 100}, {'L', 100}}},
      {"a short text neither half took", 100, FAIL, FAIL, FAIL, {{'S', 100}, {'L', 100}}},
      {"exactly 192 stay inline", 192, 0, -1, 192, {{'S', 192}}},
      {"300 bytes: long, then the first 192 inline", 300, 0, -1, 300, {{'L', 300}, {'S', 192}}},
      {"5000 bytes store the first 4096", 5000, 0, -1, 4096, {{'L', 4096}, {'S', 192}}},
      {"long half refused, short half taken", 300, 0, FAIL, 192, {{'L', 300}, {'S', 192}}},
      {"nothing stored reports 0", 300, FAIL, FAIL, 0, {{'L', 300}, {'S', 192}}},
  };
  for (const row& r : rows) {
    clip_host model;
    model.put_short = r.put_short;
    model.put_long = r.put_long;
    fake_host host(model);
    const std::string text = text_of(r.n);
    EXPECT_EQ(base::osapi_clip_put(text.data(), r.n), r.result) << r.what;
    std::vector<std::pair<char, uint64_t>> got;
    for (const host_call& c : host.calls()) {
      if (c.nr == base::CALL_SERVICE) {
        EXPECT_EQ(c.a[1], base::CLIP_KIND_PUT) << r.what;
        // The short half must be given the caller's own pointer, so its 192 bytes are the start of
        // the same text.
        EXPECT_EQ(c.a[2], base::sys_word(text.data())) << r.what;
        got.emplace_back('S', c.a[3]);
      } else if (c.nr == base::CALL_CLIP_LONG_PUT) {
        got.emplace_back('L', c.a[1]);
      }
    }
    // Comparing the whole vectors checks the order and the counts as well as which calls were
    // made.
    EXPECT_EQ(got, r.calls) << r.what;
  }
}

// The long half is asked only for kind 0, and then only if the short half failed or filled its 192
// bytes with capacity left over. Its answer is used after a full short half only if it is longer
// and begins with the same bytes; otherwise the 192 bytes stand.
TEST_F(Clipboard, GetTable) {
  const std::string long_text = text_of(300);
  std::string other_long = long_text;
  // Byte 5 lies inside the first 192, so the two halves now hold different texts and must not be
  // joined.
  other_long[5] = '#';
  struct row {
    const char* what;
    uint64_t kind, capacity;
    std::string short_text;
    int64_t short_error;
    std::string long_text;
    int64_t long_error;
    int64_t result;
    std::string held;  // the first `result` bytes of the buffer afterwards
    bool long_asked;
  } rows[] = {
      {"capacity 127 of a 300-byte text", 0, 127, long_text.substr(0, 192), 0, long_text, 0, 127,
       long_text.substr(0, 127), false},
      {"a short text", 0, 4096, "hello", 0, "", 0, 5, "hello", false},
      {"empty", 0, 4096, "", 0, "", 0, 0, "", false},
      {"capacity 4096 joins the long half", 0, 4096, long_text.substr(0, 192), 0, long_text, 0,
       300, long_text, true},
      {"a long text that begins differently", 0, 4096, long_text.substr(0, 192), 0, other_long, 0,
       192, long_text.substr(0, 192), true},
      {"a long half no longer than 192", 0, 4096, long_text.substr(0, 192), 0,
       other_long.substr(0, 150), 0, 192, long_text.substr(0, 192), true},
      {"the long half fails", 0, 4096, long_text.substr(0, 192), 0, "", FAIL, 192,
       long_text.substr(0, 192), true},
      {"capacity 192 never asks the long half", 0, 192, long_text.substr(0, 192), 0, long_text, 0,
       192, long_text.substr(0, 192), false},
      {"kind 1 never asks the long half", 1, 4096, long_text.substr(0, 192), 0, long_text, 0, 192,
       long_text.substr(0, 192), false},
      {"short half fails, kind 0 reads the long one", 0, 4096, "", FAIL, long_text, 0, 300,
       long_text, true},
      {"both halves fail", 0, 4096, "", FAIL, "", FAIL, 0, "", true},
      {"short half fails, kind 1 gives up", 1, 4096, "", FAIL, long_text, 0, 0, "", false},
  };
  for (const row& r : rows) {
    clip_host model;
    model.short_text = r.short_text;
    model.get_short_error = r.short_error;
    model.long_text = r.long_text;
    model.get_long_error = r.long_error;
    fake_host host(model);
    std::string buffer(r.capacity, '\0');
    EXPECT_EQ(base::osapi_clip_get_kind(r.kind, buffer.data(), r.capacity), r.result) << r.what;
    // When nothing was read, only the result counts; the buffer's contents are not checked.
    if (r.result > 0) {
      EXPECT_EQ(buffer.substr(0, r.result), r.held) << r.what;
    }
    EXPECT_EQ(host.calls_of(base::CALL_CLIP_LONG_GET).size(), r.long_asked ? 1u : 0u) << r.what;
  }
}

TEST_F(Clipboard, SwitchedOffMakesNoCall) {
  // Its address is the host's answer to call 9, so it serves as the mapped memory of a 100 by 100
  // surface and is static to outlast the set-up.
  static uint32_t band[100 * 100];
  fake_host screen([](const host_call& c) -> int64_t {
    if (c.nr == base::CALL_DISPLAY) return 100;
    if (c.nr == 9) return reinterpret_cast<int64_t>(band);
    return 0;
  });
  ASSERT_EQ(base::surface_init(true), 1);
  // Created after surface_init, so an empty call list speaks for the two clipboard wrappers alone.
  fake_host host(clip_host{});
  char buf[16] = {};
  EXPECT_EQ(base::osapi_clip_put("abc", 3), 0);
  EXPECT_EQ(base::osapi_clip_get(buf, sizeof buf), 0);
  EXPECT_TRUE(host.calls().empty());
}

TEST(SharedBuffer, EveryFailureClosesTheDescriptor) {
  constexpr int64_t FD = 17;
  constexpr int64_t ADDRESS = 0x7f0000000000;
  struct row {
    const char* what;
    int64_t memfd, ftruncate, mmap;
    bool ok;
    bool closed;
  } rows[] = {
      {"success keeps the descriptor open", FD, 0, ADDRESS, true, false},
      {"memfd fails", -24, 0, ADDRESS, false, false},
      {"ftruncate fails", FD, -28, ADDRESS, false, true},
      {"mmap fails", FD, 0, -12, false, true},
      {"mmap gives 0", FD, 0, 0, false, true},
  };
  for (const row& r : rows) {
    base::surface_forget_for_tests();
    fake_host host([&](const host_call& c) -> int64_t {
      // These are the x86-64 Linux call numbers for memfd_create, ftruncate and mmap; close,
      // number 3, gets the default 0.
      switch (c.nr) {
        case 319: return r.memfd;
        case 77: return r.ftruncate;
        case 9: return r.mmap;
        default: return 0;
      }
    });
    void* p = base::osapi_shm_create(4096);
    EXPECT_EQ(p != nullptr, r.ok) << r.what;
    // The successful row comes first, so the 0 expected in the later rows also shows that its
    // descriptor is no longer reported.
    EXPECT_EQ(base::osapi_shm_last_fd(), r.ok ? FD : 0) << r.what;
    const auto closes = host.calls_of(3);
    EXPECT_EQ(closes.size(), r.closed ? 1u : 0u) << r.what;
    // The size check above does not stop the test, so the list may still be empty here and must
    // not be indexed.
    if (r.closed && !closes.empty()) {
      EXPECT_EQ(closes[0].a[0], static_cast<uint64_t>(FD));
    }
    if (r.ok) {
      const auto maps = host.calls_of(9);
      ASSERT_EQ(maps.size(), 1u);
      // The mapping must have the requested length, be readable and writable (1 | 2 = 3) and be
      // shared (1), on the descriptor that was just created.
      EXPECT_EQ(maps[0].a[1], 4096u);
      EXPECT_EQ(maps[0].a[2], 3u);
      EXPECT_EQ(maps[0].a[3], 1u);
      EXPECT_EQ(maps[0].a[4], static_cast<uint64_t>(FD));
    }
  }
  base::surface_forget_for_tests();
}

TEST(SharedBuffer, ZeroBytesMakesNoCall) {
  // The answer 3 would pass for a valid descriptor, so a null result has to come from the size
  // check and not from a failed call.
  fake_host host([](const host_call&) -> int64_t { return 3; });
  EXPECT_EQ(base::osapi_shm_create(0), nullptr);
  EXPECT_TRUE(host.calls().empty());
}

// Each half is limited to 0 to 65535 before packing, with x or width in the upper 16 bits. x =
// 70000 becomes 65535 and x = -4 becomes 0, so neither disturbs its neighbour.
TEST(WindowUpdate, PacksAndClampsTheRectangle) {
  struct row {
    int64_t x, y, w, h;
    uint64_t pos, size;
  } rows[] = {
      {10, 20, 30, 40, 10u << 16 | 20, 30u << 16 | 40},
      {0, 0, 65535, 65535, 0, 0xFFFFu << 16 | 0xFFFF},
      // Out of range halves would spill into each other or into the high word.
      {70000, 5, 1 << 20, 3, 0xFFFFu << 16 | 5, 0xFFFFu << 16 | 3},
      {-4, -1, 8, 8, 0, 8u << 16 | 8},
  };
  for (const row& r : rows) {
    fake_host host([](const host_call&) -> int64_t { return 0; });
    base::osapi_win_update(7, r.x, r.y, r.w, r.h);
    // An assertion that stops the test, because the next line takes the first recorded call.
    ASSERT_EQ(host.calls().size(), 1u);
    const host_call& c = host.calls()[0];
    EXPECT_EQ(c.nr, base::CALL_WIN_UPDATE);
    EXPECT_EQ(c.a[0], 7u);
    EXPECT_EQ(c.a[1], r.pos) << r.x << "," << r.y;
    EXPECT_EQ(c.a[2], r.size) << r.w << "," << r.h;
  }
}

TEST(YesNoAnswers, OnlyExactlyOneIsYes) {
  // 2 and the negative error codes are nonzero, so a plain truth test would read them as yes.
  for (int64_t answer : {1, 0, 2, -1, -38}) {
    fake_host host([&](const host_call&) { return answer; });
    EXPECT_EQ(base::osapi_high_contrast(), answer == 1) << answer;
    EXPECT_EQ(base::osapi_win_buffer_used(3), answer == 1) << answer;
    EXPECT_EQ(base::osapi_drag_active(), answer == 1) << answer;
    // Also checks which question was asked: the selector is argument 0 for settings and services,
    // but argument 1 for window properties.
    EXPECT_EQ(host.calls_of(base::CALL_SETTING)[0].a[0], base::SETTING_HIGH_CONTRAST);
    EXPECT_EQ(host.calls_of(base::CALL_WIN_PROP)[0].a[1], base::WIN_PROP_OWN_BUFFER);
    EXPECT_EQ(host.calls_of(base::CALL_SERVICE)[0].a[0], base::SERVICE_DRAG_ACTIVE);
  }
}

}  // namespace
