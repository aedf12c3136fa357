// The milestone cash bar, its gift boxes and the currency each milestone unlocks.
#include <string>

#include "device/sounds.h"
#include "floor/floor_screens.h"
#include "floor/kestrix_manager.h"
#include "floor/milestone_ladder.h"
#include "online/analytics_manager.h"
#include "platform/log/log.h"

namespace Kestrix {

void KestrixManager::AddFakeGiftbox() {
  if (Configuration* config = Configuration::instance())
    milestone_ladder::EnsureMilestone(config->listMileStone, playerData.currentMile);
}

void KestrixManager::updateSliderMoney() {
  Configuration* config = Configuration::instance();
  if (!config || config->listMileStone.empty()) return;
  AddFakeGiftbox();
  const auto& list = config->listMileStone;
  const int mile = playerData.currentMile;
  const double goal = milestone_ladder::GoalOf(list, mile);
  const double previous = mile > 0 ? milestone_ladder::GoalOf(list, mile - 1) : 0.0;
  const float span = static_cast<float>(goal - previous);
  const float progress = playerData.totalMoney - static_cast<float>(previous);
  floor_screens::UpdateMoneySlider(gameplayView.get(), progress / span, span - progress);
}

void KestrixManager::CheckMoneySlider() {
  Configuration* config = Configuration::instance();
  if (!config || config->listMileStone.empty()) return;
  AddFakeGiftbox();
  updateSliderMoney();
  const Milestone& milestone =
      config->listMileStone[static_cast<std::size_t>(playerData.currentMile)];
  const double goal = milestone_ladder::GoalOf(config->listMileStone, playerData.currentMile);
  if (static_cast<double>(playerData.totalMoney) < goal || CurrentState != GameState::GAMEPLAY)
    return;
  // A box already showing (a daily reward's) keeps its rewards: the milestone waits for the
  // next collection after it has closed.
  if (floor_screens::IsGiftboxShown()) return;
  if (!floor_screens::HasGiftbox()) {
    // Opening nothing would leave the floor paused for good; the milestone waits instead.
    kx::log::Error("Milestone reached, but the scene has no gift box dialog");
    return;
  }

  PauseGame(true);
  _giftboxOpen = true;
  sound::Play(&AudioSettings::gift, kGiftSoundDelay, false);
  floor_screens::PlayGiftAnim("Reward");
  std::vector<RewardData> rewards;
  if (milestone.robotRewardNum > 0)
    rewards.push_back({milestone.robotRewardNum, RewardType::ROBOT});
  if (milestone.goldTimeRewardNum > 0)
    rewards.push_back({milestone.goldTimeRewardNum, RewardType::GOLD_TIME});
  kx::engine::Ref<KestrixManager> self(this);
  _milestoneRecorded = false;
  floor_screens::OpenGiftbox(
      std::move(rewards),
      [self] {
        if (self) self->collectMilestoneRecord();
      },
      [self] {
        if (self) self->onMilestoneCollected();
      });
}

// The record's part of collecting a milestone: it moves on and its currency is owned. Runs in
// the frame the gift box credits its boosters, so the one save that follows holds both.
void KestrixManager::collectMilestoneRecord() {
  if (_milestoneRecorded) return;
  Configuration* config = Configuration::instance();
  if (!config || config->listMileStone.empty()) return;
  _milestoneRecorded = true;
  const DollarType unlock =
      config->listMileStone[static_cast<std::size_t>(playerData.currentMile)].unlockNote;
  _ledger.ReachMilestone(unlock);
  AddFakeGiftbox();
}

void KestrixManager::onMilestoneCollected() {
  Configuration* config = Configuration::instance();
  if (!config || config->listMileStone.empty()) return;
  collectMilestoneRecord();  // when the box had no credit hook to run it
  _milestoneRecorded = false;
  // The currency of the milestone just collected.
  const DollarType unlock =
      config->listMileStone[static_cast<std::size_t>(playerData.currentMile - 1)].unlockNote;
  UnlockNewSlot(unlock);
  floor_screens::InitUI(gameplayView.get());
  _giftboxOpen = false;
  PauseGame(false);
  updateSliderMoney();
  floor_screens::PlayGiftAnim("Idle");
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent(
      "LevelUp", {{"Event", std::to_string(playerData.currentMile)}});
}

}  // namespace Kestrix
