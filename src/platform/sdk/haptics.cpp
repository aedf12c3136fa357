/*
 * Turns a haptic kind into log lines and a yes or no. A fixed table gives each kind its name,
 * length and strength, and a small per-game record says whether the device has haptics and how
 * many controllers are connected. Playing looks the kind up, takes either the pulse or the plain
 * vibration, then adds a controller rumble on its own terms. The setters change what the next play
 * finds.
 */
#include "platform/sdk/haptics.h"

#include <array>
#include <string>

#include <fmt/format.h>

#include "platform/context/game_context.h"
#include "platform/device/vibration.h"
#include "platform/log/log.h"

namespace kx::sdk {
namespace {

struct Feel {
  HapticType type;
  std::string_view name;
  int milliseconds;
  float intensity;  // 0 to 1
};

// How each kind feels: short and light for selections, longer and firmer for outcomes.
constexpr std::array<Feel, 10> kFeels{{
    {HapticType::Selection, "Selection", 10, 0.3f},
    {HapticType::Success, "Success", 40, 0.7f},
    {HapticType::Warning, "Warning", 60, 0.8f},
    {HapticType::Failure, "Failure", 90, 1.0f},
    {HapticType::LightImpact, "LightImpact", 15, 0.4f},
    {HapticType::MediumImpact, "MediumImpact", 25, 0.65f},
    {HapticType::HeavyImpact, "HeavyImpact", 35, 1.0f},
    {HapticType::RigidImpact, "RigidImpact", 12, 0.9f},
    {HapticType::SoftImpact, "SoftImpact", 40, 0.35f},
    {HapticType::None, "None", 0, 0.0f},
}};

constexpr std::array<HapticType, kFeels.size()> kTypes = [] {
  std::array<HapticType, kFeels.size()> types{};
  for (std::size_t i = 0; i < kFeels.size(); ++i) types[i] = kFeels[i].type;
  return types;
}();

struct Device {
  bool haptics = true;
  int controllers = 0;
};

Device& TheDevice() { return context::Current().Get<Device>(); }  // the game's

// Rows are found by the kind's numeric value, so the table must keep the enum's order with None
// last: a value past the end, such as 10, gets that last row and plays nothing.
const Feel& FeelOf(HapticType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kFeels.size() ? kFeels[index] : kFeels.back();
}

}  // namespace

std::span<const HapticType> HapticTypes() { return kTypes; }

std::string_view HapticTypeName(HapticType type) { return FeelOf(type).name; }

bool PlayHaptic(HapticType type, const HapticOptions& options) {
  const Feel& feel = FeelOf(type);
  if (feel.type == HapticType::None) return false;
  bool felt = false;
  if (TheDevice().haptics) {
    kx::log::Info(
        fmt::format("Haptics: {} pulse {} ms at {}", feel.name, feel.milliseconds, feel.intensity));
    felt = true;
  } else if (options.fallbackToVibration) {
    kx::log::Info("Haptics: no haptic engine, plain vibration");
    kx::device::Vibrate();
    felt = true;
  }
  // The rumble does not depend on the pulse or the fallback. With 2 controllers, 0 and 1 pass and
  // 2 does not; -1 passes as "any", but with none connected the count check stops it.
  if (options.rumbleController && TheDevice().controllers > 0 &&
      options.controller < TheDevice().controllers) {
    const std::string which = options.controller < 0 ? "any" : std::to_string(options.controller);
    kx::log::Info(fmt::format("Haptics: rumble controller {} {} ms", which, feel.milliseconds));
    felt = true;
  }
  return felt;
}

void SetHapticsSupport(bool supported) { TheDevice().haptics = supported; }
bool HapticsSupported() { return TheDevice().haptics; }
void SetConnectedControllers(int count) { TheDevice().controllers = count < 0 ? 0 : count; }

}  // namespace kx::sdk
