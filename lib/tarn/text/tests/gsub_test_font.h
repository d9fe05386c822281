// Builds GSUB and GDEF tables for the substitution and shaping tests: a script list with default
// language systems only, features, lookups, and the single and ligature subtables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ttf_test_font.h"

namespace ttf_test {

// Assembles font tables as bytes from small descriptions, so that a test controls each script,
// feature, lookup and subtable. Subtables are built first and handed over finished inside a
// lookup, and gsub_table then joins the three lists behind one header. Offsets are written before
// the data they point to, so each running offset must grow by exactly the bytes appended later, in
// the same order. Indices and counts are not validated, which lets a test name a feature that does
// not exist.
struct gsub_script {
  std::string tag;
  bool has_default = true;
  uint32_t required = 0xFFFF;
  std::vector<uint32_t> features;  // indices into the feature list
};

struct gsub_lookup {
  uint32_t type;
  uint32_t flag;
  std::vector<bytes> subtables;
};

// GSUB 1.0: script list (default LangSys only), feature list, lookup list.
inline bytes gsub_table(const std::vector<gsub_script>& scripts, const std::vector<feature>& features,
                 const std::vector<gsub_lookup>& lookups) {
  writer sl;
  sl.u16(static_cast<uint32_t>(scripts.size()));
  size_t at = 2 + 6 * scripts.size();
  for (const gsub_script& s : scripts) {
    sl.tag(s.tag.c_str()).u16(static_cast<uint32_t>(at));
    // Must equal what the next loop writes for this script: 4 bytes of Script, 6 of LangSys header
    // and 2 per feature. With two scripts, the first having three features, the offsets are 14 and
    // 30.
    at += 4 + 6 + 2 * s.features.size();
  }
  for (const gsub_script& s : scripts) {
    // Offset 0 means no default LangSys. Its bytes are still written, so the offsets of later
    // scripts hold either way.
    sl.u16(s.has_default ? 4 : 0).u16(0);  // Script: default LangSys right after, no others
    sl.u16(0).u16(s.required).u16(static_cast<uint32_t>(s.features.size()));
    for (uint32_t f : s.features) sl.u16(f);
  }
  writer fl;
  fl.u16(static_cast<uint32_t>(features.size()));
  at = 2 + 6 * features.size();
  for (const feature& f : features) {
    fl.tag(f.tag.c_str()).u16(static_cast<uint32_t>(at));
    at += 4 + 2 * f.lookups.size();
  }
  for (const feature& f : features) {
    fl.u16(0).u16(static_cast<uint32_t>(f.lookups.size()));
    for (uint32_t i : f.lookups) fl.u16(i);
  }
  writer ll;
  ll.u16(static_cast<uint32_t>(lookups.size()));
  std::vector<bytes> bodies;
  at = 2 + 2 * lookups.size();
  for (const gsub_lookup& l : lookups) {
    writer lw;
    const size_t n = l.subtables.size();
    lw.u16(l.type).u16(l.flag).u16(static_cast<uint32_t>(n));
    // Subtable offsets count from the start of their own lookup, so they stay right wherever the
    // lookup lands.
    size_t sat = 6 + 2 * n;
    for (const bytes& s : l.subtables) {
      lw.u16(static_cast<uint32_t>(sat));
      sat += s.size();
    }
    for (const bytes& s : l.subtables) lw.add(s);
    ll.u16(static_cast<uint32_t>(at));
    at += lw.size();
    bodies.push_back(lw.b);
  }
  for (const bytes& b : bodies) ll.add(b);
  writer w;
  // The header takes 10 bytes: a 4-byte version and three 2-byte offsets.
  const size_t sl_at = 10, fl_at = sl_at + sl.size(), ll_at = fl_at + fl.size();
  w.u16(1).u16(0).u16(static_cast<uint32_t>(sl_at)).u16(static_cast<uint32_t>(fl_at)).u16(static_cast<uint32_t>(ll_at));
  w.add(sl.b).add(fl.b).add(ll.b);
  return w.b;
}

inline bytes gdef_table(const bytes& class_def) {
  writer w;
  // The class definition follows the 12-byte header directly; the three zero offsets mark the
  // other tables as absent.
  w.u32(0x00010000).u16(12).u16(0).u16(0).u16(0).add(class_def);
  return w.b;
}

inline bytes single1(const bytes& coverage, uint32_t delta) {
  writer w;
  w.u16(1).u16(6).u16(delta).add(coverage);
  return w.b;
}

inline bytes single2(const bytes& coverage, const std::vector<uint32_t>& substitutes) {
  writer w;
  // The count comes from the substitutes alone, so coverage may hold more glyphs than there are
  // substitutes.
  w.u16(2).u16(static_cast<uint32_t>(6 + 2 * substitutes.size())).u16(static_cast<uint32_t>(substitutes.size()));
  for (uint32_t g : substitutes) w.u16(g);
  w.add(coverage);
  return w.b;
}

struct ligature {
  uint32_t glyph;
  std::vector<uint32_t> rest;  // components after the first
  // Any value from 0 up is written as it is, while rest is still emitted in full, so a test can
  // make the count disagree with the data.
  int32_t component_count = -1;  // -1: 1 + rest.size()
};

// LigatureSubst format 1; sets[k] belongs to the k-th covered glyph.
inline bytes ligature_subst(const bytes& coverage, const std::vector<std::vector<ligature>>& sets) {
  writer head, body;
  const size_t head_size = 6 + 2 * sets.size();
  head.u16(1).u16(static_cast<uint32_t>(head_size)).u16(static_cast<uint32_t>(sets.size()));
  // Sets come after the coverage. With one set and 6 bytes of coverage, the first set is at 8 + 6
  // = 14.
  size_t at = head_size + coverage.size();
  for (const auto& set : sets) {
    head.u16(static_cast<uint32_t>(at + body.size()));
    writer sw;
    sw.u16(static_cast<uint32_t>(set.size()));
    size_t lat = 2 + 2 * set.size();
    for (const ligature& l : set) {
      sw.u16(static_cast<uint32_t>(lat));
      // Ligature offsets count from the start of the set: two ligatures, the first with two
      // further components, are at 6 and 14.
      lat += 4 + 2 * l.rest.size();
    }
    for (const ligature& l : set) {
      sw.u16(l.glyph).u16(l.component_count < 0 ? static_cast<uint32_t>(1 + l.rest.size())
                                                 : static_cast<uint32_t>(l.component_count));
      for (uint32_t g : l.rest) sw.u16(g);
    }
    body.add(sw.b);
  }
  head.add(coverage).add(body.b);
  return head.b;
}

}  // namespace ttf_test
