// Host service calls that are not about files or processes: settings, the accessibility upload,
// anonymous and shared memory, a window's shared pixel buffer, the service call 1960 with its
// clipboard and drag sub-functions, and the long clipboard.
//
// The clipboard carries up to 192 bytes inline in the service call; longer texts, up to 4096
// bytes, go through the long clipboard calls, and their first 192 bytes also go inline so that a
// reader that knows only the short half still gets the start of the text.
#pragma once

#include <cstdint>

#include "base/host_calls.h"

namespace base {

constexpr uint64_t CALL_SETTING = 1914;
constexpr uint64_t CALL_A11Y = 1910;
constexpr uint64_t CALL_SERVICE = 1960;
constexpr uint64_t CALL_CLIP_LONG_PUT = 1803;
constexpr uint64_t CALL_CLIP_LONG_GET = 1804;

constexpr uint64_t SETTING_HIGH_CONTRAST = 7;
constexpr uint64_t SETTING_A11Y_CONSUMER = 12;

constexpr uint64_t SERVICE_CLIP_PUT = 10;
constexpr uint64_t SERVICE_CLIP_GET = 11;
constexpr uint64_t SERVICE_DRAG_DONE = 17;
constexpr uint64_t SERVICE_DRAG_ACTIVE = 18;

constexpr uint64_t CLIP_SHORT_MAX = 192;
constexpr uint64_t CLIP_LONG_MAX = 4096;
constexpr uint64_t CLIP_KIND_GET = 0;
constexpr uint64_t CLIP_KIND_PUT = 1;

// Accessibility records (A11Y_RECORD_BYTES, base/host_calls.h) travel in chunks counted in
// records.
constexpr uint64_t A11Y_CHUNK_RECORDS = 32;

constexpr uint64_t MEMFD_HOST_FLAGS = 0x40000000;

int64_t osapi_setting(uint64_t n);
bool osapi_high_contrast();

int64_t osapi_a11y_begin();
// n records of A11Y_RECORD_BYTES each, n at most A11Y_CHUNK_RECORDS.
int64_t osapi_a11y_chunk(const void* records, uint64_t n);
int64_t osapi_a11y_end();

// mmap of n private anonymous bytes, read and write: the address or a negated error number.
int64_t mem_map_anon(uint64_t n);
void mem_unmap(void* address, uint64_t n);
void osapi_close_fd(int64_t fd);

// A shared pixel buffer of n bytes: its address, or 0. The descriptor stays open (closing it is
// the caller's) and is kept for osapi_shm_last_fd; every failure closes it.
void* osapi_shm_create(uint64_t n);
int64_t osapi_shm_last_fd();

bool osapi_win_attach(uint64_t window, int64_t fd);
// Shows the rectangle of the window's shared buffer; the host's raw result.
int64_t osapi_win_update(uint64_t window, int64_t x, int64_t y, int64_t w, int64_t h);
bool osapi_win_buffer_used(uint64_t window);

int64_t osapi_service(uint64_t sub, uint64_t a, uint64_t b, uint64_t c, uint64_t d);

// The bytes the clipboard took; 0 when it is switched off. A short text that neither call took
// gives the long call's raw error.
int64_t osapi_clip_put_kind(uint64_t kind, const void* data, uint64_t n);
int64_t osapi_clip_put(const void* data, uint64_t n);
// The bytes written into buffer (no NUL added); 0 when switched off, empty or failed.
int64_t osapi_clip_get_kind(uint64_t kind, void* buffer, uint64_t capacity);
int64_t osapi_clip_get(void* buffer, uint64_t capacity);

bool osapi_drag_active();
int64_t osapi_drag_done();

}  // namespace base
