// Builds a text list over any bytes and takes every cell of its first rows and columns, checking
// each against cells cut from the same bytes independently: the reader stops at the NUL (the
// text is copied into a buffer of exactly its length and a NUL, so the sanitizer sees any read
// past it), a cell holds at most 198 bytes and no TAB or LF, and the rows are the LF count.
//
// Input: byte 0 is the column count handed to the builder (any value); the rest is the text.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "host/gate.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_text.h"

#define FUZZ_TARGET_NAME "list_text"

using namespace tarn;

namespace {

constexpr uint64_t LIST_ID = 2;
// Rows and columns taken per input past the real ones, to reach the empty answers too.
constexpr uint64_t ROWS_TAKEN = 48, COLUMNS_TAKEN = 8;

// The complete lines of the text (those an LF ends), split at TAB.
std::vector<std::vector<std::string>> reference_cells(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> cells(1);
  for (const char ch : text) {
    if (ch == '\n') {
      lines.push_back(cells);
      cells.assign(1, std::string());
    } else if (ch == '\t') {
      cells.emplace_back();
    } else {
      cells.back().push_back(ch);
    }
  }
  return lines;
}

std::string reference_cell(const std::vector<std::vector<std::string>>& lines, uint64_t row,
                           uint64_t column) {
  if (row >= lines.size() || column >= lines[row].size()) return "";
  return lines[row][column].substr(0, LIST_CELL_TEXT_MAX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    host::install();  // the scene tree's node pages come from the host
    form_defaults();
    return true;
  }();
  (void)ready;
  fuzz::input_reader in{data, size};
  const uint64_t columns = in.byte();
  uint64_t n = 0;
  const uint8_t* bytes = in.take(size, &n);
  const auto text = std::make_unique<char[]>(n + 1);
  if (n) std::memcpy(text.get(), bytes, n);
  text[n] = '\0';
  const std::string whole(text.get());  // up to the first NUL

  scene_reset(form_tree());
  const uint64_t root = scene_create(form_tree(), SCENE_NONE, TREE_CONTAINER);
  check(!scene_is_none(root));
  const uint64_t node = list_add_text_list(root, LIST_ID, 300, 200, columns, text.get());
  check(!scene_is_none(node));
  const uint64_t slot = list_slot_of_id(LIST_ID);
  check(slot < FORM_MAX_LISTS);

  const form_lists& l = form_ctx().lists;
  const auto lines = reference_cells(whole);
  check(l.rows[slot] == lines.size());
  check(l.columns[slot] >= 1 && l.columns[slot] <= FORM_LIST_MAX_COLUMNS);
  check(l.selected[slot] == 0 || l.selected[slot] < l.rows[slot]);
  check(std::strcmp(list_cell_text(slot, FORM_NONE, 0), "") == 0);
  for (uint64_t row = 0; row < ROWS_TAKEN; ++row) {
    for (uint64_t column = 0; column < COLUMNS_TAKEN; ++column) {
      const char* cell = list_cell_text(slot, row, column);
      const size_t len = std::strlen(cell);
      check(len <= LIST_CELL_TEXT_MAX);
      check(std::memchr(cell, '\t', len) == nullptr && std::memchr(cell, '\n', len) == nullptr);
      check(reference_cell(lines, row, column) == cell);
    }
  }
  // The far rows and columns an app could ask for.
  check(*list_cell_text(slot, ~uint64_t{0} - 1, 0) == '\0');
  check(*list_cell_text(slot, 0, ~uint64_t{0}) == '\0');
  return 0;
}
