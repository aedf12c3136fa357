/*
 * Turns float samples into 16-bit ones; clamping comes before scaling, so 1.5 becomes 32767 and
 * -1.0 becomes -32767.
 */
#include "platform/audio/clip.h"

#include <algorithm>
#include <cmath>

namespace kx::audio {

std::vector<std::int16_t> ToPcm16(std::span<const float> samples) {
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  return pcm;
}

}  // namespace kx::audio
