// Arabic shaping through the font's GSUB lookups on the DejaVu Sans fonts, against HarfBuzz as
// the oracle: glyph ids of unmarked words (initial, medial and final forms and the lam-alef
// ligatures) must be identical. Words on which the font's ccmp feature changes anything are left
// out (ccmp is a contextual lookup this shaper does not apply); that is checked by asking
// HarfBuzz with and without ccmp. A difference is reported with the plan lookups that touched
// the word.
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/text/arabic.h"
#include "tarn/text/gsub.h"
#include "tarn/text/ttf_font.h"

namespace {

using namespace tarn;


const ucd_block* shared_block() {
  static const ucd_block* block = [] {
    host::install();
    return ucd_load();
  }();
  return block;
}

std::vector<uint8_t> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Common words, and words picked to put many letters in every position and lam before each
// alef, in mid-word as well as at the start.
const char* const WORDS[] = {
    "السلام", "عليكم", "مرحبا", "كتاب", "مكتبة", "مدرسة", "جامعة", "قلم", "بيت", "شمس", "قمر",
    "لا", "لأن", "إلى", "الله", "كلام", "سلام", "فلسطين", "العربية", "محمد", "أحمد", "يوم", "ليلة",
    "صباح", "مساء", "شكرا", "نعم", "ماء", "خبز", "طعام", "سيارة", "طائرة", "حديقة", "ظهر", "غرفة",
    "ضوء", "ذهب", "ثلج", "زهرة", "عين", "فيل", "هاتف", "وطن", "تفاح", "بلاد", "علامة", "إسلام",
    "آلة", "سلالم", "ملائكة", "بطاقة", "مفتاح", "صديق", "كلمة", "لغة", "جمل", "نخلة", "سحاب",
    "بحر", "نهر", "جبل", "قهوة", "شاي", "لبن", "حليب", "عسل", "تمر", "مطبخ", "مستشفى", "طبيب",
};

std::vector<uint32_t> decode(const char* s) {
  std::vector<uint32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t cp = *p;
    int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    if (extra) cp &= 0x3F >> extra;
    p++;
    for (int k = 0; k < extra; k++) cp = (cp << 6) | (*p++ & 0x3F);
    out.push_back(cp);
  }
  return out;
}

struct harfbuzz {
  hb_blob_t* blob;
  hb_face_t* face;
  hb_font_t* font;
  explicit harfbuzz(const std::vector<uint8_t>& data) {
    blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                          HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face = hb_face_create(blob, 0);
    font = hb_font_create(face);
  }
  ~harfbuzz() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  // Glyph ids in logical order (HarfBuzz gives right-to-left runs in visual order).
  std::vector<uint32_t> shape(const std::vector<uint32_t>& text, bool ccmp) {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
    hb_buffer_set_script(buf, HB_SCRIPT_ARABIC);
    hb_feature_t off{HB_TAG('c', 'c', 'm', 'p'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(font, buf, ccmp ? nullptr : &off, ccmp ? 0 : 1);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    std::vector<uint32_t> out;
    for (unsigned i = 0; i < n; i++) out.push_back(info[i].codepoint);
    std::reverse(out.begin(), out.end());
    hb_buffer_destroy(buf);
    return out;
  }
};

struct ours {
  ttf_font font{};
  shape_plan plan{};
  explicit ours(const std::vector<uint8_t>& data) {
    ttf_init(&font);
    EXPECT_TRUE(ttf_parse(&font, data.data(), data.size()));
    shape_plan_init(&plan);
    EXPECT_TRUE(shape_plan_build(&font, &plan));
  }
  // Visible glyphs in logical order; touched gets the plan entries that changed a glyph.
  std::vector<uint32_t> shape(const std::vector<uint32_t>& text, std::string* touched = nullptr) {
    const size_t n = text.size();
    std::vector<uint8_t> classes(n), levels(n, 1), consumed(n), forms(n);
    std::vector<uint32_t> glyphs(n), components(SHAPE_COMPONENT_SLOTS);
    for (size_t i = 0; i < n; i++) classes[i] = ucd_bidi_class(shared_block(), text[i]);
    uint64_t missing = 0;
    EXPECT_EQ(shape_run(shared_block(), &font, &plan, true, text.data(), classes.data(), levels.data(), n,
                        glyphs.data(), consumed.data(), forms.data(), components.data(), &missing),
              SHAPE_BY_PLAN);
    if (touched) *touched = lookups_touching(text, classes, forms);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < n; i++) {
      if (!consumed[i]) out.push_back(glyphs[i]);
    }
    return out;
  }
  // Replays the plan one entry at a time to name the lookups that changed the word.
  std::string lookups_touching(const std::vector<uint32_t>& text, const std::vector<uint8_t>& classes,
                               const std::vector<uint8_t>& forms) {
    std::string s;
    shape_plan full = plan;
    for (uint64_t i = 0; i < full.lookup_count; i++) {
      plan.lookup_count = 1;
      plan.lookup_index[0] = full.lookup_index[i];
      plan.feature_mask[0] = full.feature_mask[i];
      const size_t n = text.size();
      std::vector<uint8_t> levels(n, 1), consumed(n), f(n);
      std::vector<uint32_t> glyphs(n), plain(n), components(SHAPE_COMPONENT_SLOTS);
      for (size_t k = 0; k < n; k++) plain[k] = ttf_glyph_index(&font, text[k]);
      uint64_t missing = 0;
      shape_run(shared_block(), &font, &plan, true, text.data(), classes.data(), levels.data(), n,
                glyphs.data(), consumed.data(), f.data(), components.data(), &missing);
      if (glyphs != plain) {
        s += " lookup " + std::to_string(full.lookup_index[i]) + " (type " +
             std::to_string(shape_lookup_type(&font, &plan, 0)) + ", mask " +
             std::to_string(full.feature_mask[i]) + ")";
      }
    }
    (void)forms;
    plan = full;
    return s;
  }
};

std::string hex_list(const std::vector<uint32_t>& v) {
  std::string s;
  char buf[16];
  for (uint32_t x : v) {
    std::snprintf(buf, sizeof buf, " %X", x);
    s += buf;
  }
  return s;
}

class ShapeHarfbuzz : public testing::TestWithParam<const char*> {};

TEST_P(ShapeHarfbuzz, ArabicWords) {
  const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + GetParam();
  const std::vector<uint8_t> data = read_file(path.c_str());
  ASSERT_FALSE(data.empty()) << path;
  harfbuzz hb(data);
  ours me(data);
  for (uint64_t i = 0; i < shape_plan_count(&me.plan); i++) {
    std::printf("plan entry %llu: lookup %u, type %u, mask %u\n", static_cast<unsigned long long>(i),
                me.plan.lookup_index[i], shape_lookup_type(&me.font, &me.plan, i), shape_plan_mask(&me.plan, i));
  }

  std::vector<std::vector<uint32_t>> words;
  for (const char* w : WORDS) words.push_back(decode(w));
  // Random words over the basic letters, with lam-alef made common.
  std::mt19937 rng(1132);
  const uint32_t alefs[] = {0x0622, 0x0623, 0x0625, 0x0627};
  for (int w = 0; w < 20000; w++) {
    std::vector<uint32_t> text(2 + rng() % 7);
    for (auto& cp : text) cp = 0x0621 + rng() % (0x064A - 0x0621 + 1);
    for (auto& cp : text) {
      if (cp >= 0x063B && cp <= 0x0640) cp = 0x0644;  // no tatweel or the rare letters
    }
    if (rng() % 3 == 0) {
      size_t at = rng() % (text.size() - 1);
      text[at] = 0x0644;
      text[at + 1] = alefs[rng() % 4];
    }
    words.push_back(text);
  }

  uint64_t compared = 0, differing = 0, ccmp_words = 0, ligature_words = 0, substituted = 0;
  for (const auto& text : words) {
    std::vector<uint32_t> theirs = hb.shape(text, true);
    if (theirs != hb.shape(text, false)) {
      ccmp_words++;
      continue;
    }
    compared++;
    std::vector<uint32_t> mine = me.shape(text);
    if (mine.size() < text.size()) ligature_words++;
    std::vector<uint32_t> plain;
    for (uint32_t cp : text) plain.push_back(ttf_glyph_index(&me.font, cp));
    if (mine != plain) substituted++;
    if (mine != theirs) {
      std::string touched;
      me.shape(text, &touched);
      if (++differing <= 10) {
        ADD_FAILURE() << "text" << hex_list(text) << ": ours" << hex_list(mine) << ", HarfBuzz" << hex_list(theirs)
                      << "; changed by" << touched;
      }
    }
  }
  std::printf("%s against HarfBuzz: %llu words compared (%llu substituted, %llu with ligatures), "
              "%llu differing; %llu words changed by ccmp left out\n", GetParam(),
              static_cast<unsigned long long>(compared), static_cast<unsigned long long>(substituted),
              static_cast<unsigned long long>(ligature_words),
              static_cast<unsigned long long>(differing), static_cast<unsigned long long>(ccmp_words));
  EXPECT_GT(compared, 10000u);
  EXPECT_GT(ligature_words, 2000u);
  EXPECT_GT(substituted, compared * 9 / 10);
  EXPECT_EQ(differing, 0u);
}

// The DejaVu fonts with Arabic GSUB lookups (the oblique, extra-light and serif ones have none).
INSTANTIATE_TEST_SUITE_P(DejaVu, ShapeHarfbuzz,
                         testing::Values("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                         "DejaVuSansMono-Bold.ttf", "DejaVuSansCondensed.ttf",
                                         "DejaVuSansCondensed-Bold.ttf"),
                         [](const testing::TestParamInfo<const char*>& font) {
                           std::string name;
                           for (const char* p = font.param; *p && *p != '.'; p++) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

}  // namespace
