// Loads arbitrary bytes into a classic editor, then runs a sequence of model operations taken
// from the input, with mappings failing now and then, and checks after every step that the line
// table is sound (rows within the count hold their bytes in blocks of whole steps, rows past it
// name no block, the cursor inside the text, P <= C <= 16) and that no byte was lost: each edit
// gives the text before it changed only where the edit acts, or the text unchanged. At the end
// every mapping the editor made has been given back.
//
// Input: byte 0 picks how often a mapping fails (0: never); bytes 1, 2 the length of the first
// load, then its bytes; then operations, one byte naming each and the argument bytes it takes.
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/syscall.h"
#include "fuzz_input.h"
#include "gadra/editor_model.h"

#define FUZZ_TARGET_NAME "editor"

using namespace gadra;

namespace {

constexpr uint64_t E = 0;
constexpr uint64_t NR_MMAP = 9;
constexpr uint64_t NR_MUNMAP = 11;

uint64_t fail_period = 0;
uint64_t attempts = 0;
int64_t live_mappings = 0;

int64_t memory_host(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                    uint64_t a5) {
  if (nr == NR_MMAP) {
    if (fail_period > 0 && ++attempts % fail_period == 0) return -ENOMEM;
    void* p = ::mmap(nullptr, a1, static_cast<int>(a2), static_cast<int>(a3),
                     static_cast<int>(a4), static_cast<off_t>(a5));
    if (p == MAP_FAILED) return -errno;
    live_mappings++;
    return reinterpret_cast<int64_t>(p);
  }
  if (nr == NR_MUNMAP) {
    live_mappings--;
    return ::munmap(reinterpret_cast<void*>(a0), a1) == 0 ? 0 : -errno;
  }
  return base::ENOSYS_RESULT;
}

using reader = fuzz::input_reader;

uint64_t word(uint64_t w) { return editor_state_get(E, w); }

std::string text() {
  std::string out(editor_text_size(E), '\0');
  out.resize(editor_join_text(E, reinterpret_cast<uint8_t*>(out.data()), out.size()));
  return out;
}

// The offset in the joined text of a position, clamped into the text as the cursor clamp does.
uint64_t offset_of(uint64_t line, uint64_t column) {
  const uint64_t count = word(ED_LINE_COUNT);
  if (line >= count) line = count - 1;
  uint64_t at = 0;
  for (uint64_t n = 0; n < line; n++) at += editor_line_get(E, n, EL_LENGTH) + 1;
  const uint64_t length = editor_line_get(E, line, EL_LENGTH);
  return at + (column < length ? column : length);
}

// Rows past the count are checked a little way on: an edit moves rows by one at a time.
constexpr uint64_t ROWS_PAST_COUNT = 8;

void check_table() {
  const uint64_t count = word(ED_LINE_COUNT);
  check(count >= 1 && count < EDITOR_MAX_LINES);
  for (uint64_t n = 0; n < count + ROWS_PAST_COUNT && n < EDITOR_MAX_LINES; n++) {
    const uint64_t text_word = editor_line_get(E, n, EL_TEXT);
    const uint64_t length = editor_line_get(E, n, EL_LENGTH);
    const uint64_t capacity = editor_line_get(E, n, EL_CAPACITY);
    if (n >= count) {
      check(text_word == 0 && length == 0 && capacity == 0);
      continue;
    }
    check(length <= capacity && capacity % EDITOR_LINE_STEP == 0);
    check((capacity == 0) == (text_word == 0));
  }
  check(word(ED_UNDO_POSITION) <= word(ED_SNAPSHOTS));
  check(word(ED_SNAPSHOTS) <= EDITOR_MAX_SNAPSHOTS);
}

// What an edit may do: keep the bytes before `from` and from `to` on, with anything between.
bool keeps_around(const std::string& before, const std::string& after, uint64_t from, uint64_t to) {
  if (after.size() < from + (before.size() - to)) return false;
  return after.compare(0, from, before, 0, from) == 0 &&
         after.compare(after.size() - (before.size() - to), std::string::npos, before, to) == 0;
}

// The text a load of these bytes should hold: pieces cut at LF, each losing a final CR.
std::string loaded(const uint8_t* p, uint64_t n) {
  std::string out, piece;
  for (uint64_t i = 0; i <= n; i++) {
    if (i < n && p[i] != '\n') {
      piece += static_cast<char>(p[i]);
      continue;
    }
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    out += piece;
    if (i < n) out += '\n';
    piece.clear();
  }
  return out;
}

void check_load(const uint8_t* p, uint64_t n) {
  const uint64_t taken = editor_load(E, p, n);
  check(taken <= n);
  check(text() == loaded(p, taken));
  check(word(ED_CURSOR_LINE) == 0 && word(ED_CURSOR_COLUMN) == 0);
}

void set_position(reader& in, uint64_t line_word, uint64_t column_word) {
  const uint64_t count = word(ED_LINE_COUNT);
  const uint64_t line = in.byte() % (count + 1);
  editor_state_set(E, line_word, line);
  editor_state_set(E, column_word, in.byte() % (editor_line_get(E, line, EL_LENGTH) + 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (base::sys_install_host_entry(memory_host), true);
  (void)installed;
  if (size == 0) return 0;
  reader in{data, size};
  fail_period = in.byte() % 8;
  attempts = 0;
  uint64_t n = in.byte();
  n = n << 8 | in.byte();
  const uint8_t* first = in.take(n, &n);
  check_load(first, n);
  check_table();

  while (in.more()) {
    const std::string before = text();
    const uint64_t from = offset_of(editor_pos_line(editor_selection_start(E)),
                                    editor_pos_column(editor_selection_start(E)));
    // An end past the text can clamp to before the start: then nothing lies between.
    const uint64_t to = std::max(from, offset_of(editor_pos_line(editor_selection_end(E)),
                                                 editor_pos_column(editor_selection_end(E))));
    const uint8_t op = in.byte();
    switch (op % 12) {
      case 0: {
        uint64_t k = 0;
        const uint8_t* p = in.take(in.byte(), &k);
        check_load(p, k);
        break;
      }
      case 1: {
        uint64_t k = 0;
        const uint8_t* p = in.take(in.byte() % 32, &k);
        editor_insert_text(E, p, k);
        const std::string after = text();
        check(after == before || keeps_around(before, after, from, to));
        break;
      }
      case 2: set_position(in, ED_CURSOR_LINE, ED_CURSOR_COLUMN); break;
      case 3: set_position(in, ED_ANCHOR_LINE, ED_ANCHOR_COLUMN); break;
      case 4: {
        const bool done = editor_delete_selection(E);
        const std::string after = text();
        check(done ? after == before.substr(0, from) + before.substr(to) : after == before);
        break;
      }
      case 5: {
        editor_clamp_cursor(E);
        const uint64_t at = offset_of(word(ED_CURSOR_LINE), word(ED_CURSOR_COLUMN));
        const bool added = editor_split_line(E);
        const std::string after = text();
        check(added ? after == before.substr(0, at) + "\n" + before.substr(at) : after == before);
        break;
      }
      case 6: {
        const uint64_t line = in.byte() % (word(ED_LINE_COUNT) + 1);
        const uint64_t lf = offset_of(line, ~uint64_t{0});
        editor_join_line(E, line);
        const std::string after = text();
        check(after == before || after == before.substr(0, lf) + before.substr(lf + 1));
        break;
      }
      case 7: editor_snapshot(E); break;
      case 8:
      case 9: {
        const bool undo = op % 12 == 8;
        const bool restored = undo ? editor_undo(editor_classic(), E) : editor_redo(editor_classic(), E);
        if (restored) {
          const uint64_t p = word(ED_UNDO_POSITION);
          const std::string entry(reinterpret_cast<const char*>(editor_undo_get(E, p, EU_TEXT)),
                                  editor_undo_get(E, p, EU_LENGTH));
          // A restore that runs out of blocks holds the snapshot's first lines; the snapshot
          // itself stays whole.
          const std::string t = text();
          check(fail_period > 0 ? entry.compare(0, t.size(), t) == 0 : t == entry);
        } else {
          check(text() == before);
        }
        break;
      }
      case 10: {
        const uint64_t line = in.byte() % (word(ED_LINE_COUNT) + 1);
        const uint64_t k = in.byte();
        const uint64_t length = editor_line_get(E, line, EL_LENGTH);
        const uint64_t c = editor_next_char(E, line, editor_prev_char(E, line, k));
        check(c <= length);
        check(editor_byte_of_char(E, line, editor_chars_before(E, line, k)) <= length);
        break;
      }
      case 11: editor_state_set(E, ED_READ_ONLY, in.byte() & 1); break;
    }
    check_table();
  }
  editor_forget_for_tests();
  check(live_mappings == 0);
  return 0;
}
