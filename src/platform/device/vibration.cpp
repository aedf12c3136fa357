/*
 * Logs one line per call and returns without waiting out the pulse.
 */
#include "platform/device/vibration.h"

#include <string>

#include "platform/log/log.h"

namespace kx::device {

void Vibrate() {
  kx::log::Info("Vibration: pulse " + std::to_string(kDefaultVibrationMilliseconds) + " ms");
}

}  // namespace kx::device
