/*
 * Holds one process-wide user id, kept until the next set.
 */
#include "host/session.h"

namespace host {
namespace {

uint64_t uid = DEFAULT_SESSION_UID;

}  // namespace

void session_set_uid(uint64_t new_uid) { uid = new_uid; }
uint64_t session_uid() { return uid; }

}  // namespace host
