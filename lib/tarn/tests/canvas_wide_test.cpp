// The canvas's builds for processors with 32-byte vectors against its plain builds and against
// the pixel rule written out here: every pixel byte, coverages at and around every threshold of
// the rule (0, negative zero, full, just below full, 1, above 1, infinity, NaN), every blend
// mode, rows through the row step, the span step and whole composites with clipped edges.
// Where the processor lacks the wide vectors both builds are the plain one and the comparisons
// between them hold trivially; the comparisons with the written-out rule still test it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/cpu.h"
#include "host/gate.h"
#include "tarn/canvas.h"

namespace tarn {
namespace {

uint32_t px_of(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}
uint32_t byte_of(uint32_t w, int i) { return (w >> (8 * i)) & 0xFF; }

uint8_t to_byte(double v) {
  const double t = v * 255.0 + 0.5;
  if (!(t >= 0.0)) return 0;
  if (!(t < 255.0)) return 255;
  return static_cast<uint8_t>(t);
}

// The pixel rule, step by step, with its fractions worked out by division.
uint32_t rule(uint32_t d, uint32_t colour, double c, uint32_t mode) {
  if (!(c > 0.0)) return d;
  if (c > 1.0) c = 1.0;
  const uint32_t a = colour >> 24;
  const uint32_t s[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
  if (c >= CANVAS_FULL_COVERAGE && mode == BLEND_NORMAL) {
    if (a == 255) return px_of(s[0], s[1], s[2], 255);
    if (a == 0) return d;
    auto over = [&](uint32_t sv, uint32_t dv) { return ((sv * a + dv * (255 - a)) * 2 + 255) / 510; };
    return px_of(over(s[0], byte_of(d, 0)), over(s[1], byte_of(d, 1)), over(s[2], byte_of(d, 2)),
                 over(255, byte_of(d, 3)));
  }
  const double alpha = static_cast<double>(a) / 255.0 * c;
  if (!(alpha > 0.0)) return d;
  const double da = static_cast<double>(byte_of(d, 3)) / 255.0;
  uint8_t out[3];
  for (int i = 0; i < 3; ++i) {
    const double dv = static_cast<double>(byte_of(d, i)) / 255.0;
    double sv = static_cast<double>(s[i]) / 255.0;
    if (mode != BLEND_NORMAL && da > 0.0) sv = (1.0 - da) * sv + da * canvas_blend_mode(mode, sv, dv / da);
    out[i] = to_byte(sv * alpha + dv * (1.0 - alpha));
  }
  return px_of(out[0], out[1], out[2], to_byte(alpha + da * (1.0 - alpha)));
}

// Runs the body with the wide builds allowed, then with the plain builds only.
struct both_builds {
  template <typename body>
  static void run(body b) {
    canvas_use_wide_vectors(true);
    b(true);
    canvas_use_wide_vectors(false);
    b(false);
    canvas_use_wide_vectors(true);
  }
};

const double INF = std::numeric_limits<double>::infinity();
const double NAN_COVERAGE = std::numeric_limits<double>::quiet_NaN();

// Coverages at and around the rule's thresholds, and random ones.
std::vector<double> coverages(std::mt19937& rng, int random_count) {
  std::vector<double> v = {0.0,
                           -0.0,
                           -0.5,
                           std::numeric_limits<double>::denorm_min(),
                           1e-300,
                           1e-9,
                           1.0 / 255.0,
                           0.5,
                           0.999998,
                           std::nextafter(CANVAS_FULL_COVERAGE, 0.0),
                           CANVAS_FULL_COVERAGE,
                           0.9999995,
                           std::nextafter(1.0, 0.0),
                           1.0,
                           std::nextafter(1.0, 2.0),
                           1.5,
                           INF,
                           -INF,
                           NAN_COVERAGE};
  for (int i = 0; i < random_count; ++i) v.push_back(double(rng() % 1000001) / 1000000.0);
  return v;
}

struct canvas_wide : ::testing::Test {
  canvas c;
  void SetUp() override {
    host::install();
    canvas_clear(c);
  }
  void TearDown() override {
    canvas_use_wide_vectors(true);
    if (canvas_ok(c)) canvas_free(c);
  }
};

// Every byte value in every channel of the pixel (each channel walks the bytes in its own
// order), colours of every kind of alpha, every coverage above, every mode: both builds of the
// pixel rule and the batch call give the rule's bytes.
TEST_F(canvas_wide, PixelRuleOverEveryByteAndThreshold) {
  std::mt19937 rng(20261227);
  const std::vector<double> covs = coverages(rng, 12);
  std::vector<uint32_t> colours = {0xFF000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0x01FF00FFu, 0xFE123456u,
                                   0x80FFFFFFu, 0x7F000000u};
  for (int i = 0; i < 25; ++i) colours.push_back(rng());
  for (int i = 0; i < 8; ++i) colours.push_back(rng() | 0xFF000000u);
  uint64_t mismatches = 0, checked = 0;
  for (uint32_t mode = 0; mode <= 8; ++mode) {
    c.blend_mode = mode;
    for (uint32_t colour : colours)
      for (double cov : covs) {
        uint32_t want[256], wide[256], plain[256], batch[256];
        const std::vector<double> batch_cov(256, cov);
        const std::vector<uint32_t> batch_colour(256, colour);
        for (uint32_t d = 0; d < 256; ++d) {
          const uint32_t px = px_of(d, 255 - d, (d * 37 + 11) & 0xFF, (d * 101 + 7) & 0xFF);
          want[d] = rule(px, colour, cov, mode);
          wide[d] = plain[d] = batch[d] = px;
        }
        canvas_use_wide_vectors(true);
        for (uint32_t d = 0; d < 256; ++d) canvas_blend_word(c, &wide[d], colour, cov);
        canvas_blend_words(c, batch, batch_colour.data(), batch_cov.data(), 256);
        canvas_use_wide_vectors(false);
        for (uint32_t d = 0; d < 256; ++d) canvas_blend_word(c, &plain[d], colour, cov);
        canvas_use_wide_vectors(true);
        for (uint32_t d = 0; d < 256; ++d) {
          const bool bad = wide[d] != want[d] || plain[d] != want[d] || batch[d] != want[d];
          if (bad && mismatches < 5)
            ADD_FAILURE() << "mode " << mode << " colour " << std::hex << colour << " pixel byte "
                          << std::dec << d << " coverage " << cov << ": want " << std::hex
                          << want[d] << " wide " << wide[d] << " plain " << plain[d] << " batch "
                          << batch[d];
          mismatches += bad;
          ++checked;
        }
      }
  }
  EXPECT_EQ(mismatches, 0u) << "of " << checked;
}

// Random pixels and colours at random coverages, each word of a batch with its own colour and
// coverage, against the rule.
TEST_F(canvas_wide, BatchesOfMixedColoursAndCoverages) {
  std::mt19937 rng(404);
  const std::vector<double> specials = coverages(rng, 0);
  for (int round = 0; round < 400; ++round) {
    c.blend_mode = round % 5 == 4 ? rng() % 8 : 0;
    const uint64_t n = 1 + rng() % 80;
    std::vector<uint32_t> px(n), colours(n);
    std::vector<double> covs(n);
    for (uint64_t i = 0; i < n; ++i) {
      px[i] = rng();
      colours[i] = rng() % 3 == 0 ? rng() | 0xFF000000u : rng();
      covs[i] = rng() % 4 == 0 ? specials[rng() % specials.size()] : double(rng() % 256) / 255.0;
    }
    both_builds::run([&](bool wide) {
      std::vector<uint32_t> got = px;
      canvas_blend_words(c, got.data(), colours.data(), covs.data(), n);
      for (uint64_t i = 0; i < n; ++i)
        ASSERT_EQ(got[i], rule(px[i], colours[i], covs[i], c.blend_mode))
            << (wide ? "wide" : "plain") << " round " << round << " word " << i;
    });
  }
}

// A row of cells for the row steps: runs of full cells (exactly 1 or a little short of it),
// runs of one partial value, empty cells and the special values, over a backdrop with runs of
// equal pixels so that the memos hit.
void random_row(std::mt19937& rng, std::vector<double>& cells, std::vector<uint32_t>& pixels,
                const std::vector<double>& specials) {
  const uint64_t n = cells.size();
  for (uint64_t x = 0; x < n;) {
    const uint64_t len = 1 + rng() % 24;
    const uint32_t kind = rng() % 5;  // 4: each cell its own random value
    const double v = kind == 0   ? (rng() % 2 ? 1.0 : 1.0 - 1e-12)
                     : kind == 1 ? double(1 + rng() % 999) / 1000.0
                     : kind == 2 ? 0.0
                                 : specials[rng() % specials.size()];
    for (uint64_t k = 0; k < len && x < n; ++k, ++x)
      cells[x] = kind == 4 ? double(rng() % 1001) / 1000.0 : v;
  }
  uint32_t ground = rng();
  for (uint64_t x = 0; x < n; ++x) {
    if (rng() % 12 == 0) ground = rng() % 2 ? rng() : rng() | 0xFF000000u;
    pixels[x] = ground;
  }
}

// The row step and the span step of both builds against the rule on every cell.
TEST_F(canvas_wide, RowAndSpanStepsMatchTheRule) {
  std::mt19937 rng(77);
  const std::vector<double> specials = coverages(rng, 0);
  for (int round = 0; round < 1500; ++round) {
    const uint64_t n = 1 + rng() % 140;
    std::vector<double> cells(n);
    std::vector<uint32_t> before(n);
    random_row(rng, cells, before, specials);
    const uint32_t kind = rng() % 4;
    const uint32_t colour = kind == 0 ? rng() | 0xFF000000u : kind == 1 ? rng() & 0x00FFFFFFu : rng();
    c.blend_mode = round % 7 == 6 ? 1 + rng() % 7 : 0;
    const bool opaque = (colour >> 24) == 255 && c.blend_mode == BLEND_NORMAL;
    std::vector<uint32_t> want = before;
    for (uint64_t i = 0; i < n; ++i)
      if (cells[i] > 0.0) want[i] = rule(before[i], colour, cells[i], c.blend_mode);
    both_builds::run([&](bool wide) {
      std::vector<uint32_t> row = before;
      canvas_blend_row(c, row.data(), cells.data(), n, colour, opaque);
      for (uint64_t i = 0; i < n; ++i)
        ASSERT_EQ(row[i], want[i]) << (wide ? "wide" : "plain") << " row step, round " << round
                                   << " cell " << i << " = " << cells[i];
      canvas_spans spans;
      canvas_row_spans(spans, cells.data(), n, opaque);
      if (spans.count > CANVAS_MAX_SPANS) return;
      row = before;
      canvas_blend_spans(c, row.data(), spans, colour, opaque);
      for (uint64_t i = 0; i < n; ++i)
        ASSERT_EQ(row[i], want[i]) << (wide ? "wide" : "plain") << " span step, round " << round
                                   << " cell " << i << " = " << cells[i];
    });
  }
}

// Whole composites, banded and not, clipped to fractional edges or not, in both builds: the
// same pixels.
TEST_F(canvas_wide, CompositesAreTheSameInBothBuilds) {
  std::mt19937 rng(31337);
  constexpr uint64_t W = 70, H = 50;
  ASSERT_TRUE(canvas_init(c, W, H));
  std::vector<double> cells(cov_buffer_bytes(W, H) / 8);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint32_t> before(W * H);
    uint32_t ground = rng();
    for (auto& p : before) {
      if (rng() % 40 == 0) ground = rng();
      p = ground;
    }
    const uint32_t kind = rng() % 3;
    const uint32_t colour = kind == 0 ? rng() | 0xFF000000u : rng();
    c.blend_mode = round % 9 == 8 ? 1 + rng() % 7 : 0;
    const bool clip = rng() % 2 == 0, band = rng() % 2 == 0, around = rng() % 2 == 0;
    const int64_t ox = int64_t(rng() % 30) - 10, oy = int64_t(rng() % 20) - 8;
    ASSERT_TRUE(cov_reset(r, 64, 48, double(ox), double(oy)));
    const double top = oy + 1.3 + double(rng() % 5), bottom = oy + 46.6 - double(rng() % 5);
    const double l = ox + 1.2 + double(rng() % 9) / 4, rr = ox + 60.7 - double(rng() % 9) / 4;
    const double slant = band ? 0.0 : double(rng() % 9);
    cov_line(r, l + slant, top, rr, top);
    cov_line(r, rr, top, rr - slant, bottom);
    cov_line(r, rr - slant, bottom, l, bottom);
    cov_line(r, l, bottom, l + slant, top);
    if (band)
      cov_finish_rows(r, 4, 44);
    else
      cov_finish(r);
    std::vector<uint32_t> got[2];
    both_builds::run([&](bool wide) {
      std::memcpy(c.pixels, before.data(), before.size() * 4);
      if (clip) {
        ASSERT_TRUE(canvas_clip_push(c, 5.5, 3.25, 61.75, 44.5));
      }
      if (around)
        canvas_draw_coverage_around(c, r, ox, oy, colour, 20, 15, 40, 30);
      else
        canvas_draw_coverage(c, r, ox, oy, colour);
      if (clip) canvas_clip_pop(c);
      got[wide].assign(c.pixels, c.pixels + W * H);
    });
    for (uint64_t i = 0; i < W * H; ++i)
      ASSERT_EQ(got[1][i], got[0][i]) << "round " << round << " pixel " << i;
  }
}

}  // namespace
}  // namespace tarn
