// Window titles for the accessibility records.
#include "gadra/a11y.h"

#include "base/str.h"
#include "base/utf8.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

struct a11y_state {
  char titles[WIN_MAX][A11Y_NAME_BYTES];
};

a11y_state s{};

// The bytes of whole sequences that fit in `room`: a sequence cut in half would reach the
// consumer as a broken character at the end of the name.
uint64_t whole_sequences(const char* text, uint64_t length, uint64_t room) {
  uint64_t n = 0;
  while (n < length) {
    const uint64_t next = n + base::utf8_seq_len(text, length, n);
    if (next > room) break;
    n = next;
  }
  return n;
}

}  // namespace

void a11y_set_window_title(uint64_t window, const char* title) {
  if (win_is_none(window)) return;
  char* field = s.titles[window];
  const uint64_t n = whole_sequences(title, text_len(title), A11Y_NAME_BYTES - 1);
  base::mem_copy(field, title, n);
  base::mem_fill(field + n, 0, A11Y_NAME_BYTES - n);
}

const char* a11y_window_title(uint64_t window) { return win_is_none(window) ? "" : s.titles[window]; }

// The export itself is still to come.
void a11y_tick(bool) {}
void a11y_action(uint64_t, uint64_t) {}

void a11y_forget_for_tests() { s = a11y_state{}; }

}  // namespace gadra
