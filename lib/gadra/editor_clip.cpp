// The buffer is mapped at the first copy or paste and kept; a mapping that fails is tried again
// by the next call, so a moment without memory costs only that one copy or paste.
#include "gadra/editor_clip.h"

#include <cstring>

#include "base/osapi.h"
#include "gadra/editor_store.h"

namespace gadra {
namespace {

// A paste reads one byte less than a copy can write.
constexpr uint64_t PASTE_BYTES = EDITOR_CLIP_BYTES - 1;
constexpr uint8_t LF = 10;

uint8_t* clip_buffer(const editor_set& s) {
  if (s.tables->clip == nullptr) s.tables->clip = editor_map(EDITOR_CLIP_BYTES);
  return s.tables->clip;
}

// The selection's bytes into the buffer; `whole` tells whether all of them fitted.
uint64_t gather(const editor_set& s, uint64_t e, uint8_t* out, bool* whole) {
  const uint64_t from = editor_selection_start(s, e), to = editor_selection_end(s, e);
  const uint64_t count = editor_lines_of(s, e);
  const uint64_t l0 = editor_pos_line(from);
  const uint64_t l1 = editor_pos_line(to) < count ? editor_pos_line(to) : count - 1;
  uint64_t at = 0;
  *whole = true;
  for (uint64_t n = l0; n <= l1; n++) {
    const uint64_t length = editor_row(s, e, n)[EL_LENGTH];
    uint64_t a = n == l0 ? editor_pos_column(from) : 0;
    uint64_t b = n == l1 ? editor_pos_column(to) : length;
    if (a > length) a = length;
    if (b > length) b = length;
    const uint64_t want = b > a ? b - a : 0;
    const uint64_t take = want < EDITOR_CLIP_BYTES - at ? want : EDITOR_CLIP_BYTES - at;
    if (take > 0) std::memcpy(out + at, editor_row_text(s, e, n) + a, take);
    at += take;
    if (take < want) *whole = false;
    if (n == l1) break;
    if (at == EDITOR_CLIP_BYTES) {
      *whole = false;
      break;
    }
    out[at++] = LF;
  }
  return at;
}

}  // namespace

bool editor_copy(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0 || !editor_has_selection(s, e)) return false;
  uint8_t* buffer = clip_buffer(s);
  if (buffer == nullptr) return false;
  bool whole = false;
  const uint64_t count = gather(s, e, buffer, &whole);
  const int64_t kept = base::osapi_clip_put(buffer, count);
  return whole && kept >= 0 && static_cast<uint64_t>(kept) == count;
}

void editor_paste(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  uint8_t* buffer = clip_buffer(s);
  if (buffer == nullptr) return;
  const int64_t got = base::osapi_clip_get(buffer, PASTE_BYTES);
  if (got <= 0) return;
  const uint64_t n = static_cast<uint64_t>(got) < PASTE_BYTES ? static_cast<uint64_t>(got)
                                                               : PASTE_BYTES;
  editor_insert_text(s, e, buffer, n);
}

bool editor_copy(uint64_t e) { return editor_copy(editor_classic(), e); }
void editor_paste(uint64_t e) { editor_paste(editor_classic(), e); }

}  // namespace gadra
