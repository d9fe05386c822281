// Reading the rows and cells of a text list.
#include <gtest/gtest.h>

#include <string>

#include "tarn/form/form_list_text.h"

namespace {

using namespace tarn;

// A text list is read straight from one string: an LF ends each row and a tab parts its cells.
// Text after the last LF is no row, so "a\nb" counts one, and a null text counts none.
TEST(ListText, RowsAreLinesEndedByLf) {
  struct rows_case {
    const char* text;
    uint64_t rows;
  };
  for (const rows_case& k : {rows_case{"a\tb\nc\n", 2}, rows_case{"no line feed", 0},
                             rows_case{"", 0}, rows_case{nullptr, 0}, rows_case{"\n\n\n", 3},
                             rows_case{"a\nb", 1}}) {
    EXPECT_EQ(list_text_rows(k.text), k.rows) << (k.text ? k.text : "null");
  }
}

// A missing cell, row or text reads as an empty string, never null. The largest row number is
// included because adding 1 to it would wrap to 0.
TEST(ListText, CellsComeFromTheirLineAndColumn) {
  struct cell_case {
    const char* text;
    uint64_t row, column;
    const char* want;
  };
  for (const cell_case& k : {
           cell_case{"a\tb\nc\n", 0, 0, "a"},
           cell_case{"a\tb\nc\n", 0, 1, "b"},
           cell_case{"a\tb\nc\n", 1, 0, "c"},
           cell_case{"a\tb\nc\n", 1, 1, ""},   // fewer cells than asked
           cell_case{"a\tb\nc\n", 2, 0, ""},   // past the last LF
           cell_case{"a\tb\nc\n", 0, 5, ""},
           cell_case{"a\nlast", 1, 0, ""},     // a line without its LF is no row
           cell_case{"no line feed", 0, 0, ""},
           cell_case{"\t\tx\n", 0, 2, "x"},
           cell_case{"\t\tx\n", 0, 1, ""},
           cell_case{"x\n", ~uint64_t{0}, 0, ""},
           cell_case{nullptr, 0, 0, ""},
       }) {
    // Filled beforehand, so an empty answer cannot come from an untouched buffer.
    char out[FORM_LIST_CELL_BYTES] = "stale";
    EXPECT_STREQ(list_text_cell(k.text, k.row, k.column, out), k.want)
        << (k.text ? k.text : "null") << " " << k.row << "," << k.column;
  }
}

TEST(ListText, LongCellIsCutAt198Bytes) {
  // One byte over the limit. The cut shortens only the copy: column 2 is still found after the
  // cell's real end.
  const std::string text = "x\t" + std::string(199, 'c') + "\tnext\n";
  char out[FORM_LIST_CELL_BYTES];
  EXPECT_EQ(std::string(list_text_cell(text.c_str(), 0, 1, out)), std::string(198, 'c'));
  EXPECT_STREQ(list_text_cell(text.c_str(), 0, 2, out), "next");
}

}  // namespace
