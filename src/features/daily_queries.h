// What the daily features have waiting for the player, for the badges and anyone else who
// counts them (read only; safe to call every frame, before the record is loaded too).
#pragma once

#include "features/daily_login_manager.h"
#include "features/mission_tracker.h"
#include "floor/kestrix_manager.h"
#include "platform/engine/engine.h"

namespace Kestrix::daily_queries {

// A free spin of the lucky wheel waits.
inline bool IsFreeSpinAvailable(const KestrixManager& manager) {
  return manager.IsRecordLoaded() && manager.playerData.spinFree > 0;
}
// Today's login day can be claimed.
inline bool IsLoginClaimAvailable(const DailyLoginManager& daily) {
  return daily.IsLoginClaimReady();
}
// A play-time target has passed and is not claimed.
inline bool IsOnlineRewardAvailable(const DailyLoginManager& daily) {
  return daily.IsOnlineClaimReady();
}
// Every mission is done and their reward not yet withdrawn.
inline bool IsMissionRewardAvailable(const kx::engine::Engine& engine,
                                     const KestrixManager& manager) {
  const auto* tracker = engine.FindObjectOfType<MissionTracker>(true);
  return manager.IsRecordLoaded() && tracker && tracker->CanWithdraw(manager.playerData);
}

}  // namespace Kestrix::daily_queries
