// Large reads through the gate into the program's own memory: the bytes a read gives, mapped
// from the file where they may be, and the program's bytes kept when the file changes later.
#include "host/mapped_read.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/syscall.h"
#include "host/test_root.h"

namespace {

constexpr uint64_t PAGE = 4096;
constexpr uint64_t FILE_BYTES = 200003;  // whole pages and a tail

std::string pattern(uint64_t n, uint8_t seed) {
  std::string s(n, '\0');
  for (uint64_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 31 + i / 4096 + seed) & 0xFF);
  return s;
}

// The first byte where a and b differ, -1 when they are equal (large texts print badly).
int64_t first_difference(const std::string& a, const std::string& b) {
  const uint64_t n = a.size() < b.size() ? a.size() : b.size();
  for (uint64_t i = 0; i < n; i++) {
    if (a[i] != b[i]) return static_cast<int64_t>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int64_t>(n);
}

// Anonymous private memory mapped and unmapped through the gate, as the system maps it.
class gate_region {
 public:
  explicit gate_region(uint64_t n) : n_(n), at_(base::sys_trap_mmap(n, 3, 0x22)) {}
  ~gate_region() { base::sys_trap2(11, static_cast<uint64_t>(at_), n_); }
  gate_region(const gate_region&) = delete;
  gate_region& operator=(const gate_region&) = delete;
  uint8_t* bytes() const { return reinterpret_cast<uint8_t*>(at_); }
  // n bytes from `from` on.
  std::string text(uint64_t n, uint64_t from = 0) const {
    return std::string(reinterpret_cast<const char*>(bytes()) + from, n);
  }

 private:
  uint64_t n_;
  int64_t at_;
};

// Reads n bytes of path into buf through the gate after skipping `skip` bytes; the read's answer.
int64_t gate_read(const char* path, void* buf, uint64_t n, uint64_t skip = 0) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd < 0) return fd;
  std::vector<uint8_t> skipped(skip);
  if (skip > 0 && base::file_read(fd, skipped.data(), skip) != static_cast<int64_t>(skip)) return -1;
  const int64_t got = base::file_read(fd, buf, n);
  base::file_close(fd);
  return got;
}

// Whether the line of /proc/self/maps that starts at `at` maps the file at real_path.
bool mapped_from(const void* at, const std::string& real_path) {
  std::ifstream maps("/proc/self/maps");
  char start[32];
  std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(at));
  for (std::string line; std::getline(maps, line);) {
    if (line.rfind(start, 0) == 0) return line.find(real_path) != std::string::npos;
  }
  return false;
}

TEST(MappedRead, ALargeReadArrivesWholeMappedFromTheFile) {
  host::test_root root;
  const std::string old_text = pattern(FILE_BYTES, 1);
  root.write("/lib/big.bin", old_text);
  const uint64_t asked = FILE_BYTES + 3 * PAGE;  // more than the file has
  gate_region r(asked);
  const int64_t fd = base::file_open("/lib/big.bin", base::OPEN_READ);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(base::file_read(fd, r.bytes(), asked), static_cast<int64_t>(FILE_BYTES));
  EXPECT_EQ(base::file_read(fd, r.bytes(), asked), 0);  // the position moved to the end
  base::file_close(fd);
  EXPECT_EQ(first_difference(r.text(FILE_BYTES), old_text), -1);
  EXPECT_EQ(r.text(asked).substr(FILE_BYTES), std::string(asked - FILE_BYTES, '\0'));
  EXPECT_TRUE(mapped_from(r.bytes(), root.real("/lib/big.bin")));
}

// A read the mapping cannot serve, or should not: the bytes all the same, copied.
TEST(MappedRead, OtherReadsAreCopied) {
  host::test_root root;
  const std::string text = pattern(FILE_BYTES, 2);
  root.write("/lib/big.bin", text);
  root.write("/lib/small.bin", text.substr(0, 3000));
  struct read_case {
    const char* what;
    const char* path;
    uint64_t skip;     // bytes read before
    uint64_t offset;   // of the destination in its region
    uint64_t n;
  } cases[] = {
      {"small", "/lib/small.bin", 0, 0, 3000},
      {"position inside a page", "/lib/big.bin", 100, 0, FILE_BYTES - 100},
      {"destination inside a page", "/lib/big.bin", 0, 100, FILE_BYTES - 100},
  };
  for (const read_case& c : cases) {
    gate_region r(FILE_BYTES);
    EXPECT_EQ(gate_read(c.path, r.bytes() + c.offset, c.n, c.skip), static_cast<int64_t>(c.n)) << c.what;
    EXPECT_EQ(first_difference(r.text(c.n, c.offset), text.substr(c.skip, c.n)), -1) << c.what;
    EXPECT_FALSE(mapped_from(r.bytes(), root.real(c.path))) << c.what;
  }
  // Memory the program did not map through the gate (here the test's own heap) is never replaced.
  std::vector<uint8_t> heap(FILE_BYTES + PAGE);
  uint8_t* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(heap.data()) + PAGE - 1) / PAGE * PAGE);
  EXPECT_EQ(gate_read("/lib/big.bin", aligned, FILE_BYTES), static_cast<int64_t>(FILE_BYTES));
  EXPECT_EQ(first_difference(std::string(reinterpret_cast<const char*>(aligned), FILE_BYTES), text), -1);
  EXPECT_FALSE(mapped_from(aligned, root.real("/lib/big.bin")));
}

// The read's bytes are the program's: a file rewritten in place after it, through the gate or
// by anyone else, or shortened, changes none of them.
TEST(MappedRead, TheBytesStayWhenTheFileChangesAfter) {
  enum change { GATE_REWRITE, OUTSIDE_REWRITE, OUTSIDE_SHORTEN };
  struct change_case {
    const char* what;
    change how;
    bool unmap_first_page;  // a part of the region unmapped before the change
  } cases[] = {
      {"rewritten through the gate", GATE_REWRITE, false},
      {"rewritten by another writer", OUTSIDE_REWRITE, false},
      {"shortened by another writer", OUTSIDE_SHORTEN, false},
      {"rewritten after the first page was unmapped", OUTSIDE_REWRITE, true},
  };
  for (const change_case& c : cases) {
    host::test_root root;
    const std::string old_text = pattern(FILE_BYTES, 3), new_text = pattern(FILE_BYTES, 4);
    root.write("/lib/big.bin", old_text);
    gate_region r(FILE_BYTES);
    ASSERT_EQ(gate_read("/lib/big.bin", r.bytes(), FILE_BYTES), static_cast<int64_t>(FILE_BYTES)) << c.what;
    ASSERT_TRUE(mapped_from(r.bytes(), root.real("/lib/big.bin"))) << c.what;
    r.bytes()[PAGE + 7] = 'x';  // the program's own change stays too
    if (c.unmap_first_page) {
      ASSERT_EQ(base::sys_trap2(11, reinterpret_cast<uint64_t>(r.bytes()), PAGE), 0);
    }
    if (c.how == GATE_REWRITE) {
      const int64_t fd = base::file_open("/lib/big.bin", base::OPEN_CREATE_TRUNCATE_WRITE);
      ASSERT_GE(fd, 0) << c.what;
      EXPECT_EQ(base::file_write_all(fd, new_text.data(), new_text.size()), static_cast<int64_t>(new_text.size()));
      base::file_close(fd);
    } else {
      std::ofstream(root.real("/lib/big.bin"), std::ios::binary | std::ios::trunc)
          << (c.how == OUTSIDE_SHORTEN ? new_text.substr(0, 10) : new_text);
    }
    std::string expected = old_text;
    expected[PAGE + 7] = 'x';
    const uint64_t from = c.unmap_first_page ? PAGE : 0;
    EXPECT_EQ(first_difference(r.text(FILE_BYTES - from, from), expected.substr(from)), -1) << c.what;
  }
}

TEST(MappedRead, TheLeaseSignalStaysTheHosts) {
  host::test_root root;
  uint8_t action[32] = {};
  EXPECT_EQ(base::sys_trap4(13, static_cast<uint64_t>(host::mapped_read_signal()), base::sys_word(action), 0, 8), -22);
  EXPECT_EQ(base::sys_trap4(13, 10 /* SIGUSR1 */, 0, base::sys_word(action), 8), 0);
}

}  // namespace
