// Blob groups: up to EFFECT_BLOB_SHAPES rounded boxes drawn as one merged shape. Where two boxes
// come within the smoothing distance they melt together with a smooth fillet instead of meeting
// at a hard corner. The group is one signed-distance function (each box's distance merged by a
// smooth minimum of one of four kinds), drawn anti-aliased from that distance; colours of
// different boxes blend near their joins.
//
// The drawing works on tiles of 16 x 16 pixels: a tile whose centre distance shows it wholly
// outside is skipped, one wholly inside is filled whole, and a mixed one is split into quarters
// down to 4 x 4 before any pixel is evaluated. The counters of the record tell how the work of
// the last drawing split up.
#pragma once

#include <cstdint>

#include "tarn/painter.h"

namespace tarn {

constexpr uint64_t EFFECT_BLOB_SHAPES = 16;
constexpr uint64_t EFFECT_BLOB_TILE = 16;      // side of the tiles a drawing starts from
constexpr uint64_t EFFECT_BLOB_MIN_TILE = 4;   // tiles this small are evaluated per pixel
constexpr uint32_t EFFECT_BLOB_DEFAULT_COLOUR = 0xFF000000u;

// Merge kinds.
enum effect_blob_mode : int32_t {
  BLOB_QUADRATIC = 0,
  BLOB_CUBIC = 1,
  BLOB_METABALL = 2,
  BLOB_NORMAL_WEIGHTED = 3,  // the default; any other value merges as BLOB_QUADRATIC
};

// A value record owned by the caller; the field order is the record's layout.
struct effect_blob {
  uint64_t count;
  double centre_x[EFFECT_BLOB_SHAPES];
  double centre_y[EFFECT_BLOB_SHAPES];
  double half_w[EFFECT_BLOB_SHAPES];
  double half_h[EFFECT_BLOB_SHAPES];
  double radius[EFFECT_BLOB_SHAPES];
  uint32_t colour[EFFECT_BLOB_SHAPES];
  double smoothing;
  int32_t mode;
  uint64_t solid_tiles;
  uint64_t pixel_tiles;
  uint64_t skipped_tiles;
  uint64_t evaluations;  // merged-distance evaluations
};

effect_blob& effect_blob_init(effect_blob& b, double k);
inline uint64_t effect_blob_count(const effect_blob& b) { return b.count; }
// False when the group is full or w or h is not above 0.
bool effect_blob_add(effect_blob& b, double x, double y, double w, double h, double radius);
void effect_blob_set_colour(effect_blob& b, uint64_t i, uint32_t colour);

void effect_blob_draw(painter& p, effect_blob& b, uint32_t colour);
void effect_blob_draw_colours(painter& p, effect_blob& b);
void effect_blob_render(painter& p, effect_blob& b, uint32_t colour, bool subdivide,
                        bool use_colours);

double effect_blob_distance(const effect_blob& b, uint64_t i, double px, double py);
double effect_blob_reach(const effect_blob& b);
double effect_blob_union(effect_blob& b, double px, double py);
uint32_t effect_blob_colour_at(const effect_blob& b, double px, double py);
// The nearest shape when no other shape can reach any point within margin of (px, py), else -1.
int64_t effect_blob_sole_shape(const effect_blob& b, double px, double py, double margin);
void effect_blob_tile(canvas& c, effect_blob& b, uint32_t colour, uint64_t x0, uint64_t y0,
                      uint64_t x1, uint64_t y1, double factor, bool subdivide, bool use_colours);

}  // namespace tarn
