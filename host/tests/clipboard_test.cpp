// The host clipboard through the program's own wrappers: long texts kept whole across the two
// halves, and short puts replacing them.
#include "base/osapi.h"
#include "host/clipboard.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

std::string text_of(size_t n, char first = 'a') {
  std::string s(n, 0);
  for (size_t i = 0; i < n; i++) s[i] = static_cast<char>(first + i % 26);
  return s;
}

std::string get(uint64_t capacity) {
  std::string buf(capacity, '\0');
  const int64_t n = base::osapi_clip_get(buf.data(), capacity);
  return n > 0 ? buf.substr(0, static_cast<size_t>(n)) : std::string();
}

using Clipboard = HostTest;

TEST_F(Clipboard, RoundTrips) {
  struct row {
    size_t put;
    uint64_t capacity;
    int64_t put_result;
    size_t got;  // bytes read back: the first `got` bytes of the text
  } rows[] = {
      {100, 4096, 100, 100}, {300, 4096, 300, 300},  {5000, 4096, 4096, 4096},
      {300, 127, 300, 127},  {192, 4096, 192, 192},  {193, 4096, 193, 193},
      {300, 192, 300, 192},  {0, 4096, 0, 0},
  };
  for (const row& r : rows) {
    host::clipboard_reset();
    const std::string text = text_of(r.put);
    EXPECT_EQ(base::osapi_clip_put(text.data(), text.size()), r.put_result) << r.put;
    EXPECT_EQ(get(r.capacity), text.substr(0, r.got)) << r.put << " " << r.capacity;
  }
}

TEST_F(Clipboard, ShortPutsReplaceALongText) {
  const std::string long_text = text_of(300);
  ASSERT_EQ(base::osapi_clip_put(long_text.data(), long_text.size()), 300);
  ASSERT_EQ(host::clipboard_text(), long_text);

  // Exactly 192 bytes equal to the start of the older long text, but not right after its long
  // put: the 192 bytes are the text now.
  ASSERT_EQ(get(4096), long_text);
  EXPECT_EQ(base::osapi_clip_put(long_text.data(), 192), 192);
  EXPECT_EQ(get(4096), long_text.substr(0, 192));

  ASSERT_EQ(base::osapi_clip_put(long_text.data(), long_text.size()), 300);
  EXPECT_EQ(base::osapi_clip_put("xyz", 3), 3);
  EXPECT_EQ(get(4096), "xyz");
}

TEST_F(Clipboard, ALongPutFollowedByADifferentShortOne) {
  // The host keeps the long text only for a short put that continues it.
  const std::string long_text = text_of(300);
  const std::string other = text_of(192, 'k');
  ASSERT_FALSE(base::sys_is_error(base::sys_trap3(1803, base::sys_word(long_text.data()), 300, 0)));
  ASSERT_FALSE(base::sys_is_error(
      base::sys_trap6(1960, 10, 1, base::sys_word(other.data()), 192, 0, 0)));
  EXPECT_EQ(host::clipboard_text(), other);
  EXPECT_EQ(get(4096), other);
}

TEST_F(Clipboard, TextFromOutsideReadsBack) {
  host::clipboard_set_text(text_of(250));
  EXPECT_EQ(get(4096), text_of(250));
  EXPECT_EQ(get(10), text_of(10));
}

TEST_F(Clipboard, RefusedCalls) {
  const std::string text = text_of(300);
  EXPECT_LT(base::sys_trap6(1960, 10, 1, base::sys_word(text.data()), 193, 0, 0), 0);
  EXPECT_LT(base::sys_trap3(1803, base::sys_word(text.data()), 4097, 0), 0);
  EXPECT_LT(base::sys_trap6(1960, 10, 7, base::sys_word(text.data()), 5, 0, 0), 0);
  EXPECT_LT(base::sys_trap6(1960, 10, 1, 0, 5, 0, 0), 0);
  EXPECT_EQ(host::clipboard_text(), "");
  EXPECT_EQ(base::sys_trap6(1960, 63, 0, 0, 0, 0, 0), base::ENOSYS_RESULT);
  EXPECT_EQ(base::sys_trap6(1960, 1000, 0, 0, 0, 0, 0), base::ENOSYS_RESULT);
}

TEST_F(Clipboard, DragStateFollowsTheFrontEnd) {
  EXPECT_FALSE(base::osapi_drag_active());
  host::drag_set_active(true);
  EXPECT_TRUE(base::osapi_drag_active());
  EXPECT_EQ(base::osapi_drag_done(), 0);
  EXPECT_FALSE(base::osapi_drag_active());
  EXPECT_FALSE(host::drag_active());
}

}  // namespace
