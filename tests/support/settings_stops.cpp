/*
 * Swaps the settings file for a symlink before a payment and, for one of the two stops, puts the
 * old content back as a plain file afterwards.
 */
#include "support/settings_stops.h"

#include <filesystem>

#include "data/load_save_data.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

fs::path SettingsFile() { return storage::DataFolder() / "settings.json"; }
fs::path BlockedCopy() { return storage::DataFolder() / "settings.blocked.json"; }

}  // namespace

std::string StopName(SettingsStop stop) {
  return stop == SettingsStop::CannotBeReplaced ? "SettingsCannotBeReplaced"
                                                : "StopBetweenTheWrites";
}

void BlockSettingsFile() {
  Kestrix::LoadSaveData::WaitForSaves();
  storage::Settings().FlushAndWait();  // what the settings hold before the payment
  const fs::path file = SettingsFile();
  // The copy must exist before the original is removed, since it then holds the only content and
  // becomes the link's target.
  fs::copy_file(file, BlockedCopy(), fs::copy_options::overwrite_existing);
  fs::remove(file);
  fs::create_symlink(BlockedCopy(), file);
}

void AfterThePayment(SettingsStop stop) {
  Kestrix::LoadSaveData::WaitForSaves();
  if (stop != SettingsStop::BetweenTheWrites) return;
  const fs::path file = SettingsFile();
  // Removing a symlink leaves its target alone, so the blocked copy is still there to restore
  // from.
  fs::remove(file);
  fs::copy_file(BlockedCopy(), file);
}

}  // namespace kx::test
