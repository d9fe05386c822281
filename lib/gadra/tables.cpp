// The three tables and their counts, one record zeroed at load time.
#include "gadra/tables.h"

#include "base/syscall.h"

namespace gadra {
namespace {

// Each table is one flat array with its rows end to end: word w of row r is at r * words + w.
struct table_state {
  uint64_t wd[WD_TABLE_WORDS];
  uint64_t windows[WIN_MAX * WIN_WORDS];
  uint64_t containers[CONTAINER_MAX * CONTAINER_WORDS];
  uint64_t widget_count;
  uint64_t win_count;
  uint64_t container_count;
};

table_state t{};

// The cell of word `word` of row `row` in a table of `rows` rows of `words` words, or null.
uint64_t* cell(uint64_t* table, uint64_t rows, uint64_t words, uint64_t row, uint64_t word) {
  // The word is checked apart from the row: word 30 of widget 0 would otherwise be word 0 of
  // widget 1. The none values equal the row counts or lie above them, so they fail here too.
  if (row >= rows || word >= words) return nullptr;
  return &table[row * words + word];
}

// A caller can't tell a refused read from a stored 0.
uint64_t read(const uint64_t* c) { return c ? *c : 0; }

void write(uint64_t* c, uint64_t value) {
  if (c) *c = value;
}

// A full table answers its row count, which is also its none value. With 5 of 6 windows taken this
// gives 5, and the next call gives 6, WIN_NONE, leaving the count alone.
uint64_t take(uint64_t& count, uint64_t rows) { return count < rows ? count++ : rows; }

}  // namespace

// The id is checked against the table's size, not the rows taken so far.
uint64_t widget_get(uint64_t id, uint64_t word) {
  return read(cell(t.wd, MAXWD, D_FIELDS, id, word));
}
void widget_set(uint64_t id, uint64_t word, uint64_t value) {
  write(cell(t.wd, MAXWD, D_FIELDS, id, word), value);
}

uint64_t win_get(uint64_t window, uint64_t word) {
  return read(cell(t.windows, WIN_MAX, WIN_WORDS, window, word));
}
void win_set(uint64_t window, uint64_t word, uint64_t value) {
  write(cell(t.windows, WIN_MAX, WIN_WORDS, window, word), value);
}

uint64_t widget_container_get(uint64_t index, uint64_t word) {
  return read(cell(t.containers, CONTAINER_MAX, CONTAINER_WORDS, index, word));
}
void widget_container_set(uint64_t index, uint64_t word, uint64_t value) {
  write(cell(t.containers, CONTAINER_MAX, CONTAINER_WORDS, index, word), value);
}

uint64_t widget_count() { return t.widget_count; }
uint64_t win_count() { return t.win_count; }
uint64_t widget_container_count() { return t.container_count; }

// Taking a row doesn't clear its words.
uint64_t widget_take_row() { return take(t.widget_count, MAXWD); }
uint64_t win_take_row() { return take(t.win_count, WIN_MAX); }
uint64_t widget_container_take_row() { return take(t.container_count, CONTAINER_MAX); }
void win_give_back_last_row(uint64_t window) {
  // WIN_NONE never matches, since the count stays at 6 or below.
  if (window + 1 == t.win_count) t.win_count--;
}

uint64_t text_len(const char* text) { return text ? base::str_len(text) : 0; }

void tables_forget_for_tests() { t = table_state{}; }

}  // namespace gadra
