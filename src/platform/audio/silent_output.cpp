#include <cmath>

#include "platform/audio/output.h"

namespace kx::audio {

void SilentOutput::Advance(double seconds) {
  if (!(seconds > 0.0)) return;
  carry_ += seconds * mixer_.sampleRate();
  // A hair of tolerance so 1/60 s at 48 kHz counts as 800 frames, not 799 and a carry.
  const double whole = std::floor(carry_ + 1e-6);
  carry_ -= whole;
  if (whole > 0.0) mixer_.Skip(static_cast<std::size_t>(whole));
}

}  // namespace kx::audio
