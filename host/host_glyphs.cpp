// Host calls 1801 and 1802; see host_glyphs.h. A glyph is scaled by box filtering its grid: each
// output pixel gets the area of the set grid cells that overlap it, so any size reads cleanly.
// When the scaled bitmap would not fit the program's buffer it is drawn smaller (the advance
// stays that of the size asked), which keeps the answer inside the capacity the program gave.
#include "host/host_glyphs.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/host_calls.h"
#include "host/gate.h"
#include "host/services.h"

namespace host {
namespace {

constexpr uint64_t HEADER_BYTES = base::GLYPH_RECORD_HEADER_BYTES;
constexpr uint64_t MAX_SIDE = 256;
constexpr uint64_t MAX_SIZE = 4096;  // a bound on work; no screen shows larger text
constexpr uint32_t FIRST_GLYPH = 0x20;
constexpr uint32_t LAST_GLYPH = 0x7E;
constexpr double SHRINK = 0.9;

struct glyph_rows {
  const char* rows;
};

const glyph_rows GLYPHS[] = {
    {"..................................."},  // U+0020  
    {"..#....#....#....#....#.........#.."},  // U+0021 !
    {".#.#..#.#.........................."},  // U+0022 "
    {".#.#..#.#.#####.#.#.#####.#.#..#.#."},  // U+0023 #
    {"..#...#####.#...###...#.#####...#.."},  // U+0024 $
    {"##...##..#...#...#...#...#..##...##"},  // U+0025 %
    {".##..#..#.#.#...#...#.#.##..#..##.#"},  // U+0026 &
    {"..#....#..........................."},  // U+0027 '
    {"...#...#...#....#....#.....#.....#."},  // U+0028 (
    {".#.....#.....#....#....#...#...#..."},  // U+0029 )
    {".......#..#.#.#.###.#.#.#..#......."},  // U+002A *
    {".......#....#..#####..#....#......."},  // U+002B +
    {"...........................##...##...#...#..."},  // U+002C ,
    {"...............#####..............."},  // U+002D -
    {"...........................##...##."},  // U+002E .
    {".........#...#...#...#...#........."},  // U+002F /
    {".###.#...##..###.#.###..##...#.###."},  // U+0030 0
    {"..#...##....#....#....#....#...###."},  // U+0031 1
    {".###.#...#....#...#...#...#...#####"},  // U+0032 2
    {"#####...#...#.....#.....##...#.###."},  // U+0033 3
    {"...#...##..#.#.#..#.#####...#....#."},  // U+0034 4
    {"######....####.....#....##...#.###."},  // U+0035 5
    {"..##..#...#....####.#...##...#.###."},  // U+0036 6
    {"#####....#...#...#...#....#....#..."},  // U+0037 7
    {".###.#...##...#.###.#...##...#.###."},  // U+0038 8
    {".###.#...##...#.####....#...#..##.."},  // U+0039 9
    {"......##...##........##...##......."},  // U+003A :
    {"...........##...##........##...##...#........"},  // U+003B ;
    {"...#...#...#...#.....#.....#.....#."},  // U+003C <
    {"..........#####.....#####.........."},  // U+003D =
    {".#.....#.....#.....#...#...#...#..."},  // U+003E >
    {".###.#...#....#...#...#.........#.."},  // U+003F ?
    {".###.#...#....#.##.##.#.##.#.#.###."},  // U+0040 @
    {".###.#...##...#######...##...##...#"},  // U+0041 A
    {"####.#...##...#####.#...##...#####."},  // U+0042 B
    {".###.#...##....#....#....#...#.###."},  // U+0043 C
    {"###..#..#.#...##...##...##..#.###.."},  // U+0044 D
    {"######....#....####.#....#....#####"},  // U+0045 E
    {"######....#....####.#....#....#...."},  // U+0046 F
    {".###.#...##....#.####...##...#.####"},  // U+0047 G
    {"#...##...##...#######...##...##...#"},  // U+0048 H
    {".###...#....#....#....#....#...###."},  // U+0049 I
    {"..###...#....#....#....#.#..#..##.."},  // U+004A J
    {"#...##..#.#.#..##...#.#..#..#.#...#"},  // U+004B K
    {"#....#....#....#....#....#....#####"},  // U+004C L
    {"#...###.###.#.##.#.##...##...##...#"},  // U+004D M
    {"#...##...###..##.#.##..###...##...#"},  // U+004E N
    {".###.#...##...##...##...##...#.###."},  // U+004F O
    {"####.#...##...#####.#....#....#...."},  // U+0050 P
    {".###.#...##...##...##.#.##..#..##.#"},  // U+0051 Q
    {"####.#...##...#####.#.#..#..#.#...#"},  // U+0052 R
    {".#####....#.....###.....#....#####."},  // U+0053 S
    {"#####..#....#....#....#....#....#.."},  // U+0054 T
    {"#...##...##...##...##...##...#.###."},  // U+0055 U
    {"#...##...##...##...##...#.#.#...#.."},  // U+0056 V
    {"#...##...##...##.#.##.#.##.#.#.#.#."},  // U+0057 W
    {"#...##...#.#.#...#...#.#.#...##...#"},  // U+0058 X
    {"#...##...#.#.#...#....#....#....#.."},  // U+0059 Y
    {"#####....#...#...#...#...#....#####"},  // U+005A Z
    {".###..#....#....#....#....#....###."},  // U+005B [
    {".....#.....#.....#.....#.....#....."},  // U+005C backslash
    {".###....#....#....#....#....#..###."},  // U+005D ]
    {"..#...#.#.#...#...................."},  // U+005E ^
    {"...................................#####....."},  // U+005F _
    {".#.....#..........................."},  // U+0060 `
    {"...........###.....#.#####...#.####"},  // U+0061 a
    {"#....#....#.##.##..##...##...#####."},  // U+0062 b
    {"...........###.#....#....#...#.###."},  // U+0063 c
    {"....#....#.##.##..###...##...#.####"},  // U+0064 d
    {"...........###.#...#######.....###."},  // U+0065 e
    {"..##..#..#.#...###...#....#....#..."},  // U+0066 f
    {"...........#####...##...##...#.####....#.###."},  // U+0067 g
    {"#....#....#.##.##..##...##...##...#"},  // U+0068 h
    {"..#........##....#....#....#...###."},  // U+0069 i
    {"...#........##....#....#....#....#.#..#..##.."},  // U+006A j
    {"#....#....#..#.#.#..##...#.#..#..#."},  // U+006B k
    {".##....#....#....#....#....#...###."},  // U+006C l
    {"..........##.#.#.#.##.#.##...##...#"},  // U+006D m
    {"..........#.##.##..##...##...##...#"},  // U+006E n
    {"...........###.#...##...##...#.###."},  // U+006F o
    {"..........####.#...##...##...#####.#....#...."},  // U+0070 p
    {"...........#####...##...##...#.####....#....#"},  // U+0071 q
    {"..........#.##.##..##....#....#...."},  // U+0072 r
    {"...........#####.....###.....#####."},  // U+0073 s
    {".#....#...###...#....#....#..#..##."},  // U+0074 t
    {"..........#...##...##...##..##.##.#"},  // U+0075 u
    {"..........#...##...##...#.#.#...#.."},  // U+0076 v
    {"..........#...##...##.#.##.#.#.#.#."},  // U+0077 w
    {"..........#...#.#.#...#...#.#.#...#"},  // U+0078 x
    {"..........#...##...##...##...#.####....#.###."},  // U+0079 y
    {"..........#####...#...#...#...#####"},  // U+007A z
    {"...##..#....#...#.....#....#.....##"},  // U+007B {
    {"..#....#....#....#....#....#....#.."},  // U+007C |
    {"##.....#....#.....#...#....#..##..."},  // U+007D }
    {"...........#...#.#.#...#..........."},  // U+007E ~
};
static_assert(sizeof(GLYPHS) / sizeof(GLYPHS[0]) == LAST_GLYPH - FIRST_GLYPH + 1);

const char* const MISSING_BOX = "######...##...##...##...##...######";

double overlap(double a0, double a1, double b0, double b1) {
  const double lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
  return hi > lo ? hi - lo : 0;
}

void put_word(uint8_t* buffer, uint64_t i, int64_t v) {
  std::memcpy(buffer + i * 8, &v, 8);  // the host is little-endian, as the layout is
}

struct scaled_box {
  uint64_t width, height, top;
};

// Sides round up so that no set cell is cut; the tiny slack keeps exact multiples exact.
uint64_t cells_to_pixels(double cells) { return static_cast<uint64_t>(std::ceil(cells - 1e-9)); }

scaled_box box_at(double unit, uint64_t rows) {
  const uint64_t top = cells_to_pixels(HOST_GLYPH_CAP_ROWS * unit);
  const uint64_t below = cells_to_pixels(static_cast<double>(rows - HOST_GLYPH_CAP_ROWS) * unit);
  return {cells_to_pixels(HOST_GLYPH_COLUMNS * unit), top + below, top};
}

double cell_area(const char* rows, uint64_t row_count, double unit, double grid_top, uint64_t px,
                 uint64_t py) {
  double area = 0;
  for (uint64_t r = 0; r < row_count; r++) {
    const double oy = overlap(static_cast<double>(py), py + 1.0, grid_top + r * unit, grid_top + (r + 1) * unit);
    if (oy == 0) continue;
    for (uint64_t c = 0; c < HOST_GLYPH_COLUMNS; c++) {
      if (rows[r * HOST_GLYPH_COLUMNS + c] == '#') {
        area += oy * overlap(static_cast<double>(px), px + 1.0, c * unit, (c + 1) * unit);
      }
    }
  }
  return area > 1 ? 1 : area;
}

int64_t render(uint64_t size, uint64_t code_point, uint8_t* buffer, uint64_t capacity) {
  const char* rows = host_glyph_rows(code_point);
  const uint64_t row_count = std::strlen(rows) / HOST_GLYPH_COLUMNS;
  const double asked = static_cast<double>(size) / HOST_GLYPH_EM;
  double unit = asked;
  scaled_box box = box_at(unit, row_count);
  while (box.width > MAX_SIDE || box.height > MAX_SIDE ||
         HEADER_BYTES + box.width * box.height > capacity) {
    unit *= SHRINK;
    box = box_at(unit, row_count);
  }
  if (std::strchr(rows, '#') == nullptr) box = {0, 0, 0};
  // The grid's top row starts this far below the bitmap's top row.
  const double grid_top = static_cast<double>(box.top) - HOST_GLYPH_CAP_ROWS * unit;
  uint8_t* out = buffer + HEADER_BYTES;
  for (uint64_t py = 0; py < box.height; py++) {
    for (uint64_t px = 0; px < box.width; px++) {
      out[py * box.width + px] =
          static_cast<uint8_t>(cell_area(rows, row_count, unit, grid_top, px, py) * 255 + 0.5);
    }
  }
  put_word(buffer, 0, static_cast<int64_t>(box.width));
  put_word(buffer, 1, static_cast<int64_t>(box.height));
  put_word(buffer, 2, 0);
  put_word(buffer, 3, static_cast<int64_t>(box.top));
  put_word(buffer, 4, std::llround(HOST_GLYPH_ADVANCE * asked * 64));
  put_word(buffer, 5, static_cast<int64_t>(box.width * box.height));
  return static_cast<int64_t>(HEADER_BYTES + box.width * box.height);
}

// 1801: family, size, code point, buffer, capacity. The family is ignored: the host has one font.
int64_t render_call(const call_args& c) {
  const uint64_t size = c.a[1], code_point = c.a[2], capacity = c.a[4];
  uint8_t* buffer = reinterpret_cast<uint8_t*>(c.a[3]);
  if (buffer == nullptr) return -EFAULT;
  if (size == 0 || size > MAX_SIZE || capacity < HEADER_BYTES) return -EINVAL;
  return render(size, code_point, buffer, capacity);
}

// 1802 is never an error: pairs the host does not know kern by 0, and it knows none.
int64_t kerning_call(const call_args&) { return 0; }

}  // namespace

const char* host_glyph_rows(uint64_t code_point) {
  if (code_point < FIRST_GLYPH || code_point > LAST_GLYPH) return MISSING_BOX;
  return GLYPHS[code_point - FIRST_GLYPH].rows;
}

void install_glyph_service() {
  register_call(base::CALL_GLYPH_RENDER, render_call);
  register_call(base::CALL_GLYPH_KERNING, kerning_call);
}

}  // namespace host
