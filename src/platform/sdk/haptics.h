// Haptics package stand-in: named haptic kinds, played on the device's haptic engine, with a
// fallback to plain vibration where there is none and an optional controller rumble.
//
// There is no haptic engine or controller on the desktop, so each pulse is logged:
//   "Haptics: <kind> pulse <ms> ms at <intensity>"     the device has haptics
//   "Haptics: no haptic engine, plain vibration"        the fallback (then the vibration line)
//   "Haptics: rumble controller <n|any> <ms> ms"        a rumble was asked and a controller is
//   there
// What the device offers is a stand-in setting (SetHapticsSupport, SetConnectedControllers) so
// tests and the headless runner can take either road. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kx::sdk {

// The package's kinds, in its order; None plays nothing.
enum class HapticType : std::uint8_t {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None,
};

// Every kind in the package's order.
std::span<const HapticType> HapticTypes();
std::string_view HapticTypeName(HapticType type);

struct HapticOptions {
  bool fallbackToVibration = true;  // plain vibration on devices without haptics
  bool rumbleController = false;    // also rumble a game controller
  int controller = -1;              // which one; -1 = any
};

// Plays one kind. Answers whether anything was felt (a pulse, the fallback or a rumble).
bool PlayHaptic(HapticType type, const HapticOptions& options = {});

// --- stand-in device settings ---------------------------------------------------------
// Whether the device has a haptic engine (default: yes, as the phones the game targets).
void SetHapticsSupport(bool supported);
bool HapticsSupported();
// How many game controllers are connected (default: none).
void SetConnectedControllers(int count);

}  // namespace kx::sdk
