// CloudCopy: what the record module (load_save_data.h) needs of the cloud copy of the record,
// so that it reaches the backend without knowing it.
//
// The online services implement it (online/playfab_manager.h) and register the one that
// serves the run with LoadSaveData::UseCloudCopy; without one the record lives in the local
// file only, as when the player is not logged in.
//
// Main thread only, like the loader that calls it.
#pragma once

#include <functional>
#include <string>

namespace Kestrix {

class CloudCopy {
 public:
  virtual ~CloudCopy() = default;

  // Whether the player is logged in to the backend (the cloud copy then wins the load).
  virtual bool CloudLoggedIn() const = 0;
  // The cloud copy (the record's JSON text) as last downloaded, "" when none came.
  virtual std::string CloudRecord() const = 0;
  // Hands the record's JSON text and the leaderboard score (the whole part of the lifetime
  // cash) to the backend; returns at once. `fallback` (the local save) runs when the cloud
  // cannot take the record.
  virtual void UploadRecord(std::string json, int score, std::function<void()> fallback) = 0;
  // The record has just been loaded (from the cloud copy or not): from then on the cloud may be
  // written only when its copy had been downloaded by then.
  virtual void NoteRecordLoaded() = 0;
};

}  // namespace Kestrix
