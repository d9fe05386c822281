// Builds small TrueType files in memory for the reader's tests: the sfnt directory, the required
// tables, and the pieces (glyphs, cmap subtables, kern and GPOS tables) a test wants to vary.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ttf_test {

using bytes = std::vector<uint8_t>;

// Appends big-endian values to b. Wider writes go through u8 with the high byte first, so the
// host's byte order plays no part, and returning the writer lets a chain of calls read in file
// order. Values are cut to their low bits without a check: u16(65540) stores 4.
struct writer {
  bytes b;
  writer& u8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
  writer& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  // The mask keeps the two's complement low half, so -2 is stored as FF FE.
  writer& s16(int32_t v) { return u16(static_cast<uint32_t>(v) & 0xFFFF); }
  writer& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  // Reads exactly four characters, so t must have four readable bytes. A three-letter tag gets its
  // terminating zero as the fourth byte.
  writer& tag(const char* t) { for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(t[i])); return *this; }
  writer& add(const bytes& more) { b.insert(b.end(), more.begin(), more.end()); return *this; }
  writer& pad(size_t n) { b.resize(b.size() + n, 0); return *this; }
  size_t size() const { return b.size(); }
  // Overwrites two bytes already written, for a length known only at the end. Both at and at + 1
  // must lie below size(); nothing checks this.
  void put_u16(size_t at, uint32_t v) { b[at] = static_cast<uint8_t>(v >> 8); b[at + 1] = static_cast<uint8_t>(v); }
};

struct table {
  std::string tag;
  bytes data;
};

// The file: offset subtable, directory in the given order, tables 4-byte aligned.
inline bytes sfnt(const std::vector<table>& tables, uint32_t version = 0x00010000) {
  // The directory comes before the data it points to, so a first pass works out the offsets and
  // later loops write the records and the tables in the same order.
  writer w;
  w.u32(version).u16(static_cast<uint32_t>(tables.size())).u16(0).u16(0).u16(0);
  // Data starts after the 12-byte header and one 16-byte record per table: with six tables, at
  // byte 108.
  size_t offset = 12 + 16 * tables.size();
  std::vector<size_t> offsets;
  for (const table& t : tables) {
    offsets.push_back(offset);
    // Rounds up to a multiple of 4, so a 54-byte table takes up 56 bytes. The padding written
    // below must use the same rounding, or the later offsets would miss their tables.
    offset += (t.data.size() + 3) & ~size_t{3};
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    // The checksum field is left 0, and the length that follows is the unpadded one.
    w.tag(tables[i].tag.c_str()).u32(0).u32(static_cast<uint32_t>(offsets[i]));
    w.u32(static_cast<uint32_t>(tables[i].data.size()));
  }
  for (const table& t : tables) w.add(t.data).pad(((t.data.size() + 3) & ~size_t{3}) - t.data.size());
  return w.b;
}

inline bytes head_table(uint32_t units_per_em = 2048, int32_t loc_format = 0) {
  writer w;
  // The units per em sit at byte 18 and the loca format at byte 50. The second pad subtracts the
  // 20 bytes already written, and the table ends at 54 bytes.
  w.pad(18).u16(units_per_em).pad(50 - 20).s16(loc_format).u16(0);
  return w.b;
}

inline bytes hhea_table(int32_t ascender, int32_t descender, int32_t line_gap, uint32_t metrics) {
  writer w;
  // Ten bytes precede the pad, which brings the metric count to byte 34, the last word of a
  // 36-byte table.
  w.u32(0x00010000).s16(ascender).s16(descender).s16(line_gap).pad(34 - 10).u16(metrics);
  return w.b;
}

inline bytes maxp_table(uint32_t glyphs) {
  writer w;
  // Version 0.5 of the table holds nothing but the glyph count.
  w.u32(0x00005000).u16(glyphs);
  return w.b;
}

inline bytes hmtx_table(const std::vector<uint32_t>& advances) {
  writer w;
  // One full record per advance, with a zero side bearing. No bearing-only entries follow, even
  // when there are more glyphs than advances.
  for (uint32_t a : advances) w.u16(a).s16(0);
  return w.b;
}

// Coordinates are absolute, in font units with y up; simple_glyph turns them into deltas.
struct pt {
  int32_t x, y;
  bool on;
};
using contour = std::vector<pt>;

// A simple glyph with every coordinate as a full 16-bit delta and no repeats.
inline bytes simple_glyph(const std::vector<contour>& contours, uint32_t instruction_bytes = 0) {
  writer w;
  // The four box fields stay 0 whatever the points are. A test that needs a box writes it over
  // bytes 2 to 9.
  w.s16(static_cast<int32_t>(contours.size())).s16(0).s16(0).s16(0).s16(0);
  uint32_t end = 0;
  std::vector<pt> all;
  for (const contour& c : contours) {
    end += static_cast<uint32_t>(c.size());
    // End indices count points across all contours: sizes 4 and 3 give 3 and 6. An empty first
    // contour would wrap to 65535.
    w.u16(end - 1);
    all.insert(all.end(), c.begin(), c.end());
  }
  w.u16(instruction_bytes).pad(instruction_bytes);
  // Only the on-curve bit is set. With the short and same-as-before bits clear, a reader takes
  // each delta as a full word.
  for (const pt& p : all) w.u8(p.on ? 1 : 0);
  int32_t x = 0, y = 0;
  // Deltas run on across contours, without a restart at 0. All x deltas come before the first y
  // delta, hence two loops.
  for (const pt& p : all) { w.s16(p.x - x); x = p.x; }
  for (const pt& p : all) { w.s16(p.y - y); y = p.y; }
  return w.b;
}

struct component {
  uint32_t flags;  // the arguments and scale fields follow the flags given here
  uint32_t glyph;
  int32_t arg1 = 0, arg2 = 0;
  // The number of entries is not checked against the flags; a mismatch shifts all the components
  // after it.
  std::vector<int32_t> scales = {};  // F2Dot14 words: 1, 2 or 4 of them per the flags
};

inline bytes compound_glyph(const std::vector<component>& parts) {
  writer w;
  // A contour count of -1 marks the glyph as compound.
  w.s16(-1).s16(0).s16(0).s16(0).s16(0);
  for (size_t i = 0; i < parts.size(); ++i) {
    const component& c = parts[i];
    const uint32_t more = i + 1 < parts.size() ? 0x0020 : 0;
    // The more-components bit depends on position alone, so a caller's own 0x0020 is dropped and
    // the last part ends the list.
    w.u16((c.flags & ~0x0020u) | more).u16(c.glyph);
    // Bit 0x0001 selects word arguments. Otherwise each is cut to a byte, -3 becoming FD, so
    // offsets must fit in -128 to 127.
    if (c.flags & 0x0001) w.s16(c.arg1).s16(c.arg2);
    else w.u8(static_cast<uint32_t>(c.arg1) & 0xFF).u8(static_cast<uint32_t>(c.arg2) & 0xFF);
    // 16384 stands for 1.0, so 8192 is a half.
    for (int32_t s : c.scales) w.s16(s);
  }
  return w.b;
}

// loca and glyf for the glyphs in order (an empty entry is an empty glyph).
inline std::pair<bytes, bytes> loca_glyf(const std::vector<bytes>& glyphs, bool long_offsets) {
  writer loca, glyf;
  // Records where the next glyph starts, so it must run before that glyph's bytes are added. Short
  // offsets are stored halved.
  auto mark = [&] {
    if (long_offsets) loca.u32(static_cast<uint32_t>(glyf.size()));
    else loca.u16(static_cast<uint32_t>(glyf.size() / 2));
  };
  for (const bytes& g : glyphs) {
    mark();
    glyf.add(g);
    // Halved offsets can only reach even positions. The pad byte counts as part of the glyph, so a
    // 15-byte glyph has a length of 16 in loca.
    if (glyf.size() & 1) glyf.u8(0);
  }
  // The extra entry gives the last glyph its end: n glyphs need n + 1 offsets.
  mark();
  return {loca.b, glyf.b};
}

struct cmap_record {
  uint32_t platform, encoding;
  bytes subtable;
};

inline bytes cmap_table(const std::vector<cmap_record>& records) {
  writer w;
  w.u16(0).u16(static_cast<uint32_t>(records.size()));
  // Offsets count from the start of the cmap table; with two records the first subtable is at 20.
  size_t offset = 4 + 8 * records.size();
  for (const cmap_record& r : records) {
    w.u16(r.platform).u16(r.encoding).u32(static_cast<uint32_t>(offset));
    offset += r.subtable.size();
  }
  for (const cmap_record& r : records) w.add(r.subtable);
  return w.b;
}

inline bytes cmap_format0(const std::vector<std::pair<uint32_t, uint32_t>>& map) {
  writer w;
  w.u16(0).u16(262).u16(0);
  bytes ids(256, 0);
  // Code points must be below 256, and glyph ids keep only their low byte. Unlisted codes map to
  // glyph 0, and a repeated code takes its last entry.
  for (auto [cp, g] : map) ids[cp] = static_cast<uint8_t>(g);
  return w.add(ids).b;
}

struct segment {
  uint32_t start, end;
  int32_t delta;
  // One id is expected for each code from start to end; the count is not checked.
  std::vector<uint32_t> ids = {};  // non-empty: mapped through idRangeOffset
};

// Format 4; the closing 0xFFFF segment is added.
inline bytes cmap_format4(std::vector<segment> segs) {
  // Delta 1 takes 0xFFFF to 0 modulo 65536, the missing glyph. Callers give their segments in
  // ascending order, since nothing here sorts them.
  segs.push_back({0xFFFF, 0xFFFF, 1});
  const uint32_t n = static_cast<uint32_t>(segs.size());
  writer w;
  w.u16(4).u16(0).u16(0).u16(2 * n).u16(0).u16(0).u16(0);
  for (const segment& s : segs) w.u16(s.end);
  // The format has a reserved word between the end codes and the start codes.
  w.u16(0);
  for (const segment& s : segs) w.u16(s.start);
  for (const segment& s : segs) w.s16(s.delta);
  size_t glyph_words = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (segs[i].ids.empty()) { w.u16(0); continue; }
    // The offset counts in bytes from its own word: past the n - i words left in this array, then
    // past the ids of earlier segments. With n = 3, i = 1 and no earlier ids it is 4.
    w.u16(static_cast<uint32_t>(2 * (n - i) + 2 * glyph_words));
    glyph_words += segs[i].ids.size();
  }
  for (const segment& s : segs) for (uint32_t g : s.ids) w.u16(g);
  // The length is patched in once the id arrays are written.
  w.put_u16(2, static_cast<uint32_t>(w.size()));
  return w.b;
}

inline bytes cmap_format6(uint32_t first, const std::vector<uint32_t>& ids) {
  writer w;
  w.u16(6).u16(static_cast<uint32_t>(10 + 2 * ids.size())).u16(0).u16(first);
  w.u16(static_cast<uint32_t>(ids.size()));
  for (uint32_t g : ids) w.u16(g);
  return w.b;
}

struct group {
  // glyph belongs to start; the codes after it take consecutive glyphs.
  uint32_t start, end, glyph;
};

inline bytes cmap_format12(const std::vector<group>& groups) {
  writer w;
  w.u16(12).u16(0).u32(static_cast<uint32_t>(16 + 12 * groups.size())).u32(0);
  w.u32(static_cast<uint32_t>(groups.size()));
  for (const group& g : groups) w.u32(g.start).u32(g.end).u32(g.glyph);
  return w.b;
}

struct kern_pair {
  uint32_t left, right;
  int32_t value;
};

// A format 0 kern subtable; pairs must be given sorted.
inline bytes kern_subtable(uint32_t coverage, const std::vector<kern_pair>& pairs,
                           int32_t length = -1) {
  writer w;
  const uint32_t n = static_cast<uint32_t>(pairs.size());
  // A negative length means the true one, 14 header bytes and 6 per pair, so 26 for two pairs. Any
  // other value is stored as given, letting a test state a length that differs from the data.
  w.u16(0).u16(length < 0 ? 14 + 6 * n : static_cast<uint32_t>(length)).u16(coverage).u16(n);
  w.u16(0).u16(0).u16(0);
  for (const kern_pair& p : pairs) w.u16(p.left).u16(p.right).s16(p.value);
  return w.b;
}

inline bytes kern_table(const std::vector<bytes>& subtables) {
  writer w;
  w.u16(0).u16(static_cast<uint32_t>(subtables.size()));
  for (const bytes& s : subtables) w.add(s);
  return w.b;
}

struct feature {
  std::string tag;
  std::vector<uint32_t> lookups;
};

struct lookup {
  uint32_t type;
  std::vector<bytes> subtables;
};

// GPOS 1.0 with an empty script list, the features and the lookups given.
inline bytes gpos_table(const std::vector<feature>& features, const std::vector<lookup>& lookups) {
  writer fl;  // feature list
  fl.u16(static_cast<uint32_t>(features.size()));
  // Feature offsets count from the start of the feature list, past its count and 6-byte records.
  // Two features, the first with one lookup, land at 14 and 20.
  size_t at = 2 + 6 * features.size();
  for (const feature& f : features) {
    fl.tag(f.tag.c_str()).u16(static_cast<uint32_t>(at));
    at += 4 + 2 * f.lookups.size();
  }
  for (const feature& f : features) {
    fl.u16(0).u16(static_cast<uint32_t>(f.lookups.size()));
    for (uint32_t i : f.lookups) fl.u16(i);
  }
  writer ll;  // lookup list
  ll.u16(static_cast<uint32_t>(lookups.size()));
  std::vector<bytes> bodies;
  size_t lat = 2 + 2 * lookups.size();
  for (const lookup& l : lookups) {
    writer lw;
    const size_t n = l.subtables.size();
    lw.u16(l.type).u16(0).u16(static_cast<uint32_t>(n));
    // Subtable offsets count from the start of their own lookup, while lat below counts from the
    // start of the lookup list.
    size_t sat = 6 + 2 * n;
    for (const bytes& s : l.subtables) { lw.u16(static_cast<uint32_t>(sat)); sat += s.size(); }
    for (const bytes& s : l.subtables) lw.add(s);
    ll.u16(static_cast<uint32_t>(lat));
    lat += lw.size();
    // Bodies wait here because all the lookup offsets must come before the first body.
    bodies.push_back(lw.b);
  }
  for (const bytes& b : bodies) ll.add(b);
  writer w;
  const size_t fl_at = 10 + 2;  // header, then an empty script list
  w.u16(1).u16(0).u16(10).u16(static_cast<uint32_t>(fl_at)).u16(static_cast<uint32_t>(fl_at + fl.size()));
  w.u16(0);  // script list: no scripts
  w.add(fl.b).add(ll.b);
  return w.b;
}

inline bytes coverage_format1(const std::vector<uint32_t>& glyphs) {
  writer w;
  w.u16(1).u16(static_cast<uint32_t>(glyphs.size()));
  for (uint32_t g : glyphs) w.u16(g);
  return w.b;
}

// Coverage format 2 and class definition format 2 share this layout: value is the coverage index
// of start in one and the class of the whole range in the other.
struct range {
  uint32_t start, end, value;
};

inline bytes ranges(uint32_t format, const std::vector<range>& rs) {
  writer w;
  w.u16(format).u16(static_cast<uint32_t>(rs.size()));
  for (const range& r : rs) w.u16(r.start).u16(r.end).u16(r.value);
  return w.b;
}

struct pair_value {
  uint32_t second;
  // Each list needs as many words as its value format has bits set; pair_pos1 writes them
  // unchecked.
  std::vector<int32_t> value1, value2;
};

// PairPos format 1: one pair set per covered first glyph, in coverage order.
inline bytes pair_pos1(const bytes& coverage, uint32_t vf1, uint32_t vf2,
                       const std::vector<std::vector<pair_value>>& sets) {
  writer w;
  const size_t head = 10 + 2 * sets.size();
  w.u16(1).u16(static_cast<uint32_t>(head)).u16(vf1).u16(vf2).u16(static_cast<uint32_t>(sets.size()));
  size_t at = head + coverage.size();
  writer body;
  for (const auto& set : sets) {
    // Taken before the set is appended, when body.size() is still its start. Offsets count from
    // the start of the subtable, with the coverage between the header and the sets.
    w.u16(static_cast<uint32_t>(at + body.size()));
    body.u16(static_cast<uint32_t>(set.size()));
    for (const pair_value& p : set) {
      body.u16(p.second);
      for (int32_t v : p.value1) body.s16(v);
      for (int32_t v : p.value2) body.s16(v);
    }
  }
  w.add(coverage).add(body.b);
  return w.b;
}

// PairPos format 2: values[class1][class2] are the first value records (vf1 words each);
// the second records are all zero.
inline bytes pair_pos2(const bytes& coverage, uint32_t vf1, uint32_t vf2, const bytes& class1,
                       const bytes& class2, const std::vector<std::vector<std::vector<int32_t>>>& values,
                       uint32_t class1_count, uint32_t class2_count) {
  writer w;
  size_t words2 = 0;
  // Each set bit of a value format adds one word to the record, so 0x0005 gives two.
  for (uint32_t b = 0; b < 8; ++b) words2 += (vf2 >> b) & 1;
  writer recs;
  for (const auto& row : values) {
    for (const auto& v : row) {
      for (int32_t x : v) recs.s16(x);
      for (size_t i = 0; i < words2; ++i) recs.s16(0);
    }
  }
  // The header is 16 bytes, and the offsets follow the order of the final appends. The class
  // counts are written as passed, so they must match the shape of values.
  const size_t cov_at = 16 + recs.size();
  const size_t c1_at = cov_at + coverage.size();
  const size_t c2_at = c1_at + class1.size();
  w.u16(2).u16(static_cast<uint32_t>(cov_at)).u16(vf1).u16(vf2).u16(static_cast<uint32_t>(c1_at));
  w.u16(static_cast<uint32_t>(c2_at)).u16(class1_count).u16(class2_count);
  w.add(recs.b).add(coverage).add(class1).add(class2);
  return w.b;
}

inline bytes class_def1(uint32_t start, const std::vector<uint32_t>& classes) {
  writer w;
  w.u16(1).u16(start).u16(static_cast<uint32_t>(classes.size()));
  // Glyph start + i gets classes[i]; glyphs outside the run are in class 0.
  for (uint32_t c : classes) w.u16(c);
  return w.b;
}

// An extension subtable wrapping `inner` of the given type.
inline bytes extension(uint32_t type, const bytes& inner) {
  writer w;
  // The 32-bit offset counts from this subtable, and 8 is the size of its header, so inner follows
  // directly.
  w.u16(1).u16(type).u32(8).add(inner);
  return w.b;
}

// A small complete font: glyphs in a short loca, advances 100, 200, ..., a (3,1) cmap with the
// given format 4 segments, and any extra tables.
struct font_parts {
  std::vector<bytes> glyphs = {bytes{}};
  std::vector<segment> cmap = {};
  std::vector<table> extra = {};
  uint32_t units_per_em = 2048;
  uint32_t metrics = 0;  // 0: one per glyph
};

inline bytes make_font(const font_parts& p) {
  const uint32_t n = static_cast<uint32_t>(p.glyphs.size());
  std::vector<uint32_t> adv;
  // A count below the number of glyphs leaves the later glyphs without their own hmtx record.
  const uint32_t m = p.metrics ? p.metrics : n;
  for (uint32_t i = 0; i < m; ++i) adv.push_back(100 * (i + 1));
  // Short offsets here must agree with the loca format 0 given to head_table below.
  auto [loca, glyf] = loca_glyf(p.glyphs, false);
  std::vector<table> t = {{"head", head_table(p.units_per_em, 0)},
                          {"hhea", hhea_table(1900, -500, 67, m)},
                          {"maxp", maxp_table(n)},
                          {"hmtx", hmtx_table(adv)},
                          {"loca", loca},
                          {"glyf", glyf},
                          {"cmap", cmap_table({{3, 1, cmap_format4(p.cmap)}})}};
  // Extra tables go after the standard ones and replace none: a repeated tag appears twice in the
  // directory.
  t.insert(t.end(), p.extra.begin(), p.extra.end());
  return sfnt(t);
}

}  // namespace ttf_test
