// Cheap deterministic noise for painted surfaces (wood grain, marble veins, carpet pile).
// Plain integer hashing and smooth interpolation: the same arguments give the same value on
// every machine, so painting stays byte-for-byte repeatable. Private to the art folder.
#pragma once

#include <cmath>
#include <cstdint>

namespace kx::scene::art::noise {

// A value in [0, 1) for the lattice point (x, y) of pattern `seed`.
inline float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Smooth value noise in [0, 1): one lattice cell per unit of (x, y).
inline float Value(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Two octaves of value noise, in [0, 1).
inline float Cloudy(float x, float y, std::uint32_t seed) {
  return 0.65f * Value(x, y, seed) + 0.35f * Value(x * 2.3f + 17.0f, y * 2.3f + 5.0f, seed + 1u);
}

}  // namespace kx::scene::art::noise
