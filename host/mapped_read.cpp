// Mapped reads; see mapped_read.h. The system reads its font files whole into fresh anonymous
// memory at start; copied, every page of them is first faulted in, zeroed and charged, then
// filled, which is most of what the start costs beyond a bare window. Mapped, a page costs
// something only when the font reader first touches it.
#include "host/mapped_read.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace host {
namespace {

constexpr uint64_t PAGE = 4096;
// Below this a copy costs less than the lease, the mapping and the split of the region.
constexpr uint64_t MAPPED_READ_MIN_BYTES = 65536;
// The program's private regions followed at once; the system maps a handful (page pools, the
// font files, raster buffers). A region beyond this is simply not a destination.
constexpr int MAPPED_READ_MAX_REGIONS = 64;
// Leased reads at once: the system reads its eight font files at most. Beyond this, reads are
// plain; a read region that is unmapped frees its lease.
constexpr int MAPPED_READ_MAX_LEASES = 16;
// The host's lease descriptors stay above the low numbers that the program's own files and the
// standard streams take; with a lower descriptor limit the dup fails and the read is plain.
constexpr int MAPPED_READ_FIRST_FD = 256;
constexpr uint64_t REGION_FLAGS = MAP_PRIVATE | MAP_ANONYMOUS;
constexpr uint64_t HARMLESS_FLAGS = MAP_FIXED | MAP_FIXED_NOREPLACE | MAP_NORESERVE | MAP_POPULATE;

struct region {
  uint64_t start = 0, end = 0;  // end 0: free
};
region regions[MAPPED_READ_MAX_REGIONS];

struct leased_read {
  std::atomic<int> fd{-1};  // the host's own descriptor that holds the lease; -1: free
  uint64_t start = 0, end = 0;
};
leased_read leases[MAPPED_READ_MAX_LEASES];

bool overlaps(uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1) { return a0 < b1 && b0 < a1; }
uint64_t page_end(uint64_t v) { return (v + PAGE - 1) / PAGE * PAGE; }

int64_t plain_read(int fd, void* buf, uint64_t n) {
  const long r = syscall(SYS_read, fd, buf, n);
  return r < 0 ? -errno : r;
}

// Gives [start, end) its own copy: fresh anonymous pages with the same bytes moved over the
// file's. Writing each page would not do: a truncation takes even the written pages of a private
// file mapping away. Runs in the signal handler too, where only system calls and a copy are used.
void own_copy(uint64_t start, uint64_t end) {
  const uint64_t n = end - start;
  void* copy = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (copy == MAP_FAILED) return;
  std::memcpy(copy, reinterpret_cast<void*>(start), n);
  if (mremap(copy, n, n, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(start)) == MAP_FAILED) {
    munmap(copy, n);
  }
}

void release(leased_read& l) {
  const int fd = l.fd.exchange(-1);
  if (fd < 0) return;
  fcntl(fd, F_SETLEASE, F_UNLCK);
  close(fd);
}

void on_lease_break(int, siginfo_t* info, void*) {
  const int saved = errno;
  for (leased_read& l : leases) {
    if (l.fd.load() != info->si_fd) continue;
    own_copy(l.start, l.end);
    release(l);
  }
  errno = saved;
}

// The gate's changes to the tables run with the lease signal held back, so that the handler
// never sees half an entry.
class signal_held {
 public:
  signal_held() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, mapped_read_signal());
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~signal_held() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  signal_held(const signal_held&) = delete;
  signal_held& operator=(const signal_held&) = delete;

 private:
  sigset_t old_;
};

bool inside_region(uint64_t start, uint64_t end) {
  for (const region& r : regions) {
    if (r.end != 0 && r.start <= start && end <= r.end) return true;
  }
  return false;
}

leased_read* free_lease() {
  for (leased_read& l : leases) {
    if (l.fd.load() < 0) return &l;
  }
  return nullptr;
}

// A read lease on the host's own descriptor, its break signalled to this thread (the program's).
bool take_lease(int fd) {
  static bool installed = false;
  if (!installed) {
    struct sigaction action {};
    action.sa_sigaction = on_lease_break;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(mapped_read_signal(), &action, nullptr) != 0) return false;
    installed = true;
  }
  const f_owner_ex owner{F_OWNER_TID, gettid()};
  return fcntl(fd, F_SETOWN_EX, &owner) == 0 && fcntl(fd, F_SETSIG, mapped_read_signal()) == 0 &&
         fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

void give_up_overlapping(uint64_t start, uint64_t end) {
  for (leased_read& l : leases) {
    if (l.fd.load() < 0 || !overlaps(l.start, l.end, start, end)) continue;
    own_copy(l.start, l.end);
    release(l);
  }
}

// The whole pages of the file from pos on that [buf, buf + n) covers, mapped over buf under a
// lease held in l; the number of bytes mapped, 0 when none could be.
uint64_t map_pages(int fd, uint64_t buf, uint64_t n, off_t pos, leased_read& l) {
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, MAPPED_READ_FIRST_FD);
  if (own < 0) return 0;
  struct stat st {};
  // The size is read under the lease: no one can shorten the file before the host lets go.
  if (!take_lease(own) || fstat(own, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= pos) {
    fcntl(own, F_SETLEASE, F_UNLCK);
    close(own);
    return 0;
  }
  const uint64_t left = static_cast<uint64_t>(st.st_size - pos);
  const uint64_t pages = (n < left ? n : left) / PAGE * PAGE;
  void* at = reinterpret_cast<void*>(buf);
  if (pages == 0 || mmap(at, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, own, pos) == MAP_FAILED) {
    // A fixed mapping that failed may have taken the old pages with it; fresh ones are as good,
    // since the plain read that follows overwrites every one of them.
    if (pages != 0) mmap(at, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    fcntl(own, F_SETLEASE, F_UNLCK);
    close(own);
    return 0;
  }
  l.start = buf;
  l.end = buf + pages;
  l.fd.store(own);
  return pages;
}

}  // namespace

// Clear of the first real-time signals, the ones a library reaches for.
int mapped_read_signal() { return SIGRTMIN + 2; }

void mapped_read_before_remap(uint64_t addr, uint64_t len) {
  const uint64_t end = page_end(addr + len);
  const signal_held held;
  give_up_overlapping(addr, end);
  for (region& r : regions) {
    if (r.end != 0 && overlaps(r.start, r.end, addr, end)) r = region{};
  }
}

void mapped_read_after_map(uint64_t len, uint64_t prot, uint64_t flags, int64_t result) {
  if (result < 0 || len == 0) return;
  if (prot != (PROT_READ | PROT_WRITE) || (flags & ~HARMLESS_FLAGS) != REGION_FLAGS) return;
  const uint64_t start = static_cast<uint64_t>(result), end = page_end(start + len);
  for (region& r : regions) {
    if (r.end != 0 && overlaps(r.start, r.end, start, end)) r = region{};
  }
  for (region& r : regions) {
    if (r.end == 0) {
      r = region{start, end};
      return;
    }
  }
}

int64_t mapped_read(int fd, void* buf, uint64_t n) {
  const uint64_t start = reinterpret_cast<uint64_t>(buf);
  if (n < MAPPED_READ_MIN_BYTES || start % PAGE != 0 || n > UINT64_MAX - start ||
      !inside_region(start, start + n)) {
    return plain_read(fd, buf, n);
  }
  const off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos < 0 || pos % static_cast<off_t>(PAGE) != 0) return plain_read(fd, buf, n);
  uint64_t pages = 0;
  {
    const signal_held held;
    leased_read* l = free_lease();
    if (l != nullptr) {
      give_up_overlapping(start, start + n);
      pages = map_pages(fd, start, n, pos, *l);
    }
  }
  if (pages == 0) return plain_read(fd, buf, n);
  // The rest of the last page, and whatever a file that grew since has beyond it.
  uint64_t done = pages;
  if (n > pages) {
    const long r = pread(fd, static_cast<uint8_t*>(buf) + pages, n - pages, pos + static_cast<off_t>(pages));
    if (r > 0) done += static_cast<uint64_t>(r);
  }
  lseek(fd, pos + static_cast<off_t>(done), SEEK_SET);
  return static_cast<int64_t>(done);
}

}  // namespace host
