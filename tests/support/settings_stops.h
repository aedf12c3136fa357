// The two ways the settings can miss a write the record got: their file cannot be replaced,
// or the game stopped between the record's write and theirs. Tests of the payments the
// settings mark (a day claimed, a withdrawal, a purchase granted) play each of them.
#pragma once

#include <string>

namespace kx::test {

enum class SettingsStop {
  CannotBeReplaced,  // from before the payment to the end of the test
  BetweenTheWrites,  // the record's write is on disk, the settings' one is not
};

std::string StopName(SettingsStop stop);

// From now on "<data folder>/settings.json" cannot be replaced: a symlink to a copy of it
// stands in its place (the atomic writer never replaces a symlink).
void BlockSettingsFile();
// After the payment: for BetweenTheWrites, the settings file becomes a plain file again with
// the content it had when it was blocked, as a stop between the two writes leaves it; for
// CannotBeReplaced, nothing changes.
void AfterThePayment(SettingsStop stop);

}  // namespace kx::test
