#include "floor/save_policy.h"

#include <fmt/format.h>

#include "data/load_save_data.h"
#include "floor/kestrix_manager.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"

namespace Kestrix {

void RecordSaver::Save(const PlayerData& record, double now) {
  // The time of play in the log tells support (and the crash test) what a save holds.
  kx::log::Trace(fmt::format("=== SaveRecord - saving at {:.2f} s of play", now));
  LoadSaveData::SaveLocalInBackground(record);
  kx::storage::SettingsStore& settings = kx::storage::Settings();
  if (settings.HasUnflushedChanges()) settings.Flush();
  changed_ = false;
  lastSave_ = now;
  ++saves_;
}

namespace save_policy {

void SaveRecordNow() { KestrixManager::Instance().SaveRecordNow(); }

void MarkRecordChanged() { KestrixManager::Instance().MarkRecordChanged(); }

}  // namespace save_policy
}  // namespace Kestrix
