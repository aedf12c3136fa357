#include "online/leaderboard_manager.h"

#include <functional>

#include "data/configuration.h"
#include "online/playfab_service_manager.h"
#include "platform/log/log.h"

void LeaderboardItem::SetUp(const std::string& name, const std::string& index,
                            const std::string& cash) {
  _name = name;
  _index = index;
  _cash = cash;
  loadUI();
}

void LeaderboardItem::loadUI() {
  if (txtName) txtName->text = _name;
  if (txtRankIndex) txtRankIndex->text = _index;
  if (txtCash) txtCash->text = _cash;
  if (itemBg) {
    itemBg->sprite = _index == "1"   ? rank1Sprite
                     : _index == "2" ? rank2Sprite
                     : _index == "3" ? rank3Sprite
                                     : rankMoreThan3Sprite;
  }
  // The same player always shows the same face.
  if (avatar && !listAvatarSprites.empty() && !_name.empty())
    avatar->sprite = listAvatarSprites[std::hash<std::string>{}(_name) % listAvatarSprites.size()];
}

// A page made active while the scene is being built (and hidden again before anyone sees it)
// is not shown yet: the rows wait for the page's first frame on screen.
void LeaderboardManager::OnEnable() {
  if (!built_ && engine().InFrame()) build();
}

void LeaderboardManager::OnFrame() {
  if (!built_) build();
}

void LeaderboardManager::build() {
  built_ = true;
  const std::vector<LeaderboardData> rows = PlayfabManager::Instance().GetListLeaderboard();
  const std::string& ownId = PlayfabService::PlayfabServiceManager::PlayfabId;
  kx::log::Info("LeaderboardManager: own id " + ownId);
  for (const LeaderboardData& row : rows) {
    const std::string index = std::to_string(row.index + 1);
    const std::string cash = Kestrix::Configuration::formatCoin(row.value);
    if (rowTemplate && pivot) {
      kx::engine::GameObject& copy = rowTemplate(engine(), pivot.get());
      if (auto* item = copy.GetComponent<LeaderboardItem>()) item->SetUp(row.name, index, cash);
    }
    if (!ownId.empty() && row.playfabId == ownId) {
      kx::log::Info("LeaderboardManager: own row " + ownId + " cash " + std::to_string(row.value));
      myLeaderboardData = row;
      if (myRanking) myRanking->SetUp(row.name, index, cash);
    }
  }
  // Past the top rows the player still sees where it stands.
  if (myLeaderboardData.playfabId.empty() && !ownId.empty())
    if (const auto own = PlayfabManager::Instance().GetOwnLeaderboardRow();
        own && own->playfabId == ownId) {
      myLeaderboardData = *own;
      if (myRanking)
        myRanking->SetUp(own->name, std::to_string(own->index + 1),
                         Kestrix::Configuration::formatCoin(own->value));
    }
}
