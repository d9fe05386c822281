// Where the editor's blocks come from: reloads and retyped lines reuse freed line blocks instead
// of mapping more, a replaced snapshot block is given back, and a mapping that fails loses no
// byte of the text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "gadra/editor_model.h"
#include "gadra/tests/editor_fixture.h"

using namespace gadra;
using editor_test::EditorTest;
using editor_test::bytes;

namespace {

constexpr uint64_t E = 0;
constexpr uint64_t FULL_LINES = 9999;
constexpr int64_t KIB = 1024;

// The resident size of the test process, from /proc/self/status.
int64_t resident_kib() {
  // Gives -1 when the file cannot be opened or has no VmRSS line.
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long kib = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmRSS: %lld kB", &kib) == 1) break;
  }
  std::fclose(f);
  return kib;
}

std::string full_text(char fill) {
  std::string t;
  for (uint64_t i = 0; i < FULL_LINES; i++) t += std::string(79, fill) + "\n";
  // Without this the text would end in a line feed and so have one more, empty line than the table
  // holds, and load would not take every byte.
  t.pop_back();
  return t;
}

}  // namespace

TEST_F(EditorTest, TwentyFullLoadsHoldWhatOneLoadHolds) {
  const std::string a = full_text('a'), b = full_text('b');
  ASSERT_EQ(load(a), a.size());
  const int64_t one_load_kib = resident_kib();
  const int64_t one_load_maps = memory_.live();
  const uint64_t pool_maps = editor_pool_mappings(classic());
  // Starts with b and alternates; the nineteenth pass, i = 18, loads b again, which is the text
  // expected below.
  for (int i = 0; i < 19; i++) ASSERT_EQ(load(i % 2 ? a : b), a.size());
  EXPECT_EQ(text(), b);
  EXPECT_EQ(memory_.live(), one_load_maps);
  EXPECT_EQ(editor_pool_mappings(classic()), pool_maps);
  EXPECT_LE(pool_maps, 2u);
  const int64_t growth_kib = resident_kib() - one_load_kib;
  RecordProperty("one_load_mappings", static_cast<int>(one_load_maps));
  RecordProperty("resident_growth_kib", static_cast<int>(growth_kib));
  // One text is about 0.8 MB, so nineteen loads that kept their old blocks would add some 15 MB,
  // well past this bound of 4 MiB.
  EXPECT_LT(growth_kib, 4 * KIB);
}

TEST_F(EditorTest, ARetypedLineReusesItsOldBlocks) {
  load("");
  const int64_t before = memory_.live();
  // Each round grows one line byte by byte to 4000, through ever larger blocks. The inserts leave
  // the cursor at its end, so an anchor at the start selects it whole. Twenty rounds may cost at
  // most one more mapping.
  for (int round = 0; round < 20; round++) {
    for (int i = 0; i < 4000; i++) editor_insert_text(E, bytes("x"), 1);
    set_anchor(0, 0);
    ASSERT_TRUE(editor_delete_selection(E));
  }
  EXPECT_LE(memory_.live() - before, 1);
}

TEST_F(EditorTest, AReplacedSnapshotBlockIsGivenBack) {
  load("small");
  editor_snapshot(E);
  // The block's address has to be read now; the second snapshot overwrites the entry.
  const uint64_t small = editor_undo_get(E, 0, EU_TEXT);
  const std::string big(10000, 'b');
  load(big);
  const int64_t live = memory_.live();
  // Stepping back to 0 makes the next snapshot replace entry 0. Its 10,000 bytes round up to
  // 12,288, three steps of 4,096. One block is mapped and one given back, so the live count must
  // not change.
  editor_state_set(E, ED_UNDO_POSITION, 0);
  editor_snapshot(E);
  EXPECT_EQ(editor_undo_get(E, 0, EU_CAPACITY), 12288u);
  EXPECT_EQ(memory_.live(), live);
  bool unmapped = false;
  for (const test::host_call& c : memory_.host().calls_of(editor_test::NR_MUNMAP)) {
    unmapped |= c.a[0] == small && c.a[1] == EDITOR_SNAPSHOT_STEP;
  }
  EXPECT_TRUE(unmapped);
  editor_restore(E, 0);
  EXPECT_EQ(text(), big);
}

// Lines above the pool's largest class need a mapping of their own, so every edit below that
// must form a longer line meets the failure.
TEST_F(EditorTest, AFailedMappingLeavesTheLinesAsTheyWere) {
  struct failing_edit {
    const char* name;
    std::function<void()> edit;
  };
  // The load happens before the failures begin, so only the edit meets them. The join would need
  // 10,000 bytes, the delete 4,900 + 4,999, the insert 5,200, and the split a block for its
  // 4,990-byte tail.
  const std::string head(5000, 'h'), tail(5000, 't');
  const std::string start = head + "\n" + tail;
  const failing_edit edits[] = {
      {"join", [] { editor_join_line(E, 0); }},
      {"split", [] {
         set_cursor(0, 10);
         set_anchor(0, 10);
         EXPECT_FALSE(editor_split_line(E));
       }},
      {"delete across lines", [] {
         set_anchor(0, 4900);
         set_cursor(1, 1);
         EXPECT_FALSE(editor_delete_selection(E));
       }},
      {"insert", [] {
         set_cursor(1, 5000);
         set_anchor(1, 5000);
         editor_insert_text(E, bytes(std::string(200, 'i')), 200);
       }},
  };
  for (const failing_edit& f : edits) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(load(start), start.size());
    memory_.fail(true);
    f.edit();
    memory_.fail(false);
    EXPECT_EQ(text(), start);
  }
}

TEST_F(EditorTest, AFailedSnapshotIsSkippedAndTheEditGoesOn) {
  load("one");
  editor_snapshot(E);
  editor_snapshot(E);
  editor_state_set(E, ED_UNDO_POSITION, 1);  // one step back: entry 1 is the redo side
  load(std::string(5000, 'x'));  // too long for entry 1's page
  memory_.fail(true);
  editor_snapshot(E);
  // The failed snapshot drops the redo entry 1 and leaves entry 0, with the position at the end of
  // the list.
  EXPECT_EQ(word(ED_SNAPSHOTS), 1u);
  EXPECT_EQ(word(ED_UNDO_POSITION), 1u);
  // Still under failing mappings: the added byte has to fit the block that the line already has.
  editor_insert_text(E, bytes("y"), 1);
  memory_.fail(false);
  EXPECT_EQ(text(), "y" + std::string(5000, 'x'));
  editor_restore(E, 0);
  EXPECT_EQ(text(), "one");
}

TEST_F(EditorTest, ALoadThatRunsOutOfMemoryHoldsExactlyWhatItTook) {
  std::string t;
  for (int i = 0; i < 40; i++) t += std::string(5000, static_cast<char>('a' + i % 26)) + "\n";
  // Each 5,000-byte line needs its own mapping, so 40 of them are sure to meet a seventh attempt.
  // The count returned must then match the text held, byte for byte.
  memory_.fail_every(7);
  const uint64_t taken = load(t);
  memory_.fail_every(0);
  EXPECT_LT(taken, t.size());
  EXPECT_EQ(text(), t.substr(0, taken));
}
