// What the game may ask of the device: a stable identity and a few descriptive strings.
// It sits with the SDK stand-ins (which report it) rather than with the clocks, because the
// identity is kept in the data folder: storage is below it, and the clocks are below storage.
#pragma once

#include <string>

namespace kx::device {

// An identifier stable for the install: made once (random, 32 hex digits) and kept in
// "device_id" in the data folder; the same text on every later call and run. A file that does
// not hold one is kept aside (an error line) and a new identifier made. Follows SetDataFolder.
std::string DeviceUniqueIdentifier();
// A short description of the machine and its operating system, from uname:
// the machine type ("x86_64") and the system with its release ("Linux 6.1.0-18-amd64").
std::string DeviceModel();
std::string OperatingSystem();
// The game's version text, from the build ("0.1.0").
std::string AppVersion();
// The build number beside the version, in decimal, as a phone's version code is made from the
// version: major * 10000 + minor * 100 + patch ("0.1.0" gives "100").
std::string AppBuildNumber();

}  // namespace kx::device
