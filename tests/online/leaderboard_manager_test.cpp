// The leaderboard page: rows in order with rank, name and cash, backgrounds by rank, the
// player's own slot, and a page built once.
#include "online/leaderboard_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "online/leaderboard_name.h"
#include "online/playfab_service_manager.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"

namespace {

using PlayfabService::PlayerLeaderboardEntry;
using PlayfabService::PlayfabServiceManager;

// Each test fills the service with Download, then calls Show, which is when the page builds its
// rows. That order matters, since rows arriving after the first showing are not added.
class LeaderboardPage : public testing::Test {
 protected:
  LeaderboardPage() {
    // The service is reached statically and outlives a test, so it is disconnected here and again
    // in the destructor to keep one test's login and rows out of the next.
    PlayfabServiceManager::Disconnect();
    kx::storage::Settings().SetString(LeaderboardName::kSettingsKey, "Me");
    engine.CreateObject("Playfab").AddComponent<PlayfabManager>();
    page = &engine.CreateObject("Page");
    // Made inactive before the manager is added, so the page cannot build itself until Show, after
    // the test has put its data in place.
    page->SetActive(false);
    manager = &page->AddComponent<LeaderboardManager>();
    manager->pivot = &engine.CreateObject("Rows", page);
    manager->rowTemplate = [](kx::engine::Engine& e,
                              kx::engine::GameObject* parent) -> kx::engine::GameObject& {
      kx::engine::GameObject& row = e.CreateObject("Row", parent);
      Item(row);
      return row;
    };
    mine = &Item(engine.CreateObject("Mine", page));
    // A marker text: finding it unchanged later proves that the own slot was never filled.
    mine->_name = "authored";
    manager->myRanking = mine;
  }
  ~LeaderboardPage() override {
    PlayfabServiceManager::Disconnect();
    kx::storage::Settings().DeleteKey(LeaderboardName::kSettingsKey);
  }

  // Shared by the row template and the own slot, so both have the same parts. The four backgrounds
  // get distinct names to let a test tell from the sprite which rank was applied.
  static LeaderboardItem& Item(kx::engine::GameObject& row) {
    auto& item = row.AddComponent<LeaderboardItem>();
    item.itemBg = &row.AddComponent<kx::ui::UIImage>();
    item.txtName = &row.engine().CreateObject("Name", &row).AddComponent<kx::ui::UIText>();
    item.txtRankIndex = &row.engine().CreateObject("Rank", &row).AddComponent<kx::ui::UIText>();
    item.txtCash = &row.engine().CreateObject("Cash", &row).AddComponent<kx::ui::UIText>();
    item.rank1Sprite = "gold";
    item.rank2Sprite = "silver";
    item.rank3Sprite = "bronze";
    item.rankMoreThan3Sprite = "plain";
    return item;
  }
  // An empty own id means not logged in. Positions count from zero and cash drops by 1000 a place,
  // so p3 has position 3 and 87000, shown as rank 4 and 87K. The emplace() call replaces the whole
  // set of boards, so a second Download discards the first one's rows.
  void Download(int players, const std::string& own) {
    PlayfabServiceManager::Run().IsLoggedIn = !own.empty();
    PlayfabServiceManager::Run().PlayfabId = own;
    auto& rows = PlayfabServiceManager::Run().LeaderboardData.emplace()["player_cash"];
    for (int i = 0; i < players; ++i)
      rows.push_back(
          PlayerLeaderboardEntry{"p" + std::to_string(i), DisplayNameOf(i), i, 90000 - 1000 * i});
  }
  // Even players chose a name; odd ones never did (accounts of an older game).
  static std::string DisplayNameOf(int i) { return i % 2 == 0 ? "Name " + std::to_string(i) : ""; }
  // Rows are read by their place under the pivot, so a test using an index also checks the order
  // in which they were built.
  LeaderboardItem& Row(std::size_t i) {
    return *manager->pivot->children().at(i)->GetComponent<LeaderboardItem>();
  }
  // Activation alone is not enough: the step gives the page the frame in which its components run.
  void Show() {
    page->SetActive(true);
    engine.Step(1.0f / 60.0f);
  }

  kx::engine::Engine engine;
  kx::engine::GameObject* page = nullptr;
  LeaderboardManager* manager = nullptr;
  LeaderboardItem* mine = nullptr;
};

TEST_F(LeaderboardPage, RowsShowRankNameAndCashOnTheirRanksBackground) {
  Download(5, "p3");
  Show();
  ASSERT_EQ(manager->pivot->children().size(), 5u);
  const struct {
    std::size_t row;
    const char* rank;
    const char* cash;
    const char* background;
  } cases[] = {{0, "1", "90K", "gold"},
               {1, "2", "89K", "silver"},
               {2, "3", "88K", "bronze"},
               {3, "4", "87K", "plain"},
               {4, "5", "86K", "plain"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Row(c.row).txtRankIndex->text, c.rank);
    const std::string id = "p" + std::to_string(c.row);
    const std::string name = Row(c.row).txtName->text;
    // Row 3 is p3, an odd player whose entry has no name. Its text must therefore come from the
    // name stored in the settings, not from the entry or from a made name.
    if (c.row == 3) {
      EXPECT_EQ(name, "Me") << "the player's own row shows the name this device holds";
    } else if (c.row % 2 == 0) {
      EXPECT_EQ(name, DisplayNameOf(static_cast<int>(c.row)));
    } else {
      // The expected name is computed from the same id, so this holds for whatever words are
      // authored. The search for a space then rules out the bare id, since ids such as p1 contain
      // none.
      EXPECT_EQ(name, LeaderboardName::ShownName("", id)) << "a made name";
      EXPECT_NE(name.find(' '), std::string::npos) << "never the id: " << name;
    }
    EXPECT_EQ(Row(c.row).txtCash->text, c.cash);
    EXPECT_EQ(Row(c.row).itemBg->sprite, c.background);
  }
  EXPECT_EQ(manager->myLeaderboardData.playfabId, "p3");
  EXPECT_EQ(mine->txtRankIndex->text, "4");
  EXPECT_EQ(mine->txtName->text, "Me");
  EXPECT_EQ(mine->itemBg->sprite, "plain");
}

// Download is not called, so there is neither a login nor a board when the page opens.
TEST_F(LeaderboardPage, WithoutALoginThePageHasNoRowsAndTheOwnSlotKeepsItsText) {
  Show();
  EXPECT_TRUE(manager->pivot->children().empty());
  EXPECT_EQ(mine->_name, "authored");
}

TEST_F(LeaderboardPage, APlayerPastTheTopRowsGetsItsOwnRankFromItsOwnRow) {
  Download(20, "me");
  // The id "me" is not among p0 to p19, so the own slot has to be filled from this separate entry.
  // Position 24 becomes rank 25, 1500 rounds up to 2K, and the empty name gives way to the stored
  // one.
  PlayfabServiceManager::Run().OwnLeaderboardEntry = PlayerLeaderboardEntry{"me", "", 24, 1500};
  Show();
  EXPECT_EQ(manager->pivot->children().size(), 20u);
  EXPECT_EQ(mine->txtRankIndex->text, "25");
  EXPECT_EQ(mine->txtCash->text, "2K");
  EXPECT_EQ(mine->txtName->text, "Me");
}

TEST_F(LeaderboardPage, ThePageIsBuiltOnceFromWhatHadArrivedWhenFirstShown) {
  Download(2, "p0");
  Show();
  page->SetActive(false);
  // Six rows now replace the two in the service, yet the page keeps the two it built on its first
  // showing.
  Download(6, "p0");
  Show();
  EXPECT_EQ(manager->pivot->children().size(), 2u) << "later rows wait for the next run";
}

// The own slot's name field: a name typed there is the player's at once (stored, and on the
// player's own rows), one the rule refuses keeps the field open and says why.
TEST_F(LeaderboardPage, ANameTypedInTheOwnSlotIsThePlayersAtOnce) {
  // The field and the problem text are attached before Show, because the page puts the stored name
  // into the field when it opens.
  kx::engine::GameObject& box = engine.CreateObject("NameField", page);
  auto& field = box.AddComponent<kx::ui::TextField>();
  field.label = &engine.CreateObject("Text", &box).AddComponent<kx::ui::UIText>();
  manager->nameField = &field;
  manager->txtNameProblem = &engine.CreateObject("Problem", page).AddComponent<kx::ui::UIText>();
  Download(5, "p1");
  Show();
  EXPECT_EQ(field.text(), "Me");

  // Goes through the steps a player would: open the field, empty it, type, submit. Thirty
  // backspaces are more than the 24 characters a name may have, so nothing of the old name is left
  // in front of the new text.
  auto type = [&](const std::string& text) {
    field.Tap();
    for (int i = 0; i < 30; ++i) field.Backspace();
    field.Type(text);
    field.Submit();
  };
  // Spaces alone trim down to nothing, which falls below the minimum of one character. The refusal
  // must leave the stored name as it was.
  type("   ");
  EXPECT_TRUE(field.IsEditing()) << "an empty name is refused";
  EXPECT_TRUE(manager->txtNameProblem->gameObject().activeSelf());
  EXPECT_NE(manager->txtNameProblem->text.find("1 to 24"), std::string::npos);
  EXPECT_EQ(LeaderboardName::PlayerName(), "Me");
  // The refused edit is still open, so it is ended here and the next Tap begins a fresh one.
  field.Cancel();

  // Taken just before the accepted name and compared with greater-than, so the test does not fix
  // how far one change moves the revision.
  const std::uint64_t before = LeaderboardName::Revision();
  type("  Vault Queen ");
  EXPECT_FALSE(field.IsEditing());
  EXPECT_FALSE(manager->txtNameProblem->gameObject().activeSelf());
  EXPECT_EQ(field.text(), "Vault Queen") << "trimmed, as the server keeps it";
  // The rows are read after a frame has passed, which gives the page the chance to pass the new
  // name on to them.
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(kx::storage::Settings().GetString(LeaderboardName::kSettingsKey), "Vault Queen");
  EXPECT_GT(LeaderboardName::Revision(), before) << "the sync hears of the change";
  EXPECT_EQ(Row(1).txtName->text, "Vault Queen") << "the own row in the list follows";
  EXPECT_EQ(mine->txtName->text, "Vault Queen");
  // Another player's row serves as the control: the rename must touch the player's own entries and
  // no others.
  EXPECT_EQ(Row(0).txtName->text, "Name 0");
}

// A made name is the same for the same seed, from the authored words, and always keeps the
// display-name rule.
TEST(LeaderboardNames, MadeNamesAreStableAndKeepTheRule) {
  const LeaderboardName::NameWords& words = LeaderboardName::AuthoredWords();
  EXPECT_TRUE(LeaderboardName::CheckNameWords(words).empty());
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string seed = "install-" + std::to_string(i);
    const std::string name = LeaderboardName::MadeName(words, seed);
    EXPECT_EQ(name, LeaderboardName::MadeName(words, seed));
    EXPECT_TRUE(kx::codec::CheckDisplayName(name).Ok()) << name;
    // Two spaces mean three parts, as in "Lucky Wallet 32": adjective, noun, number. This count
    // relies on no authored word containing a space itself.
    EXPECT_EQ(std::count(name.begin(), name.end(), ' '), 2) << name;
    seen.insert(name);
  }
  // At least 191 different names from 200 seeds, so nine repeats at most are tolerated.
  EXPECT_GT(seen.size(), 190u) << "installs seldom share a name";
  // A fixed seed gives a fixed name on every machine (the hash is our own, not the library's).
  // (A change here renames every player.)
  EXPECT_EQ(LeaderboardName::MadeName({{"Lucky", "Swift"}, {"Wallet", "Coin"}}, "seed"),
            "Lucky Wallet 32");
  // Both lists are wrong in their own way, an adjective with a space in it and no nouns at all.
  // The returned text must name both problems, so the check may not stop at the first one.
  const LeaderboardName::NameWords broken{{"Two words"}, {}};
  EXPECT_NE(LeaderboardName::CheckNameWords(broken).find("adjectives"), std::string::npos);
  EXPECT_NE(LeaderboardName::CheckNameWords(broken).find("nouns: the list is empty"),
            std::string::npos);
}

// Where the rows would be, the page says why there are none: no login, or a download that
// failed (here the board asked for again on opening cannot be reached). Rows hide the message.
struct StatusCase {
  const char* what;  // the case's name
  int players;
  const char* own;     // "" for no login
  const char* status;  // nullptr: the message is hidden
};

// Takes over the page fixture unchanged and adds the case as its parameter, so TEST_P bodies can
// use Download and Show directly.
class LeaderboardStatus : public LeaderboardPage, public testing::WithParamInterface<StatusCase> {};

TEST_P(LeaderboardStatus, WhileNoRowIsShownThePageSaysWhy) {
  const StatusCase& c = GetParam();
  kx::engine::GameObject& panel = engine.CreateObject("Status", page);
  manager->statusPanel = &panel;
  manager->txtStatus = &engine.CreateObject("Message", &panel).AddComponent<kx::ui::UIText>();
  // Without a login the service is left untouched. The Unreachable case does call Download, with
  // zero players, which gives a logged-in player and an empty board; that difference is what
  // separates its message from "Offline".
  if (c.own[0] != '\0') Download(c.players, c.own);
  Show();
  EXPECT_EQ(panel.activeSelf(), c.status != nullptr);
  if (c.status) {
    EXPECT_EQ(manager->txtStatus->text, c.status);
  }
  // Holds for all three cases, since the two that show a message have zero players.
  EXPECT_EQ(manager->RowsShown(), static_cast<std::size_t>(c.players));
}

// The last argument turns each case's label into its test name. GoogleTest accepts only letters,
// digits and underscores there and requires the names to be unique, so a new case needs a label
// that fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderboardStatus,
    testing::Values(StatusCase{"NoLogin", 0, "", "Offline"},
                    StatusCase{"Unreachable", 0, "p0", "Could not load the leaderboard"},
                    StatusCase{"Rows", 3, "p0", nullptr}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.what); });

}  // namespace
