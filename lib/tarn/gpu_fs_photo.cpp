// The photo fragment shader: a photo at any place and scale, alone, for GPUs on which the main
// fragment shader is slow over a full-screen photo. Its texture is read with linear filtering.
#include "tarn/gpu_shaders.h"

namespace tarn {

const char GPU_FS_PHOTO[] = R"glsl(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;

uniform vec2 u_size;
uniform vec2 u_srcsize;
uniform sampler2D u_src;

flat in vec4 v_c0;
flat in vec4 v_g;
flat in vec4 v_t;
flat in vec4 v_clip;

out vec4 o;

float ovl(float a0, float a1, float b0, float b1) {
  return max(0.0, min(a1, b1) - max(a0, b0));
}

void main() {
  vec2 i = floor(vec2(gl_FragCoord.x, u_size.y - gl_FragCoord.y));
  vec2 centre = i + 0.5;
  float clipf = ovl(i.x, i.x + 1.0, v_clip.x, v_clip.z) * ovl(i.y, i.y + 1.0, v_clip.y, v_clip.w);
  vec2 a = v_g.xy, b = v_g.zw;
  if (!(b.x > a.x) || !(b.y > a.y)) discard;
  float cov = ovl(i.x, i.x + 1.0, a.x, b.x) * ovl(i.y, i.y + 1.0, a.y, b.y) * clipf;
  if (cov <= 0.0) discard;
  vec2 uv = clamp((centre - a) / (b - a), 0.0, 1.0);
  o = texture(u_src, mix(v_t.xy, v_t.zw, uv) / u_srcsize) * (v_c0.a / 255.0) * min(cov, 1.0);
}
)glsl";
const uint64_t GPU_FS_PHOTO_LENGTH = sizeof GPU_FS_PHOTO - 1;

}  // namespace tarn
