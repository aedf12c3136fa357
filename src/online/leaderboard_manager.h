// The leaderboard page of the ranking tab: the top players by lifetime cash and the player's
// own row in a fixed slot.
//
// LeaderboardManager builds its rows the first time its page is shown: one copy of
// `rowTemplate` under `pivot` per downloaded row, in order, each set up with the row's name
// (the player's display name, or a name made for a player who set none: never an id; see
// leaderboard_name.h), rank (position + 1) and cash (formatCoin). The row whose id is the
// player's own shows the player's name as this device holds it (a change shows at once, before
// the server has heard it) and also fills `myRanking`; a player past the top rows gets that
// slot from its own row downloaded beside them (its rank among all players); a player with
// neither (offline, no score yet) keeps the slot's rank and cash as they are.
//
// The own slot's name is `nameField`: tapping it edits the player's name (text_field.h);
// DONE or Enter submits it through LeaderboardName::ChooseName, and a name the rule refuses
// keeps the field open with the reason in `txtNameProblem`.
//
// Each time the page is opened it asks for the board again (PlayfabManager::
// RefreshLeaderboard) and keeps showing what it has until the answer comes; a download that
// brings rows rebuilds them (the row objects are reused; rows no longer needed are hidden),
// one that fails leaves them. While no row is shown, `statusPanel` says why: offline, loading,
// no scores yet, or the board could not be loaded. Nothing here waits for the network.
//
// LeaderboardItem is one row: its texts, its background by rank ("1", "2", "3", other) and an
// avatar picked from the player id (one of the painted ones; the avatar id stays 0; the name
// when no id is set).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "online/playfab_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"

class LeaderboardItem : public kx::engine::Component {
 public:
  template <typename T>
  using Ref = kx::engine::Ref<T>;

  Ref<kx::ui::UIImage> itemBg;       // optional
  Ref<kx::ui::UIText> txtName;       // optional
  Ref<kx::ui::UIText> txtRankIndex;  // optional
  Ref<kx::ui::UIText> txtCash;       // optional
  Ref<kx::ui::UIImage> avatar;       // optional
  std::string rank1Sprite, rank2Sprite, rank3Sprite, rankMoreThan3Sprite;
  std::vector<std::string> listAvatarSprites;  // the painted avatars to pick from

  std::string _name, _index, _cash;
  std::string avatarKey;  // picks the avatar (the player id, so a new name keeps the face)

  void SetUp(const std::string& name, const std::string& index, const std::string& cash);
  void loadUI();

 protected:
  void OnStart() override { loadUI(); }
};

class LeaderboardManager : public kx::engine::Component {
 public:
  kx::engine::Prefab rowTemplate;                 // a row carrying a LeaderboardItem
  kx::engine::Ref<kx::engine::GameObject> pivot;  // parent of the rows
  kx::engine::Ref<LeaderboardItem> myRanking;     // the player's own row
  LeaderboardData myLeaderboardData;
  // Shown while no row is: why there are none (optional, as are its texts).
  kx::engine::Ref<kx::engine::GameObject> statusPanel;
  kx::engine::Ref<kx::ui::UIText> txtStatus;
  kx::engine::Ref<kx::ui::UIText> txtStatusDetail;
  // The player's name on the own slot, and where a refused name's reason shows (optional).
  kx::engine::Ref<kx::ui::TextField> nameField;
  kx::engine::Ref<kx::ui::UIText> txtNameProblem;
  // Height of one row in the list: the pivot's rectangle is sized to the rows shown, so a
  // scrolling list knows its length (0: the pivot's size is left alone).
  float rowPitch = 0.0f;

  bool Built() const { return built_; }
  std::size_t RowsShown() const { return rowsShown_; }

 protected:
  void OnEnable() override;
  void OnDisable() override { opened_ = false; }
  void OnFrame() override;

 private:
  void open();
  void build();
  LeaderboardItem* rowAt(std::size_t index);
  void showStatus();
  void showName();
  bool submitName(const std::string& draft);
  bool built_ = false;
  bool nameWired_ = false;
  std::size_t ownRow_ = static_cast<std::size_t>(-1);  // the own row among the rows shown
  std::uint64_t nameRevision_ = ~std::uint64_t{0};     // the name revision shown
  bool opened_ = false;
  std::uint64_t builtSerial_ = 0;
  std::size_t rowsShown_ = 0;
  int statusShown_ = -1;  // the status last written to the panel
};
