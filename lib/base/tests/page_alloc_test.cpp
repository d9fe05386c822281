// The page allocator: zeroed blocks, recycling through the cache, the per-class caps, the lock,
// and failures. The recording host counts the mappings made and given back.
#include "base/page_alloc.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_host.h"
#include "host/gate.h"

namespace {

// Page tests map real pages: the emulated host stands behind the recording one.
class PageAlloc : public testing::Test {
 protected:
  void SetUp() override { host::install(); }
};
using PageAllocDeathTest = PageAlloc;

// These are the Linux x86-64 numbers of mmap and munmap. The recording host files calls by number,
// so counting them shows whether a request was met from the cache or by the kernel.
constexpr uint64_t NR_MMAP = 9;
constexpr uint64_t NR_MUNMAP = 11;

bool all_zero(const void* p, uint64_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (uint64_t i = 0; i < n; i++) {
    if (b[i] != 0) return false;
  }
  return true;
}

// Takes every cached block of a class out, so a test starts from an empty class.
std::vector<void*> drain(uint64_t pages) {
  // The loop ends because each page_alloc served from the cache lowers the count by one. While the
  // page lock is held the cache is bypassed and the count would not fall, so call this with the
  // lock free. The caller owns the blocks returned.
  std::vector<void*> taken;
  while (base::page_cache_count(pages) > 0) taken.push_back(base::page_alloc(pages * 4096));
  return taken;
}

TEST_F(PageAlloc, RoundUpAndZeroRequests) {
  // One byte over a page costs a whole further page: 4097 becomes 8192. A size already on a page
  // boundary stays as it is, 69632 being 17 * 4096.
  const struct {
    uint64_t n, size;
  } cases[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {69632, 69632}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(base::page_round_up(c.n), c.size) << c.n;
  test::fake_host fake;
  EXPECT_EQ(base::page_alloc(0), nullptr);
  EXPECT_EQ(base::page_alloc(UINT64_MAX - 100), nullptr);  // rounds past 2^64
  // Both requests are turned down before the host is asked for memory.
  EXPECT_EQ(fake.count(NR_MMAP), 0u);
}

TEST_F(PageAlloc, FreshBlocksAreZeroedAndSizedInPages) {
  test::fake_host fake;
  // With both classes emptied the two requests below must be mapped afresh. A leftover cached
  // block would serve one of them and leave fewer than two mappings to look at.
  drain(1);
  drain(2);
  void* one = base::page_alloc(1);
  void* two = base::page_alloc(4097);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(all_zero(one, 4096));
  EXPECT_TRUE(all_zero(two, 8192));
  ASSERT_EQ(fake.count(NR_MMAP), 2u);
  // Word 1 of an mmap call is the length, so 1 byte was asked for as one page and 4097 bytes as
  // two.
  EXPECT_EQ(fake.calls()[0].a[1], 4096u);
  EXPECT_EQ(fake.calls()[1].a[1], 8192u);
  EXPECT_EQ(fake.calls()[1].a[2], 3u);     // read and write
  EXPECT_EQ(fake.calls()[1].a[3], 0x22u);  // private, anonymous
  base::page_free(one, 1);
  base::page_free(two, 4097);
}

TEST_F(PageAlloc, ARecycledBlockComesBackZeroed) {
  test::fake_host fake;
  drain(1);
  auto* p = static_cast<unsigned char*>(base::page_alloc(4096));
  // Every byte is dirtied, so a recycled block that was cleared only in part would show up below.
  for (int i = 0; i < 4096; i++) p[i] = 0xA5;
  base::page_free(p, 4096);
  EXPECT_EQ(fake.count(NR_MUNMAP), 0u);
  // The smaller request falls in the same one-page class. The class was drained, so the block just
  // freed is the one that comes back, and the whole page must be zero, not just the 100 bytes
  // asked for.
  auto* q = static_cast<unsigned char*>(base::page_alloc(100));
  EXPECT_EQ(q, p);
  EXPECT_TRUE(all_zero(q, 4096));
  EXPECT_EQ(fake.count(NR_MMAP), 1u);
  base::page_free(q, 100);
}

TEST_F(PageAlloc, CapsPerClass) {
  // Each cap is 64 / pages rounded down, which limits a class to 64 pages in total: 64 / 3 gives
  // 21 blocks and 64 / 7 gives 9.
  const struct {
    uint64_t pages, cap;
  } cases[] = {{1, 64}, {2, 32}, {3, 21}, {4, 16}, {7, 9}, {11, 5}, {16, 4}};
  for (const auto& c : cases) {
    test::fake_host fake;
    std::vector<void*> held = drain(c.pages);
    for (void* p : held) base::page_free(p, c.pages * 4096);  // refill what was there...
    held = drain(c.pages);                                     // ...and take it again
    // The loop runs cap + 1 times, so the frees overflow the class even if nothing was drained.
    // For 3 pages that is at least 22 blocks: 21 stay cached and the rest are unmapped.
    for (uint64_t i = 0; i <= c.cap; i++) held.push_back(base::page_alloc(c.pages * 4096));
    // Dropping the earlier records leaves just the unmappings caused by the frees below.
    fake.clear();
    for (void* p : held) base::page_free(p, c.pages * 4096);
    EXPECT_EQ(base::page_cache_count(c.pages), c.cap) << c.pages << " pages";
    EXPECT_EQ(fake.count(NR_MUNMAP), held.size() - c.cap) << c.pages << " pages";
  }
}

TEST_F(PageAlloc, LargeBlocksAreNeverCached) {
  test::fake_host fake;
  for (int i = 0; i < 3; i++) {
    void* p = base::page_alloc(69632);  // 17 pages
    ASSERT_NE(p, nullptr);
    base::page_free(p, 69632);
  }
  // Each of the three rounds had to map again, since the block freed before it was given back to
  // the host.
  EXPECT_EQ(fake.count(NR_MMAP), 3u);
  EXPECT_EQ(fake.count(NR_MUNMAP), 3u);
}

TEST_F(PageAlloc, FreeFilesTheBlockUnderItsRoundedSize) {
  test::fake_host fake;
  std::vector<void*> held = drain(3);
  // 10000, 9000 and 12288 bytes all round to three pages, so alloc and free may name different
  // sizes as long as these round to the same class.
  void* p = base::page_alloc(10000);
  const uint64_t before = base::page_cache_count(3);
  base::page_free(p, 12288);
  EXPECT_EQ(base::page_cache_count(3), before + 1);
  EXPECT_EQ(base::page_alloc(9000), p);
  base::page_free(p, 10000);
  for (void* q : held) base::page_free(q, 12288);
}

TEST_F(PageAlloc, NullAndZeroFreesDoNothing) {
  test::fake_host fake;
  // The count is read before the allocation, which takes a cached block if there is one. The
  // expected count is therefore one less, or still 0 if the class was empty and the block was
  // mapped.
  const uint64_t before = base::page_cache_count(1);
  base::page_free(nullptr, 4096);
  void* p = base::page_alloc(4096);
  base::page_free(p, 0);
  EXPECT_EQ(fake.count(NR_MUNMAP), 0u);
  EXPECT_EQ(base::page_cache_count(1), before == 0 ? 0 : before - 1);
  // The zero-size free left the block with its owner, so it is given back here with its real size.
  base::page_free(p, 4096);
}

TEST_F(PageAlloc, AFailedMappingGivesNullAndLeavesTheCache) {
  // The script fails mmap with -12, the kernel's ENOMEM, and hands other calls on to the host
  // behind it.
  test::fake_host fake([](const test::host_call& c) {
    return c.nr == NR_MMAP ? int64_t{-12} : test::PASS_ON;
  });
  // The class has to be empty, or the request would be met from the cache and the failing mapping
  // not reached.
  std::vector<void*> held = drain(5);
  const uint64_t counts_before = base::page_cache_count(5);
  EXPECT_EQ(base::page_alloc(5 * 4096), nullptr);
  EXPECT_EQ(base::page_cache_count(5), counts_before);
  for (void* p : held) base::page_free(p, 5 * 4096);
}

TEST_F(PageAlloc, ABusyLockBypassesTheCache) {
  test::fake_host fake;
  // Allocating and freeing one page makes sure the class holds a block that the locked request
  // could have taken.
  void* cached = base::page_alloc(4096);
  base::page_free(cached, 4096);
  ASSERT_GT(base::page_cache_count(1), 0u);
  ASSERT_TRUE(base::page_try_lock());
  // A second try fails at once instead of waiting, which is what lets the allocator go around the
  // cache.
  EXPECT_FALSE(base::page_try_lock());
  const uint64_t before = base::page_cache_count(1);
  fake.clear();
  void* p = base::page_alloc(4096);
  EXPECT_NE(p, cached);
  base::page_free(p, 4096);
  // With the lock held, alloc maps directly and free unmaps directly, so the cached blocks and
  // their count stay untouched.
  EXPECT_EQ(fake.count(NR_MMAP), 1u);
  EXPECT_EQ(fake.count(NR_MUNMAP), 1u);
  EXPECT_EQ(base::page_cache_count(1), before);
  base::page_unlock();
  EXPECT_TRUE(base::page_try_lock());
  base::page_unlock();
}

#if defined(__SANITIZE_ADDRESS__)
// A block in the cache is poisoned: reading it through a stale pointer is caught.
TEST_F(PageAllocDeathTest, ReadAfterFreeIsCaught) {
  test::fake_host fake;
  // The volatile pointer keeps the compiler from dropping the read in the death check, whose value
  // is not used.
  auto* p = static_cast<volatile unsigned char*>(base::page_alloc(4096));
  ASSERT_NE(p, nullptr);
  p[100] = 1;
  base::page_free(const_cast<unsigned char*>(p), 4096);
  EXPECT_DEATH((void)p[100], "use-after-poison");
}
#endif

}  // namespace
