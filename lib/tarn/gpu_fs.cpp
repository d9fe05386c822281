// The main fragment shader: every kind of quad, chosen per instance by a_k.x. Several kinds
// reproduce a CPU routine to the byte and name it.
#include "tarn/gpu_shaders.h"

namespace tarn {

// Colours one target pixel of an instanced quad. The main function flips gl_FragCoord.y with
// u_size so that all shape arithmetic runs with y downward, then measures the overlap of the pixel
// with the clip box and branches on the kind in v_k.x. Shape kinds work out a coverage and pass it
// to blendf or over_int, which return premultiplied colour and discard when the alpha is zero.
// Kinds 9 to 15 instead read u_src as whole bytes through src_at and do integer arithmetic, each
// pass working on the result of an earlier one.
const char GPU_FS[] = R"glsl(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;

uniform vec2 u_size;
uniform vec2 u_srcsize;
uniform sampler2D u_atlas;
uniform sampler2D u_stream;
uniform sampler2D u_src;
uniform vec4 u_spot[8];
uniform int u_nspot;

flat in vec4 v_c0;
flat in vec4 v_c1;
flat in vec4 v_g;
flat in vec4 v_p;
flat in vec4 v_t;
flat in vec4 v_clip;
flat in vec4 v_k;

out vec4 o;

float ovl(float a0, float a1, float b0, float b1) {
  return max(0.0, min(a1, b1) - max(a0, b0));
}

// canvas.blend_px: the colour at coverage f, premultiplied, for the "over" blend of the target.
vec4 blendf(vec4 c, float f) {
  float a = c.a / 255.0 * min(f, 1.0);
  if (a <= 0.0) discard;
  return vec4(c.rgb / 255.0 * a, a);
}

// effect.over: the alpha rounded to a whole byte first.
vec4 over_int(vec4 c, float cov) {
  float a = floor(c.a * cov + 0.5);
  if (a <= 0.0) discard;
  if (a >= 255.0) return vec4(c.rgb / 255.0, 1.0);
  float k = a / 255.0;
  return vec4(c.rgb / 255.0 * k, k);
}

// The exact share of a unit pixel inside a straight edge at signed distance d whose unit normal
// has the sorted components a <= b.
float edge_cov(float d, float a, float b) {
  float t = -d;
  float lo = (a + b) * 0.5;
  if (t <= -lo) return 0.0;
  if (t >= lo) return 1.0;
  float k = (b - a) * 0.5;
  if (a < 0.000001) return 0.5 + t / b;
  if (t < -k) {
    float s = t + lo;
    return s * s / (2.0 * a * b);
  }
  if (t > k) {
    float s = lo - t;
    return 1.0 - s * s / (2.0 * a * b);
  }
  return 0.5 + t / b;
}

float rbox_cov(vec2 p, vec2 centre, vec2 hh, float r) {
  vec2 q = abs(p - centre) - hh;
  float v;
  if (q.x > 0.0 && q.y > 0.0) {
    float len = length(q);
    vec2 n = q / len;
    v = edge_cov(len - r, min(n.x, n.y), max(n.x, n.y));
  } else {
    v = 0.5 - (max(q.x, q.y) - r);
  }
  return clamp(v, 0.0, 1.0);
}

float rbox_q(vec2 p, vec2 centre, vec2 hh, float r) {
  vec2 q = abs(p - centre) - hh;
  vec2 m = max(q, vec2(0.0));
  float big = max(m.x, m.y);
  float small = min(m.x, m.y);
  float inside = min(max(q.x, q.y), 0.0);
  return big + 0.414 * small + inside - r;
}

ivec4 oct(vec4 v) { return ivec4(floor(v * 255.0 + 0.5)); }
vec4 unoct(ivec4 v) { return vec4(v) / 255.0; }

// Source images are addressed with rows counted from the top.
ivec4 src_at(int x, int y) {
  return oct(texelFetch(u_src, ivec2(x, int(u_srcsize.y) - 1 - y), 0));
}

ivec4 lerp4(ivec4 a, ivec4 b, int t) { return (a * (256 - t) + b * t + 128) >> 8; }

const int DITHER[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);

void main() {
  vec2 p = vec2(gl_FragCoord.x, u_size.y - gl_FragCoord.y);
  vec2 i = floor(p);
  ivec2 ii = ivec2(i);
  int kind = int(v_k.x + 0.5);
  float clipf = ovl(i.x, i.x + 1.0, v_clip.x, v_clip.z) * ovl(i.y, i.y + 1.0, v_clip.y, v_clip.w);
  float x = v_g.x, y = v_g.y, w = v_g.z, h = v_g.w;
  vec2 centre = i + 0.5;

  if (kind == 0) {
    // Solid rectangle, fractional edges; it clips by its own rectangle.
    float rx0 = max(v_g.x, v_clip.x), rx1 = min(v_g.z, v_clip.z);
    float ry0 = max(v_g.y, v_clip.y), ry1 = min(v_g.w, v_clip.w);
    float f = ovl(i.x, i.x + 1.0, rx0, rx1) * ovl(i.y, i.y + 1.0, ry0, ry1);
    if (f <= 0.0) discard;
    o = blendf(v_c0, f);
    return;
  }
  if (clipf <= 0.0) discard;

  if (kind == 1) {
    // Coverage from an atlas, by exact texel.
    ivec2 t = ivec2(v_t.xy) + ii - ivec2(v_t.zw);
    float cov = v_k.y > 0.5 ? texelFetch(u_stream, t, 0).r : texelFetch(u_atlas, t, 0).r;
    if (cov <= 0.0) discard;
    vec4 c = v_c0;
    if (v_k.z > 0.5) {
      float tt = clamp((i.y - v_p.x) / max(v_p.y - v_p.x, 0.0001), 0.0, 1.0);
      c = vec4(floor(v_c0.rgb + (v_c1.rgb - v_c0.rgb) * tt + 0.5), 255.0);
    }
    o = blendf(c, cov * clipf);
  } else if (kind == 2) {
    // Rounded rectangle with effect.over rounding.
    float r = v_p.x;
    ivec4 c0 = ivec4(v_c0 + 0.5);
    vec4 c = v_c0;
    if (v_c1 != v_c0) {
      ivec4 c1 = ivec4(v_c1 + 0.5);
      int k = clamp(int(floor(clamp((centre.y - y) / h, 0.0, 1.0) * 256.0 + 0.5)), 0, 256);
      c = vec4(c0 + (((c1 - c0) * k) >> 8));
    }
    bool corner_row = i.y < ceil(y + r) || i.y >= floor(y + h - r);
    bool corner_col = i.x < ceil(x + r) || i.x >= floor(x + w - r);
    float oy = ovl(i.y, i.y + 1.0, y, y + h);
    if (corner_row && corner_col) {
      o = over_int(c, rbox_cov(centre, vec2(x + w * 0.5, y + h * 0.5),
                               vec2(w * 0.5 - r, h * 0.5 - r), r));
    } else if (i.x >= ceil(x) && i.x < floor(x + w) && oy >= 1.0 && c.a >= 255.0) {
      o = vec4(c.rgb / 255.0, 1.0);
    } else {
      o = over_int(c, ovl(i.x, i.x + 1.0, x, x + w) * oy);
    }
  } else if (kind == 3) {
    // Box shadow: only outside the box, fading out at 1.5 blur beyond the lifted edge.
    float r = v_p.x, lift = v_p.y, blur = v_p.z;
    bool deep_row = centre.y > y + 1.0 && centre.y < y + h - 1.0;
    bool deep_col = i.x >= ceil(x + r + 1.0) && i.x < floor(x + w - r - 1.0);
    if (deep_row && deep_col) discard;
    vec2 bc = vec2(x + w * 0.5, y + h * 0.5), hh = vec2(w * 0.5 - r, h * 0.5 - r);
    if (rbox_q(centre, bc, hh, r) < -1.0) discard;
    float d = rbox_q(centre, bc + vec2(0.0, lift), hh, r);
    float t = (d + blur * 0.5) / (1.5 * blur);
    if (t >= 1.0) discard;
    t = max(t, 0.0);
    o = over_int(v_c0, 1.0 - t * t * (3.0 - 2.0 * t));
  } else if (kind == 4) {
    // Edge fade.
    int dir = int(v_p.x + 0.5);
    float u;
    if (dir == 0) u = (centre.y - y) / h;
    else if (dir == 1) u = (y + h - centre.y) / h;
    else if (dir == 2) u = (centre.x - x) / w;
    else u = (x + w - centre.x) / w;
    u = clamp(u, 0.0, 1.0);
    float a = floor(v_c0.a * (1.0 - u) * (1.0 - u) + 0.5);
    if (a <= 0.0) discard;
    o = over_int(vec4(v_c0.rgb, 255.0), a / 255.0);
  } else if (kind == 5) {
    // Plain premultiplied fill of the whole quad.
    float a = v_c0.a / 255.0;
    if (a <= 0.0) discard;
    o = vec4(v_c0.rgb / 255.0 * a, a);
  } else if (kind == 6) {
    // Opaque vertical gradient with light spots and an ordered dither.
    float t = clamp((centre.y - v_g.y) / max(v_g.w, 1.0), 0.0, 1.0);
    vec3 c = v_c0.rgb + (v_c1.rgb - v_c0.rgb) * t;
    for (int k = 0; k < 4; k++) {
      if (k >= u_nspot) break;
      vec4 s = u_spot[2 * k], s2 = u_spot[2 * k + 1];
      float d2 = (centre.x - s.x) * (centre.x - s.x) * s.z + (centre.y - s.y) * (centre.y - s.y) * s.w;
      if (d2 < 1.0) c += (s2.yzw - c) * (1.0 - d2) * (1.0 - d2) * s2.x;
    }
    int m = DITHER[(ii.y & 3) * 4 + (ii.x & 3)];
    float d = (float(m) + 0.5) / 16.0 - 0.5;
    o = vec4(clamp(floor(c + d + 0.5), 0.0, 255.0) / 255.0, 1.0);
  } else if (kind == 7) {
    // Texture copy of premultiplied RGBA at the instance's strength.
    ivec2 t = ivec2(v_t.xy) + ii - ivec2(v_t.zw);
    if (v_k.y > 0.5) t.y = int(u_srcsize.y) - 1 - t.y;
    vec4 c = texelFetch(u_src, t, 0) * (v_c0.a / 255.0);
    if (c.r <= 0.0 && c.g <= 0.0 && c.b <= 0.0 && c.a <= 0.0) discard;
    o = c;
  } else if (kind == 8) {
    // Rounded rectangle, filled or stroked, solid or with a linear gradient.
    float r = v_p.x, stroke = v_p.y;
    float rr = min(r, min(w, h) * 0.5);
    vec2 bc = vec2(x + w * 0.5, y + h * 0.5);
    float cov = rbox_cov(centre, bc, vec2(w * 0.5 - rr, h * 0.5 - rr), rr);
    float iw = w - 2.0 * stroke, ih = h - 2.0 * stroke;
    if (stroke > 0.0 && iw > 0.0 && ih > 0.0) {
      float ir = min(max(r - stroke, 0.0), min(iw, ih) * 0.5);
      cov = max(cov - rbox_cov(centre, bc, vec2(iw * 0.5 - ir, ih * 0.5 - ir), ir), 0.0);
    }
    if (cov <= 0.0) discard;
    vec4 c = v_c0;
    if (v_k.y > 0.5) {
      float dx = v_p.z, dy = v_p.w;
      float span = w * abs(dx) + h * abs(dy);
      if (!(span > 0.0)) span = 1.0;
      float ox = dx < 0.0 ? x + w : x;
      float oy = dy < 0.0 ? y + h : y;
      float tt = clamp(((centre.x - ox) * dx + (centre.y - oy) * dy) / span, 0.0, 1.0);
      c = clamp(floor(v_c0 + (v_c1 - v_c0) * tt + 0.5), 0.0, 255.0);
    }
    o = blendf(c, cov * clipf);
  } else if (kind == 9) {
    // frost_rect step 5: the small band stretched back.
    int f = int(v_p.x + 0.5), sw = int(v_p.y + 0.5), sh = int(v_p.z + 0.5);
    int xx = ii.x - int(v_g.x), yy = ii.y - int(v_g.y);
    int fx = max(((2 * xx + 1) * 128) / f - 128, 0);
    int fy = max(((2 * yy + 1) * 128) / f - 128, 0);
    int c0 = fx >> 8, wx = fx & 255;
    if (c0 >= sw - 1) { c0 = sw - 1; wx = 0; }
    int r0 = fy >> 8, wy = fy & 255;
    if (r0 >= sh - 1) { r0 = sh - 1; wy = 0; }
    int r1 = min(r0 + 1, sh - 1);
    ivec4 a0 = lerp4(src_at(c0, r0), src_at(c0, r1), wy);
    if (wx == 0) {
      o = unoct(a0);
    } else {
      ivec4 a1 = lerp4(src_at(c0 + 1, r0), src_at(c0 + 1, r1), wy);
      o = unoct(lerp4(a0, a1, wx));
    }
  } else if (kind == 10) {
    // frost_rect step 1: the mean of 2 x 2 samples per f x f block.
    int f = int(v_p.x + 0.5), iw = int(v_p.y + 0.5), ih = int(v_p.z + 0.5);
    int gx = int(v_g.x), gy = int(v_g.y);
    int off = f / 2 - f / 4;
    int ya = min(ii.y * f + off, ih - 1);
    int yb = f < 2 ? ya : min(ya + f / 2, ih - 1);
    int xa = min(ii.x * f + off, iw - 1);
    int xb = f < 2 ? xa : min(xa + f / 2, iw - 1);
    ivec4 s = src_at(gx + xa, gy + ya) + src_at(gx + xb, gy + ya) + src_at(gx + xa, gy + yb) +
              src_at(gx + xb, gy + yb);
    o = unoct((s + 2) >> 2);
  } else if (kind >= 11 && kind <= 14) {
    // Box passes: blur_buffer (11, 12) and box2 (13, 14), across for odd kinds, down for even.
    int r = min(int(v_p.x + 0.5), 64), sw = int(v_p.y + 0.5), sh = int(v_p.z + 0.5);
    bool across = kind == 11 || kind == 13;
    ivec4 sum = ivec4(0);
    for (int k = -64; k <= 64; k++) {
      if (k < -r || k > r) continue;
      if (across) sum += src_at(clamp(ii.x + k, 0, sw - 1), ii.y);
      else sum += src_at(ii.x, clamp(ii.y + k, 0, sh - 1));
    }
    int n = 2 * r + 1;
    if (kind <= 12) o = unoct((sum + n / 2) / n);
    else o = unoct((sum * ((65536 + n / 2) / n) + 32768) >> 16);
  } else if (kind == 15) {
    // frost_rect step 3: the tint over the small band.
    ivec4 v = src_at(ii.x, ii.y);
    int ta = int(v_c0.a + 0.5);
    ivec4 tk = ivec4(ivec3(v_c0.rgb + 0.5) * ta, 255 * ta);
    ivec4 s = v * (255 - ta) + tk + 128;
    o = unoct((s + (s >> 8)) >> 8);
  } else if (kind == 16) {
    // gpu_draw_photo: a photo at any place and scale, through the GPU's bilinear filter.
    vec2 a = v_g.xy, b = v_g.zw;
    if (!(b.x > a.x) || !(b.y > a.y)) discard;
    float cov = ovl(i.x, i.x + 1.0, a.x, b.x) * ovl(i.y, i.y + 1.0, a.y, b.y) * clipf;
    if (cov <= 0.0) discard;
    vec2 uv = clamp((centre - a) / (b - a), 0.0, 1.0);
    vec4 c = texture(u_src, mix(v_t.xy, v_t.zw, uv) / u_srcsize) * (v_c0.a / 255.0) * min(cov, 1.0);
    if (c.r <= 0.0 && c.g <= 0.0 && c.b <= 0.0 && c.a <= 0.0) discard;
    o = c;
  } else {
    discard;
  }
}
)glsl";
// Counts the shader's bytes without the terminating zero that the string literal adds. This
// depends on GPU_FS being an array: declared as a pointer, sizeof would give the pointer's size
// and the length would no longer follow edits to the text.
const uint64_t GPU_FS_LENGTH = sizeof GPU_FS - 1;

}  // namespace tarn
