// The leaderboard page: the top players by lifetime cash, as downloaded after the login, and
// the player's own row in a fixed slot.
//
// LeaderboardManager builds its rows once, the first time its page is shown: one copy
// of `rowTemplate` under `pivot` per downloaded row, in order, each set up with the row's
// name (the player's backend id), rank (position + 1) and cash (formatCoin). The row whose id
// is the player's own also fills `myRanking`; a player past the top rows gets that slot from
// its own row downloaded beside them (its rank among all players); a player with neither
// (offline, no score yet) keeps what the slot shows. Rows that arrive after the first showing
// wait for the next run.
//
// LeaderboardItem is one row: its texts, its background by rank ("1", "2", "3", other) and an
// avatar picked from the player id (one of the painted ones; the avatar id stays 0).
#pragma once

#include <string>

#include "online/playfab_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class LeaderboardItem : public kx::engine::Component {
 public:
  template <typename T>
  using Ref = kx::engine::Ref<T>;

  Ref<kx::ui::UIImage> itemBg;    // optional
  Ref<kx::ui::UIText> txtName;    // optional
  Ref<kx::ui::UIText> txtRankIndex;  // optional
  Ref<kx::ui::UIText> txtCash;    // optional
  Ref<kx::ui::UIImage> avatar;    // optional
  std::string rank1Sprite, rank2Sprite, rank3Sprite, rankMoreThan3Sprite;
  std::vector<std::string> listAvatarSprites;  // the painted avatars to pick from

  std::string _name, _index, _cash;

  void SetUp(const std::string& name, const std::string& index, const std::string& cash);
  void loadUI();

 protected:
  void OnStart() override { loadUI(); }
};

class LeaderboardManager : public kx::engine::Component {
 public:
  kx::engine::Prefab rowTemplate;              // a row carrying a LeaderboardItem
  kx::engine::Ref<kx::engine::GameObject> pivot;  // parent of the rows
  kx::engine::Ref<LeaderboardItem> myRanking;  // the player's own row
  LeaderboardData myLeaderboardData;

  bool Built() const { return built_; }

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  void build();
  bool built_ = false;
};
