/*
 * Serves the open-file call: checks the arguments, resolves the path under the root, then logs and
 * records the open and answers its made-up id. The list of records and the counter are separate
 * state, reset together.
 */
#include "host/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/gate.h"
#include "host/log.h"
#include "host/root.h"
#include "host/services.h"

namespace host {
namespace {

std::vector<open_record> records;
uint64_t opened = 0;  // every open, kept or not

int64_t open_file_call(const call_args& c) {
  const auto* path = reinterpret_cast<const char*>(c.a[0]);
  const auto* record = reinterpret_cast<const uint8_t*>(c.a[1]);
  if (!path || !record) return -EFAULT;
  // strnlen stops at the limit, so a path of 4095 bytes passes and one of 4096 is refused.
  if (strnlen(path, OPEN_FILE_MAX_PATH) == OPEN_FILE_MAX_PATH) return -ENAMETOOLONG;
  // O_PATH resolves without opening: a FIFO or device in the root does not block the host.
  const int64_t fd = root_open(path, O_PATH, 0);
  if (fd < 0) {
    log("open %s refused: %lld", log_text(path).c_str(), static_cast<long long>(fd));
    return fd;
  }
  close(static_cast<int>(fd));
  // Numbered by the count of opens, not by the list's size, which stops growing: the first gets
  // 5000000, the seventeenth 5000016.
  open_record r{path, {}, OPEN_FILE_PID_BASE + static_cast<int64_t>(opened)};
  memcpy(r.record, record, sizeof r.record);
  log("open %s pid=%lld", log_text(path).c_str(), static_cast<long long>(r.pid));
  // Drops the oldest first, so the list never exceeds its limit.
  if (records.size() == OPEN_FILE_RECORDS_KEPT) records.erase(records.begin());
  records.push_back(std::move(r));
  opened++;
  return records.back().pid;
}

}  // namespace

const std::vector<open_record>& open_file_records() { return records; }
uint64_t open_file_count() { return opened; }

void open_file_reset() {
  records.clear();
  opened = 0;
}

void install_open_file_service() { register_call(base::CALL_OPEN_FILE, open_file_call); }

}  // namespace host
