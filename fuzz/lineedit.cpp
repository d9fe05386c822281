// Drives one edit buffer with operations and bytes taken from the input and checks, after every
// step, what each caller relies on: the text stays within the capacity (the buffer is allocated
// to exactly that size, so the sanitizer sees any write past it), every offset stays inside the
// text, a failed operation changes nothing, and copies never exceed what was asked for.
//
// Input: byte 0 is the capacity (0..63); then each operation is one byte naming it, followed by
// the argument bytes it takes. Offsets are one byte each; a byte with the top bit set stands for
// an offset near 2^64, so that the far ends of the offset range are exercised too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/lineedit.h"
#include "fuzz_input.h"

#define FUZZ_TARGET_NAME "lineedit"

using namespace base;

namespace {

constexpr uint64_t MAX_CAPACITY = 64;
constexpr uint64_t MAX_INSERT = 8;

struct reader : fuzz::input_reader {
  uint64_t offset() {
    const uint8_t b = byte();
    return (b & 0x80) ? ~uint64_t{0} - (b & 0x7F) : b;
  }
  // Up to n bytes straight from the input, without copying.
  const uint8_t* bytes(uint64_t* n) { return take(byte() % (MAX_INSERT + 1), n); }
};


void check_invariants(const lineedit_state& e) {
  check(e.length <= e.capacity);
  check(e.cursor <= e.length && e.anchor <= e.length);
  check(e.comp_start <= e.length && e.comp_end <= e.length);
  check(e.secret <= 1);
}

struct measure_probe {
  const lineedit_state* e;
  uint64_t calls;
};

double measure(void* context, const uint8_t* text, uint64_t n, const lineedit_measure* cell) {
  auto* probe = static_cast<measure_probe*>(context);
  check(text == probe->e->text && n > 0 && n <= probe->e->length && lineedit_is_boundary(probe->e, n));
  uint64_t sum = 0;
  for (uint64_t k = 0; k < n; ++k) sum += text[k];  // reads every byte it is handed
  ++probe->calls;
  return static_cast<double>(sum);
}

// A failed edit must leave record and text exactly as they were.
struct snapshot {
  lineedit_state e;
  uint8_t text[MAX_CAPACITY];
  explicit snapshot(const lineedit_state& s) : e(s) { std::memcpy(text, s.text, s.length); }
  bool same_as(const lineedit_state& s) const {
    return e.text == s.text && e.length == s.length && e.capacity == s.capacity && e.cursor == s.cursor &&
           e.anchor == s.anchor && e.comp_start == s.comp_start && e.comp_end == s.comp_end &&
           e.secret == s.secret && std::memcmp(text, s.text, s.length) == 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  reader in{data, size};
  const uint64_t capacity = in.byte() % MAX_CAPACITY;
  auto* buffer = static_cast<uint8_t*>(std::malloc(capacity == 0 ? 1 : capacity));
  lineedit_state e;
  lineedit_clear(&e);
  lineedit_init(&e, buffer, capacity);

  while (in.more()) {
    const snapshot before(e);
    const uint8_t op = in.byte();
    const bool extend = (op & 0x80) != 0;
    bool applied = true;
    bool edits = true;  // whether a false result must mean "unchanged"
    switch (op % 20) {
      case 0: {
        uint64_t n = 0;
        const uint8_t* p = in.bytes(&n);
        // The selection's ends are snapped first: in ill-formed text an end can sit right before a
        // stray continuation byte, and then less than the whole selection is replaced.
        const uint64_t removed = lineedit_snap(&before.e, lineedit_sel_end(&before.e)) -
                                 lineedit_snap(&before.e, lineedit_sel_start(&before.e));
        applied = lineedit_insert(&e, p, n);
        check(!applied || e.length == before.e.length - removed + n);
        break;
      }
      case 1: {
        const uint64_t a = in.offset(), b = in.offset();
        uint64_t n = 0;
        const uint8_t* p = in.bytes(&n);
        applied = lineedit_replace(&e, a, b, p, n);
        break;
      }
      case 2: {
        const uint64_t a = in.offset(), b = in.offset();
        applied = lineedit_delete_range(&e, a, b);
        break;
      }
      case 3: applied = lineedit_delete_selection(&e); break;
      case 4: applied = lineedit_backspace(&e); break;
      case 5: applied = lineedit_delete_forward(&e); break;
      case 6: lineedit_left(&e, extend), edits = false; break;
      case 7: lineedit_right(&e, extend), edits = false; break;
      case 8: ((op & 0x40) ? lineedit_end(&e, extend) : lineedit_home(&e, extend)), edits = false; break;
      case 9: lineedit_move_to(&e, in.offset(), extend), edits = false; break;
      case 10: {
        const uint64_t c = in.offset(), a = in.offset();
        lineedit_set_selection(&e, c, a);
        edits = false;
        break;
      }
      case 11: lineedit_select_all(&e), edits = false; break;
      case 12:
      case 13: {
        const uint64_t max = in.byte() % (MAX_CAPACITY + 1);
        auto* out = static_cast<uint8_t*>(std::malloc(max == 0 ? 1 : max));  // exactly max bytes
        const uint64_t start = lineedit_snap(&e, lineedit_sel_start(&e));
        const uint64_t sel = lineedit_sel_end(&e) - start;
        const uint64_t n = op % 20 == 12 ? lineedit_copy(&e, out, max) : lineedit_cut(&e, out, max);
        check(n <= max && n <= sel);
        check(n == 0 || std::memcmp(out, before.text + start, n) == 0);
        if (op % 20 == 13) {  // exactly the copied bytes leave the text
          check(e.length == before.e.length - n);
          check(std::memcmp(e.text, before.text, start) == 0);
          check(std::memcmp(e.text + start, before.text + start + n, e.length - start) == 0);
        }
        if (n == 0) check(before.same_as(e));
        std::free(out);
        edits = false;
        break;
      }
      case 14: {
        // The caller writes new text into its buffer, then declares the length.
        const uint64_t n = in.offset();
        uint64_t count = 0;
        const uint8_t* p = in.bytes(&count);
        const uint64_t end = n < capacity ? n : capacity;
        for (uint64_t k = e.length, q = 0; k < end; ++k, ++q) buffer[k] = count ? p[q % count] : 0;
        lineedit_set_length(&e, n);
        edits = false;
        break;
      }
      case 15: {
        e.comp_start = in.offset();
        e.comp_end = in.offset();
        lineedit_set_length(&e, e.length);
        edits = false;
        break;
      }
      case 16: lineedit_set_secret(&e, in.byte() | (static_cast<uint64_t>(in.byte()) << 8)), edits = false; break;
      case 17: {
        const lineedit_measure cell = {measure};
        measure_probe probe{&e, 0};
        lineedit_prefix_width(&e, in.offset(), &cell, &probe);
        edits = false;
        break;
      }
      default: {
        const uint64_t i = in.offset();
        check(lineedit_snap(&e, i) <= e.length);
        check(lineedit_next_boundary(&e, i) <= e.length);
        check(lineedit_prev_boundary(&e, i) < i || i == 0);
        check(lineedit_byte(&e, i) <= 0xFF);
        edits = false;
        break;
      }
    }
    if (edits && !applied) check(before.same_as(e));
    check_invariants(e);
  }
  std::free(buffer);
  return 0;
}
