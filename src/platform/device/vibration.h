// Plain device vibration. A desktop has no motor, so this stand-in logs each pulse
// ("Vibration: pulse <ms> ms"), which is what tests and headless reports look for.
#pragma once

namespace kx::device {

// The platform's default vibration, once (the length a phone uses for its default buzz).
inline constexpr int kDefaultVibrationMilliseconds = 400;

void Vibrate();

}  // namespace kx::device
