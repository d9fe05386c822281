// The bidirectional algorithm over caller-owned arrays. A run is split into paragraphs after each
// class-B character; each paragraph goes through isolate matching, the explicit rules, level runs
// and isolating run sequences, the weak, bracket and neutral rules per sequence, and last the
// implicit rules.
//
// Scratch layout for n code points (bidi_scratch_size(n) bytes, 4-byte aligned base): the six u32
// areas come first so that every 32-bit area sits on a 4-byte boundary, then the opener stack, then
// the byte areas.
//   matching PDI  u32 x n    per isolate initiator, its matching PDI or NONE
//   run starts    u32 x n    first character of each level run
//   run ends      u32 x n    last kept character of each level run
//   run of char   u32 x n    run number at the first character of a run, else NONE
//   sequence      u32 x n    character indices of the isolating run sequence in hand (isolate
//                            matching borrows it as its stack before any sequence exists)
//   pairs         u32 x n    bracket pairs (opener, closer) in sequence positions, by opener
//   openers       63 x 2 u32 bracket to close (canonical) and the opener's sequence position
//   matched       byte x n   1 for a PDI that matches an initiator
//   status stack  128 x 3    level, override (0 none, 1 L, 2 R), isolate flag
#include "tarn/text/bidi.h"

#include <algorithm>

namespace tarn {
namespace {

constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr uint8_t NO_DIRECTION = 255;
constexpr uint64_t STATUS_ENTRY_BYTES = 3;
constexpr uint64_t OPENER_ENTRY_WORDS = 2;

struct areas {
  uint32_t* matching;
  uint32_t* run_starts;
  uint32_t* run_ends;
  uint32_t* run_of;
  uint32_t* sequence;
  uint32_t* pairs;
  uint32_t* openers;
  uint8_t* matched;
  uint8_t* status;
};

areas scratch_areas(const bidi_context* ctx) {
  uint64_t n = ctx->count;
  auto* words = static_cast<uint32_t*>(ctx->scratch);
  areas a;
  a.matching = words;
  a.run_starts = words + n;
  a.run_ends = words + 2 * n;
  a.run_of = words + 3 * n;
  a.sequence = words + 4 * n;
  a.pairs = words + 5 * n;
  a.openers = words + 6 * n;
  a.matched = reinterpret_cast<uint8_t*>(a.openers + BIDI_MAX_OPENERS * OPENER_ENTRY_WORDS);
  a.status = a.matched + n;
  return a;
}

// P2/P3: 0 for L, 1 for R or AL, -1 when the walk ends first.
int first_strong(const uint8_t* classes, uint64_t from, uint64_t to, bool stop_at_pdi) {
  uint64_t depth = 0;
  for (uint64_t i = from; i < to; i++) {
    uint8_t c = classes[i];
    if (bidi_is_isolate_initiator(c)) {
      depth++;
    } else if (c == BIDI_PDI) {
      if (depth > 0) depth--;
      else if (stop_at_pdi) return -1;
    } else if (c == BIDI_B) {
      return -1;
    } else if (depth == 0) {
      if (c == BIDI_L) return 0;
      if (c == BIDI_R || c == BIDI_AL) return 1;
    }
  }
  return -1;
}

// BD9. A stack of open initiators gives the same matches as scanning forward from each initiator
// with a depth counter, in one pass.
void match_isolates(const bidi_context* ctx, const areas& a, uint64_t s, uint64_t e) {
  uint64_t open = 0;
  uint32_t* stack = a.sequence;
  for (uint64_t i = s; i < e; i++) {
    a.matching[i] = NONE;
    a.matched[i] = 0;
    uint8_t c = ctx->classes[i];
    if (bidi_is_isolate_initiator(c)) {
      stack[open++] = static_cast<uint32_t>(i);
    } else if (c == BIDI_PDI && open > 0) {
      a.matching[stack[--open]] = static_cast<uint32_t>(i);
      a.matched[i] = 1;
    } else if (c == BIDI_B) {
      open = 0;
    }
  }
}

struct status_stack {
  uint8_t* entries;
  uint64_t top = 0;  // index of the top entry
  uint8_t level() const { return entries[top * STATUS_ENTRY_BYTES]; }
  uint8_t override_of() const { return entries[top * STATUS_ENTRY_BYTES + 1]; }
  bool isolate() const { return entries[top * STATUS_ENTRY_BYTES + 2] != 0; }
  void set(uint64_t i, uint8_t level, uint8_t ovr, uint8_t iso) {
    entries[i * STATUS_ENTRY_BYTES] = level;
    entries[i * STATUS_ENTRY_BYTES + 1] = ovr;
    entries[i * STATUS_ENTRY_BYTES + 2] = iso;
  }
  void push(uint8_t level, uint8_t ovr, uint8_t iso) { set(++top, level, ovr, iso); }
};

uint8_t overridden(uint8_t c, uint8_t ovr) { return ovr == 1 ? BIDI_L : ovr == 2 ? BIDI_R : c; }

// X1-X8.
void explicit_levels(bidi_context* ctx, const areas& a, uint64_t s, uint64_t e, uint8_t para) {
  status_stack st{a.status};
  st.set(0, para, 0, 0);
  uint64_t overflow_isolates = 0, overflow_embeddings = 0, valid_isolates = 0;
  const uint8_t* cls = ctx->classes;
  uint8_t* work = ctx->working_classes;
  uint8_t* lev = ctx->levels;
  for (uint64_t i = s; i < e; i++) {
    uint8_t c = cls[i];
    switch (c) {
      case BIDI_LRE: case BIDI_RLE: case BIDI_LRO: case BIDI_RLO: {
        uint8_t cur = st.level();
        bool rtl = c == BIDI_RLE || c == BIDI_RLO;
        uint8_t next = rtl ? bidi_next_odd_level(cur) : bidi_next_even_level(cur);
        if (next <= BIDI_MAX_DEPTH && overflow_isolates == 0 && overflow_embeddings == 0) {
          st.push(next, c == BIDI_LRO ? 1 : c == BIDI_RLO ? 2 : 0, 0);
        } else if (overflow_isolates == 0) {
          overflow_embeddings++;
        }
        lev[i] = cur;
        work[i] = BIDI_BN;
        break;
      }
      case BIDI_LRI: case BIDI_RLI: case BIDI_FSI: {
        uint8_t cur = st.level();
        lev[i] = cur;
        work[i] = overridden(c, st.override_of());
        bool rtl = c == BIDI_RLI;
        if (c == BIDI_FSI) {
          uint64_t to = a.matching[i] == NONE ? e : a.matching[i];
          rtl = first_strong(cls, i + 1, to, true) == 1;
        }
        uint8_t next = rtl ? bidi_next_odd_level(cur) : bidi_next_even_level(cur);
        if (next <= BIDI_MAX_DEPTH && overflow_isolates == 0 && overflow_embeddings == 0) {
          st.push(next, 0, 1);
          valid_isolates++;
        } else {
          overflow_isolates++;
        }
        break;
      }
      case BIDI_PDI:
        if (overflow_isolates > 0) {
          overflow_isolates--;
        } else if (valid_isolates > 0) {
          while (!st.isolate()) st.top--;
          st.top--;
          valid_isolates--;
          overflow_embeddings = 0;
        }
        lev[i] = st.level();
        work[i] = overridden(c, st.override_of());
        break;
      case BIDI_PDF: {
        uint8_t before = st.level();
        if (overflow_isolates == 0) {
          if (overflow_embeddings > 0) overflow_embeddings--;
          else if (!st.isolate() && st.top >= 1) st.top--;
        }
        lev[i] = before;
        work[i] = BIDI_BN;
        break;
      }
      case BIDI_B:
        lev[i] = para;
        break;
      case BIDI_BN:
        lev[i] = st.level();
        break;
      default:
        lev[i] = st.level();
        work[i] = overridden(c, st.override_of());
        break;
    }
  }
}

// Level of the nearest kept character before i (down to s), or fallback.
uint8_t level_before(const bidi_context* ctx, uint64_t i, uint64_t s, uint8_t fallback) {
  while (i > s) {
    i--;
    if (ctx->working_classes[i] != BIDI_BN) return ctx->levels[i];
  }
  return fallback;
}

// Level of the nearest kept character after i (below e), or fallback.
uint8_t level_after(const bidi_context* ctx, uint64_t i, uint64_t e, uint8_t fallback) {
  for (uint64_t j = i + 1; j < e; j++) {
    if (ctx->working_classes[j] != BIDI_BN) return ctx->levels[j];
  }
  return fallback;
}

// A view of one isolating run sequence: working classes by sequence position.
struct sequence_view {
  bidi_context* ctx;
  const uint32_t* idx;
  uint64_t len;
  uint8_t& w(uint64_t p) const { return ctx->working_classes[idx[p]]; }
  uint8_t initial(uint64_t p) const { return ctx->classes[idx[p]]; }
};

void weak_rules(const sequence_view& q, uint8_t sos) {
  uint64_t len = q.len;
  // W1, W2 and W3 in one walk: W1 looks at the previous class before W2 and W3 change it, W2 at
  // the last strong class before W3 turns AL into R.
  uint8_t prev = sos, strong = sos;
  for (uint64_t p = 0; p < len; p++) {
    uint8_t c = q.w(p);
    if (c == BIDI_NSM) c = (bidi_is_isolate_initiator(prev) || prev == BIDI_PDI) ? BIDI_ON : prev;
    prev = c;
    if (c == BIDI_L || c == BIDI_R || c == BIDI_AL) strong = c;
    else if (c == BIDI_EN && strong == BIDI_AL) c = BIDI_AN;
    if (c == BIDI_AL) c = BIDI_R;
    q.w(p) = c;
  }
  // W4
  for (uint64_t p = 1; p + 1 < len; p++) {
    uint8_t c = q.w(p), before = q.w(p - 1), after = q.w(p + 1);
    if (c == BIDI_ES && before == BIDI_EN && after == BIDI_EN) q.w(p) = BIDI_EN;
    else if (c == BIDI_CS && before == BIDI_EN && after == BIDI_EN) q.w(p) = BIDI_EN;
    else if (c == BIDI_CS && before == BIDI_AN && after == BIDI_AN) q.w(p) = BIDI_AN;
  }
  // W5
  for (uint64_t p = 0; p < len;) {
    if (q.w(p) != BIDI_ET) {
      p++;
      continue;
    }
    uint64_t end = p;
    while (end < len && q.w(end) == BIDI_ET) end++;
    if ((p > 0 && q.w(p - 1) == BIDI_EN) || (end < len && q.w(end) == BIDI_EN)) {
      for (uint64_t k = p; k < end; k++) q.w(k) = BIDI_EN;
    }
    p = end;
  }
  // W6, W7
  strong = sos;
  for (uint64_t p = 0; p < len; p++) {
    uint8_t c = q.w(p);
    if (c == BIDI_ES || c == BIDI_ET || c == BIDI_CS) q.w(p) = BIDI_ON;
    else if (c == BIDI_L || c == BIDI_R) strong = c;
    else if (c == BIDI_EN && strong == BIDI_L) q.w(p) = BIDI_L;
  }
}

// N0. Pairs are kept in the pairs area sorted by opener position.
void bracket_rule(const sequence_view& q, const areas& a, uint8_t sos, uint8_t embedding) {
  const ucd_block* block = q.ctx->block;
  const uint32_t* cps = q.ctx->code_points;
  uint64_t open = 0, pairs = 0;
  for (uint64_t p = 0; p < q.len; p++) {
    if (q.w(p) != BIDI_ON) continue;
    // One search gives the bracket type, the pair and the closer's own canonical form.
    uint64_t entry = ucd_pair_entry(block, cps[q.idx[p]]);
    uint8_t type = static_cast<uint8_t>((entry >> 42) & 3);
    uint32_t paired = static_cast<uint32_t>((entry >> 21) & 0x1FFFFF);
    uint32_t canonical = static_cast<uint32_t>((entry >> 44) & 0xFFFF);
    if (type == BRACKET_OPEN) {
      if (open == BIDI_MAX_OPENERS) break;
      a.openers[open * OPENER_ENTRY_WORDS] = ucd_canonical(block, paired);
      a.openers[open * OPENER_ENTRY_WORDS + 1] = static_cast<uint32_t>(p);
      open++;
    } else if (type == BRACKET_CLOSE) {
      uint32_t want = canonical ? canonical : static_cast<uint32_t>(entry & 0x1FFFFF);
      for (uint64_t k = open; k-- > 0;) {
        if (a.openers[k * OPENER_ENTRY_WORDS] != want) continue;
        uint32_t opener = a.openers[k * OPENER_ENTRY_WORDS + 1];
        uint64_t at = pairs;
        while (at > 0 && a.pairs[2 * (at - 1)] > opener) {
          a.pairs[2 * at] = a.pairs[2 * (at - 1)];
          a.pairs[2 * at + 1] = a.pairs[2 * (at - 1) + 1];
          at--;
        }
        a.pairs[2 * at] = opener;
        a.pairs[2 * at + 1] = static_cast<uint32_t>(p);
        pairs++;
        open = k;
        break;
      }
    }
  }

  uint8_t dir = embedding & 1;
  uint8_t sos_dir = sos == BIDI_R ? 1 : 0;
  for (uint64_t k = 0; k < pairs; k++) {
    uint64_t o = a.pairs[2 * k], c = a.pairs[2 * k + 1];
    bool same = false, opposite = false;
    for (uint64_t p = o + 1; p < c; p++) {
      uint8_t s = bidi_strong_direction(q.w(p));
      if (s == dir) {
        same = true;
        break;
      }
      if (s != NO_DIRECTION) opposite = true;
    }
    uint8_t set;
    if (same) {
      set = dir;
    } else if (opposite) {
      uint8_t before = sos_dir;
      for (uint64_t p = o; p-- > 0;) {
        uint8_t s = bidi_strong_direction(q.w(p));
        if (s != NO_DIRECTION) {
          before = s;
          break;
        }
      }
      set = before != dir ? before : dir;
    } else {
      continue;
    }
    uint8_t cls = set ? BIDI_R : BIDI_L;
    q.w(o) = cls;
    q.w(c) = cls;
    // The marks that W1 gave the brackets' class follow them, the whole run of them.
    for (uint64_t p = o + 1; p < q.len && q.initial(p) == BIDI_NSM; p++) q.w(p) = cls;
    for (uint64_t p = c + 1; p < q.len && q.initial(p) == BIDI_NSM; p++) q.w(p) = cls;
  }
}

// N1, N2.
void neutral_rules(const sequence_view& q, uint8_t sos, uint8_t eos, uint8_t embedding) {
  uint8_t embedding_class = (embedding & 1) ? BIDI_R : BIDI_L;
  for (uint64_t p = 0; p < q.len;) {
    if (!bidi_is_neutral(q.w(p))) {
      p++;
      continue;
    }
    uint64_t end = p;
    while (end < q.len && bidi_is_neutral(q.w(end))) end++;
    uint8_t before = p == 0 ? bidi_strong_direction(sos) : bidi_strong_direction(q.w(p - 1));
    uint8_t after = end == q.len ? bidi_strong_direction(eos) : bidi_strong_direction(q.w(end));
    uint8_t cls = embedding_class;
    if (before == after && before != NO_DIRECTION) cls = before ? BIDI_R : BIDI_L;
    for (uint64_t k = p; k < end; k++) q.w(k) = cls;
    p = end;
  }
}

void resolve_sequence(bidi_context* ctx, const areas& a, uint64_t len, uint64_t s, uint64_t e,
                      uint8_t para) {
  sequence_view q{ctx, a.sequence, len};
  uint64_t first = a.sequence[0], last = a.sequence[len - 1];
  uint8_t level = ctx->levels[first];
  uint8_t sos = (std::max(level, level_before(ctx, first, s, para)) & 1) ? BIDI_R : BIDI_L;
  uint8_t after = bidi_is_isolate_initiator(ctx->classes[last]) ? para : level_after(ctx, last, e, para);
  uint8_t eos = (std::max(level, after) & 1) ? BIDI_R : BIDI_L;
  weak_rules(q, sos);
  bracket_rule(q, a, sos, level);
  neutral_rules(q, sos, eos, level);
}

// X9, X10 and the implicit rules over the paragraph [s, e).
void resolve_paragraph(bidi_context* ctx, const areas& a, uint64_t s, uint64_t e, uint8_t para) {
  match_isolates(ctx, a, s, e);
  explicit_levels(ctx, a, s, e, para);

  const uint8_t* work = ctx->working_classes;
  uint64_t runs = 0;
  uint8_t run_level = 0;
  for (uint64_t i = s; i < e; i++) {
    a.run_of[i] = NONE;
    if (work[i] == BIDI_BN) continue;
    if (runs == 0 || ctx->levels[i] != run_level) {
      a.run_starts[runs] = static_cast<uint32_t>(i);
      a.run_of[i] = static_cast<uint32_t>(runs);
      run_level = ctx->levels[i];
      runs++;
    }
    a.run_ends[runs - 1] = static_cast<uint32_t>(i);
  }

  for (uint64_t r = 0; r < runs; r++) {
    if (a.matched[a.run_starts[r]]) continue;  // resolved with the initiator's sequence
    uint64_t len = 0;
    for (uint64_t run = r;;) {
      for (uint64_t i = a.run_starts[run]; i <= a.run_ends[run]; i++) {
        if (work[i] != BIDI_BN) a.sequence[len++] = static_cast<uint32_t>(i);
      }
      uint64_t last = a.run_ends[run];
      if (!bidi_is_isolate_initiator(ctx->classes[last]) || a.matching[last] == NONE) break;
      uint32_t next = a.run_of[a.matching[last]];
      if (next == NONE) break;
      run = next;
    }
    resolve_sequence(ctx, a, len, s, e, para);
  }

  // I1, I2, and a level for every removed character.
  uint8_t last_kept = para;
  for (uint64_t i = s; i < e; i++) {
    uint8_t c = work[i];
    uint8_t& level = ctx->levels[i];
    if (c == BIDI_BN) {
      level = last_kept;
      continue;
    }
    if ((level & 1) == 0) {
      if (c == BIDI_R) level += 1;
      else if (c == BIDI_AN || c == BIDI_EN) level += 2;
    } else if (c == BIDI_L || c == BIDI_EN || c == BIDI_AN) {
      level += 1;
    }
    last_kept = level;
  }
}

}  // namespace

uint64_t bidi_scratch_size(uint64_t n) { return (25 * n + 895) & ~uint64_t{7}; }

void bidi_init(bidi_context* ctx, const ucd_block* block, const uint32_t* code_points, uint64_t count,
               uint8_t* classes, uint8_t* working_classes, uint8_t* levels, uint8_t* paragraph_levels,
               void* scratch) {
  *ctx = bidi_context{block, code_points, count, classes, working_classes, levels, paragraph_levels, scratch};
}

bool bidi_needed(const ucd_block* block, const uint32_t* code_points, uint64_t count, uint8_t mode) {
  if (mode == BIDI_MODE_RTL) return true;
  for (uint64_t i = 0; i < count; i++) {
    uint8_t c = ucd_bidi_class(block, code_points[i]);
    if (c == BIDI_R || c == BIDI_AL || c == BIDI_AN || c == BIDI_RLE || c == BIDI_RLO || c == BIDI_RLI) {
      return true;
    }
  }
  return false;
}

uint8_t bidi_resolve(bidi_context* ctx, uint8_t mode) {
  uint64_t n = ctx->count;
  for (uint64_t i = 0; i < n; i++) {
    uint8_t c = ucd_bidi_class(ctx->block, ctx->code_points[i]);
    ctx->classes[i] = c;
    ctx->working_classes[i] = c;
    ctx->levels[i] = 0;
  }
  areas a = scratch_areas(ctx);
  uint8_t first_direction = 0;
  for (uint64_t s = 0; s < n;) {
    uint64_t e = s;
    while (e < n && ctx->classes[e] != BIDI_B) e++;
    if (e < n) e++;
    uint8_t dir = 0;
    if (mode == BIDI_MODE_RTL) dir = 1;
    else if (mode == BIDI_MODE_AUTO) dir = first_strong(ctx->classes, s, e, false) == 1;
    resolve_paragraph(ctx, a, s, e, dir);
    for (uint64_t i = s; i < e; i++) ctx->paragraph_levels[i] = dir;
    if (s == 0) first_direction = dir;
    s = e;
  }
  return first_direction;
}

void bidi_line_levels(const bidi_context* ctx, uint64_t start, uint64_t end, uint8_t* out) {
  for (uint64_t i = start; i < end; i++) out[i - start] = ctx->levels[i];
  bool trailing = true;
  for (uint64_t i = end; i-- > start;) {
    uint8_t c = ctx->classes[i];
    if (c == BIDI_S || c == BIDI_B) {
      out[i - start] = ctx->paragraph_levels[i];
      trailing = true;
    } else if (c == BIDI_WS || bidi_is_isolate_initiator(c) || c == BIDI_PDI || bidi_is_removed(c)) {
      if (trailing) out[i - start] = ctx->paragraph_levels[i];
    } else {
      trailing = false;
    }
  }
}

void bidi_visual_order(const uint8_t* levels, uint64_t count, uint32_t* out) {
  uint8_t highest = 0, lowest_odd = 255;
  for (uint64_t i = 0; i < count; i++) {
    out[i] = static_cast<uint32_t>(i);
    if (levels[i] > highest) highest = levels[i];
    if ((levels[i] & 1) && levels[i] < lowest_odd) lowest_odd = levels[i];
  }
  if (lowest_odd == 255) return;
  for (unsigned level = highest; level >= lowest_odd; level--) {
    for (uint64_t i = 0; i < count;) {
      if (levels[out[i]] < level) {
        i++;
        continue;
      }
      uint64_t j = i;
      while (j < count && levels[out[j]] >= level) j++;
      for (uint64_t lo = i, hi = j - 1; lo < hi; lo++, hi--) {
        uint32_t t = out[lo];
        out[lo] = out[hi];
        out[hi] = t;
      }
      i = j;
    }
  }
}

bool bidi_is_isolate_initiator(uint8_t c) { return c == BIDI_LRI || c == BIDI_RLI || c == BIDI_FSI; }

bool bidi_is_removed(uint8_t c) {
  return c == BIDI_BN || c == BIDI_LRE || c == BIDI_LRO || c == BIDI_RLE || c == BIDI_RLO || c == BIDI_PDF;
}

bool bidi_is_neutral(uint8_t c) {
  return c == BIDI_B || c == BIDI_S || c == BIDI_WS || c == BIDI_ON || bidi_is_isolate_initiator(c) ||
         c == BIDI_PDI;
}

uint8_t bidi_strong_direction(uint8_t c) {
  if (c == BIDI_L) return 0;
  if (c == BIDI_R || c == BIDI_AL || c == BIDI_EN || c == BIDI_AN) return 1;
  return NO_DIRECTION;
}

}  // namespace tarn
