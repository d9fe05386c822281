// The host clipboard joined to a desktop's (a fake one here; window_test.cpp has the real one):
// which puts reach the desktop, and when a get takes the desktop's text.
#include <string>
#include <vector>

#include "base/osapi.h"
#include "host/clipboard.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

struct fake_desktop {
  host::clipboard_desktop cell;
  std::string text;
  std::vector<std::string> puts;
};

fake_desktop& self_of(host::clipboard_desktop* cell) {
  return *reinterpret_cast<fake_desktop*>(cell);
}

void fake_put(host::clipboard_desktop* cell, const std::string& text) {
  self_of(cell).text = text;
  self_of(cell).puts.push_back(text);
}

std::string fake_get(host::clipboard_desktop* cell) { return self_of(cell).text; }

class ClipboardDesktop : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host::clipboard_set_desktop(&desktop.cell);
  }
  void TearDown() override {
    host::clipboard_set_desktop(nullptr);
    HostTest::TearDown();
  }
  int64_t put(const std::string& text) { return base::osapi_clip_put(text.data(), text.size()); }
  std::string get() {
    std::string buf(host::CLIP_LONG_BYTES, '\0');
    const int64_t n = base::osapi_clip_get(buf.data(), buf.size());
    return n > 0 ? buf.substr(0, static_cast<size_t>(n)) : "";
  }

  fake_desktop desktop{{fake_put, fake_get}, "", {}};
};

TEST_F(ClipboardDesktop, PutsOfTextReachTheDesktop) {
  struct row {
    const char* what;
    std::string text;
    bool handed;
  } rows[] = {
      {"ASCII", "plain", true},
      {"two-byte characters", "h\xC3\xA9llo", true},
      {"U+FFFD itself", "\xEF\xBF\xBD", true},
      {"empty", "", true},
      {"a stray byte", "a\xFF", false},
      {"a cut character", "a\xC3", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"an overlong slash", "\xC0\xAF", false},
      {"a NUL inside", std::string("a\0b", 3), false},
  };
  for (const row& r : rows) {
    desktop.puts.clear();
    ASSERT_EQ(put(r.text), static_cast<int64_t>(r.text.size())) << r.what;
    EXPECT_EQ(desktop.puts, r.handed ? std::vector<std::string>{r.text} : std::vector<std::string>{})
        << r.what;
  }
}

TEST_F(ClipboardDesktop, ALongTextReachesItWhole) {
  // The long put and the short put of its start are one text: the desktop gets it whole, and
  // the short half's put, which keeps it, hands nothing more.
  const std::string text(3000, 'x');
  ASSERT_EQ(put(text), 3000);
  EXPECT_EQ(desktop.puts, std::vector<std::string>{text});
}

TEST_F(ClipboardDesktop, AGetTakesTheDesktopsTextOnlyWhenItChanged) {
  ASSERT_EQ(put("ours"), 4);
  EXPECT_EQ(get(), "ours");

  desktop.text = "theirs";
  EXPECT_EQ(get(), "theirs");
  EXPECT_EQ(host::clipboard_text(), "theirs");

  // Not text, so not handed: the desktop still holds what the host took, which is no change.
  ASSERT_EQ(put("\xFF\xFE"), 2);
  EXPECT_EQ(get(), "\xFF\xFE");

  // Longer than the host keeps: cut where a character begins.
  desktop.text = std::string(4094, 'a') + "\xE2\x9C\x93";
  EXPECT_EQ(get(), std::string(4094, 'a'));
  desktop.text = std::string(4096, 'b') + "c";
  EXPECT_EQ(get(), std::string(4096, 'b'));
}

}  // namespace
