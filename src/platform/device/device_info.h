// What the game may ask of the device: a stable identity and a few descriptive strings.
#pragma once

#include <string>

namespace kx::device {

// An identifier stable for the install: made once (random, 32 hex digits) and kept in
// "device_id" in the data folder; the same text on every later call and run.
std::string DeviceUniqueIdentifier();
// A short description of the machine and its operating system.
std::string DeviceModel();
std::string OperatingSystem();
// The game's version text, from the build.
std::string AppVersion();

}  // namespace kx::device
