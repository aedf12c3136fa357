/*
 * Fills the leaderboard rows from the list PlayfabManager holds and keeps them in step with two
 * counters, the board's serial and the name revision. OnFrame opens a page that is not open yet,
 * and afterwards rebuilds only when a counter differs from the value the last build stored. The
 * page polls, so it needs no callback from a download. A build reuses the children of `pivot`,
 * fills the player's own slot and records how many rows are shown, and the status panel follows
 * from that count.
 */
#include "online/leaderboard_manager.h"

#include <functional>

#include "data/configuration.h"
#include "online/leaderboard_name.h"
#include "online/playfab_service_manager.h"
#include "platform/log/log.h"
#include "platform/ui/rect.h"

void LeaderboardItem::SetUp(const std::string& name, const std::string& index,
                            const std::string& cash) {
  _name = name;
  _index = index;
  _cash = cash;
  loadUI();
}

// Works from the stored fields alone, so it can be repeated: SetUp runs it at once, and OnStart
// runs it again with whatever was set by then.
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
  const std::string& key = avatarKey.empty() ? _name : avatarKey;
  if (avatar && !listAvatarSprites.empty() && !key.empty())
    avatar->sprite = listAvatarSprites[std::hash<std::string>{}(key) % listAvatarSprites.size()];
}

namespace {

using BoardState = PlayfabManager::BoardState;

struct StatusText {
  const char* title;
  const char* detail;
};

// What the page says while it has no row to show.
StatusText StatusFor(BoardState state) {
  switch (state) {
    case BoardState::Offline:
      return {"Offline", "The leaderboard shows here when the game is connected."};
    case BoardState::Loading: return {"Loading...", ""};
    case BoardState::Failed:
      return {"Could not load the leaderboard",
              "Check the connection; it loads again when you open this tab."};
    // Ready is handled after the switch: the board arrived but holds no rows.
    case BoardState::Ready: break;
  }
  return {"No scores yet", "Keep sorting: your cash is posted when you leave the game."};
}

}  // namespace

// A page made active while the scene is being built (and hidden again before anyone sees it)
// is not open yet: it opens at its first frame on screen.
void LeaderboardManager::OnEnable() {
  // Outside a frame nothing happens here; `opened_` stays false, so OnFrame opens the page later.
  if (engine().InFrame()) open();
}

void LeaderboardManager::OnFrame() {
  if (!opened_)
    open();
  else if (PlayfabManager::Instance().LeaderboardSerial() != builtSerial_ ||
           LeaderboardName::Revision() != nameRevision_)
    build();
  showStatus();
}

bool LeaderboardManager::submitName(const std::string& draft) {
  const kx::codec::DisplayNameCheck check = LeaderboardName::ChooseName(draft);
  // Written for an accepted name too, so that the reason left by an earlier refusal is hidden
  // again.
  if (txtNameProblem) {
    txtNameProblem->text = check.problem;
    txtNameProblem->gameObject().SetActive(!check.Ok());
  }
  if (!check.Ok()) return false;
  // The field keeps the trimmed name; the rows follow at the next frame's rebuild.
  if (nameField) nameField->SetText(check.name);
  return true;
}

void LeaderboardManager::showName() {
  nameRevision_ = LeaderboardName::Revision();
  kx::ui::TextField* field = nameField.get();
  if (!field) return;
  // build() comes through here on each rebuild, but the handlers need attaching only once.
  if (!nameWired_) {
    nameWired_ = true;
    field->onSubmit = [this](const std::string& draft) { return submitName(draft); };
    field->onCancel = [this] {
      if (txtNameProblem) txtNameProblem->gameObject().SetActive(false);
    };
  }
  field->SetText(LeaderboardName::PlayerName());
}

// OnDisable clears `opened_`, so each showing of the page asks for the board again. The rebuild is
// skipped when the rows already match the current serial.
void LeaderboardManager::open() {
  opened_ = true;
  PlayfabManager& playfab = PlayfabManager::Instance();
  // What had arrived is shown at once, then the board is asked for again.
  if (!built_ || playfab.LeaderboardSerial() != builtSerial_) build();
  playfab.RefreshLeaderboard();
}

// Reuses the child of `pivot` at `index`, or makes a new one from the template. Call it with
// indices rising from 0, since a new copy is not told which position to take. The result is null
// without a pivot, when a row is needed and there is no template, or when the row has no
// LeaderboardItem.
LeaderboardItem* LeaderboardManager::rowAt(std::size_t index) {
  if (!pivot) return nullptr;
  kx::engine::GameObject* row = nullptr;
  if (const std::vector<kx::engine::GameObject*>& made = pivot->children(); index < made.size())
    row = made[index];
  else if (rowTemplate)
    row = &rowTemplate(engine(), pivot.get());
  if (!row) return nullptr;
  row->SetActive(true);
  return row->GetComponent<LeaderboardItem>();
}

void LeaderboardManager::build() {
  built_ = true;
  PlayfabManager& playfab = PlayfabManager::Instance();
  // Stored here because OnFrame compares it on the next frame; a stale value would cause a rebuild
  // on every frame.
  builtSerial_ = playfab.LeaderboardSerial();
  const std::string& ownId = PlayfabService::PlayfabServiceManager::Run().PlayfabId;
  kx::log::Info("LeaderboardManager: own id " + ownId);
  showName();
  const std::string ownName = LeaderboardName::PlayerName();
  bool ownFound = false;
  // A download that failed or is on its way has no rows: those shown stay.
  if (playfab.HasLeaderboard() || rowsShown_ == 0) {
    const std::vector<LeaderboardData> rows = playfab.GetListLeaderboard();
    std::size_t shown = 0;
    // The largest size_t means the player is not among the rows; it fails the `ownRow_ <
    // rowsShown_` test in the other branch.
    ownRow_ = static_cast<std::size_t>(-1);
    for (const LeaderboardData& row : rows) {
      // Positions count from 0 and ranks from 1: position 0 becomes "1", the text loadUI() matches
      // to pick the first background.
      const std::string index = std::to_string(row.index + 1);
      const std::string cash = Kestrix::Configuration::formatCoin(row.value);
      // Without the empty test, a row lacking an id would pass for the player's own while no own
      // id is known.
      const bool own = !ownId.empty() && row.playfabId == ownId;
      const std::string name = own ? ownName : LeaderboardName::ShownName(row.name, row.playfabId);
      if (LeaderboardItem* item = rowAt(shown)) {
        item->avatarKey = row.playfabId;
        item->SetUp(name, index, cash);
      }
      ++shown;
      if (own) {
        ownRow_ = shown - 1;
        kx::log::Info("LeaderboardManager: own row " + ownId + " cash " +
                      std::to_string(row.value));
        myLeaderboardData = row;
        ownFound = true;
        if (myRanking) {
          myRanking->avatarKey = ownId;
          myRanking->SetUp(ownName, index, cash);
        }
      }
    }
    if (pivot) {
      const std::vector<kx::engine::GameObject*>& made = pivot->children();
      // Surplus rows are hidden, not destroyed. Going from 20 rows to 15 hides children 15 to 19,
      // and rowAt() shows them again when the list grows.
      for (std::size_t i = shown; i < made.size(); ++i) made[i]->SetActive(false);
      // For example, 15 rows at a pitch of 80 make the list 1200 high.
      if (rowPitch > 0.0f)
        if (auto* rect = pivot->GetComponent<kx::ui::UIRect>())
          rect->sizeDelta.y = rowPitch * static_cast<float>(shown);
    }
    rowsShown_ = shown;
  } else if (pivot && ownRow_ < rowsShown_ && ownRow_ < pivot->children().size()) {
    // The rows stay until the download answers, but the player's own shows a new name now.
    if (auto* item = pivot->children()[ownRow_]->GetComponent<LeaderboardItem>())
      item->SetUp(ownName, item->_index, item->_cash);
    // Keeps the separately downloaded own row, used further down, from replacing the rank and cash
    // that match the rows still on screen.
    ownFound = true;
    if (myRanking) myRanking->SetUp(ownName, myRanking->_index, myRanking->_cash);
  }
  // Past the top rows the player still sees where it stands.
  if (!ownFound && !ownId.empty())
    if (const auto own = playfab.GetOwnLeaderboardRow(); own && own->playfabId == ownId) {
      // Fills only the fixed slot; the list is left alone. A position of 136 shows as rank 137.
      myLeaderboardData = *own;
      if (myRanking) myRanking->avatarKey = ownId;
      if (myRanking)
        myRanking->SetUp(ownName, std::to_string(own->index + 1),
                         Kestrix::Configuration::formatCoin(own->value));
    }
}

void LeaderboardManager::showStatus() {
  // Here -2 stands for rows on screen. It differs from the -1 that `statusShown_` starts with, so
  // a first call with rows still gets past the next test and hides the panel.
  const int status =
      rowsShown_ > 0 ? -2 : static_cast<int>(PlayfabManager::Instance().LeaderboardState());
  // This runs every frame, so the panel and its texts are touched only when the status changes.
  if (status == statusShown_) return;
  statusShown_ = status;
  if (kx::engine::GameObject* panel = statusPanel.get()) panel->SetActive(rowsShown_ == 0);
  if (rowsShown_ > 0) return;
  const StatusText text = StatusFor(static_cast<BoardState>(status));
  if (txtStatus) txtStatus->text = text.title;
  if (txtStatusDetail) txtStatusDetail->text = text.detail;
}
