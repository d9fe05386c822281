// The GLSL ES 3.00 sources the creator of a GPU context builds: the vertex shader (one quad per
// instance), the main fragment shader (every kind of quad, chosen per instance) and the photo
// fragment shader (scaled photos alone, for GPUs on which the main one is slow full-screen). The
// painter draws with the program of the first two; nothing in this system builds them.
#pragma once

#include <cstdint>

namespace tarn {

extern const char GPU_VS[];
extern const uint64_t GPU_VS_LENGTH;
extern const char GPU_FS[];
extern const uint64_t GPU_FS_LENGTH;
extern const char GPU_FS_PHOTO[];
extern const uint64_t GPU_FS_PHOTO_LENGTH;

// What a creator reports when the sources do not build, followed by the GL's log.
inline constexpr char GPU_SHADER_FAILURE[] = "tarn.gpu: the shaders did not build:";

// The uniforms a creator looks up; the context keeps the first six in its own order
// (u_size, u_srcsize, u_atlas, u_stream, u_src, u_nspot), the spots are the creator's.
constexpr uint64_t GPU_UNIFORM_NAMES = 14;
inline constexpr const char* GPU_UNIFORM_NAME[GPU_UNIFORM_NAMES] = {
    "u_size",    "u_srcsize", "u_src",     "u_atlas",   "u_stream",  "u_nspot",   "u_spot[0]",
    "u_spot[1]", "u_spot[2]", "u_spot[3]", "u_spot[4]", "u_spot[5]", "u_spot[6]", "u_spot[7]"};

}  // namespace tarn
