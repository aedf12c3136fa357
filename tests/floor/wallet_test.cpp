/*
 * Checks how the wallet throws notes onto the floor and how robot sorting sends them to their
 * slots. Every test starts from a saved record that owns one USD and one JPY kind. Tests that
 * count notes first pause the wallet and clear the floor, since a running wallet adds notes of its
 * own as frames pass. A resume throws a note at once, so counts taken after it include that note.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

class WalletTest : public FloorWorld {
 protected:
  void SetUp() override {
    PlayerData saved = NewRecord();
    saved.listOwn = {Owned(DollarType::USD, 1), Owned(DollarType::JPY, 10)};
    SaveRecord(saved);
    StartFloor();
  }
};

TEST_F(WalletTest, SpawnsOneNoteEveryOneOverSpeedSeconds) {
  wallet->PauseWallet(true);
  ClearFloor();
  // At speed 2 the gap is 1 / 2 = 0.5 s. The resume throws the first note, the frame that reaches
  // 0.5 s the second, and one more second brings two others, which makes 4.
  wallet->UpdateSpeed(2.0f);
  wallet->PauseWallet(false);
  EXPECT_EQ(wallet->listDollars.size(), 1u) << "a resume throws at once";
  Run(0.5 - kFrame);
  EXPECT_EQ(wallet->listDollars.size(), 1u);
  Frames(1);
  EXPECT_EQ(wallet->listDollars.size(), 2u) << "the next note at the first frame after 0.5 s";
  Run(1.0);
  EXPECT_EQ(wallet->listDollars.size(), 4u);
  wallet->PauseWallet(true);
  Run(2.0);
  EXPECT_EQ(wallet->listDollars.size(), 4u) << "paused";
}

TEST_F(WalletTest, NeverHoldsMoreThanNinetyNotesOnTheFloor) {
  wallet->PauseWallet(true);
  ClearFloor();
  // Lays the notes out ten to a row so that none starts inside another: note 0 at x -3.0, z -2.0,
  // and note 88 at x 0.7 x 8 - 3.0 = 2.6, z 0.4 x 8 - 2.0 = 1.2.
  for (int i = 0; i < 89; ++i)
    PlaceNote({DollarType::USD, 1}, Vec3(0.7f * (i % 10) - 3.0f, 0.05f, 0.4f * (i / 10) - 2.0f));
  wallet->UpdateSpeed(64.0f);  // one a frame
  wallet->PauseWallet(false);
  EXPECT_EQ(wallet->listDollars.size(), 90u) << "with 89 one more is thrown";
  Frames(20);
  EXPECT_EQ(wallet->listDollars.size(), Wallet::kMaxNotesOnFloor) << "with 90 none";

  Dollar& sorted = *wallet->listDollars.front();
  // A note sent to its slot leaves the wallet's list at once, not when it arrives, so the count
  // falls to 89 before a frame has run.
  slotOf(DollarType::USD).MoveTo(sorted, 0.3f);
  EXPECT_EQ(wallet->listDollars.size(), 89u);
  Frames(2);
  EXPECT_EQ(wallet->listDollars.size(), 90u) << "spawning resumes below 90";
}

TEST_F(WalletTest, DrawsEveryOwnedKindWithTheSameChance) {
  wallet->PauseWallet(true);
  ClearFloor();
  // Notes without a body: hundreds of them, only their kind matters here.
  wallet->templateDollar = [](kx::engine::Engine& e, GameObject* parent) -> GameObject& {
    GameObject& object = e.CreateObject("Dollar", parent);
    object.AddComponent<Dollar>();
    return object;
  };
  player().listOwn[0]->num = 5;  // a worthier USD note is not drawn more often
  std::map<std::string, int> counts;
  wallet->UpdateSpeed(64.0f);
  // A round gives about 60 notes, one at the resume and 59 from the frames, which stays under the
  // limit of 90. Ten rounds make about 600, so 300 of each kind are expected. The standard
  // deviation is the root of 600 x 0.5 x 0.5, about 12, and the tolerance of 45 is more than three
  // times that.
  for (int round = 0; round < 10; ++round) {
    ClearFloor();
    wallet->PauseWallet(false);
    Frames(59);
    wallet->PauseWallet(true);
    for (auto& note : wallet->listDollars) ++counts[note->gameObject().name()];
  }
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_NEAR(counts["USD_5"], 300, 45);
  EXPECT_NEAR(counts["JPY_10"], 300, 45);
}

TEST_F(WalletTest, ThrowsNotesOntoTheFloorWhereTheyBecomeIdle) {
  Run(2.0);
  ASSERT_FALSE(wallet->listDollars.empty());
  Dollar& first = *wallet->listDollars.front();
  EXPECT_EQ(first.CurrentState, DollarState::IDLE);
  EXPECT_LT(first.transform().position().z, wallet->transform().position().z) << "thrown toward -z";
  EXPECT_NEAR(first.transform().position().y, 0.0f, 0.1f);
}

// With n notes on the floor the robot hand sends k of them per cycle: 1 to m - 1 with
// m = n x 0.3 (m = n when that is 0), and 1 when m is 1.
TEST_F(WalletTest, RobotSortingSendsAShareOfTheIdleNotes) {
  struct Case {
    int notes;
    int least, most;
  };
  // The product is cut to a whole number. 14 notes give 4.2, so m is 4 and 1 to 3 go; 4 notes give
  // 1.2, so m is 1 and one goes; 3 notes give 0.9, cut to 0, so m becomes 3 and 1 or 2 go.
  const Case cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1, 1}, {10, 1, 2}, {14, 1, 3}};
  wallet->PauseWallet(true);
  for (const Case& c : cases) {
    for (int trial = 0; trial < 8; ++trial) {
      ClearFloor();
      // Holds its own references, so the notes can still be counted once they have left the
      // wallet's list.
      std::vector<kx::engine::Ref<Dollar>> placed;
      for (int i = 0; i < c.notes; ++i)
        placed.emplace_back(PlaceNote({DollarType::USD, 1}, Vec3(0.7f * i - 4.0f, 0.05f, 0.0f)));
      // Switching on sends the first batch at once. Switching off with no frame in between leaves
      // exactly one cycle to count.
      wallet->SortAllWallet(true);
      wallet->SortAllWallet(false);
      const auto sent = std::count_if(placed.begin(), placed.end(), [](const auto& d) {
        return d->CurrentState == DollarState::ONDROP;
      });
      EXPECT_GE(sent, c.least) << c.notes << " notes";
      EXPECT_LE(sent, c.most) << c.notes << " notes";
    }
  }
}

TEST_F(WalletTest, RobotSortingSkipsNotesStillFlyingOutAndFliesThePickedOnes) {
  wallet->PauseWallet(true);
  ClearFloor();
  // Held in the air, so it never lands.
  Dollar& flying = PlaceNote({DollarType::USD, 1}, Vec3(0.0f, 3.0f, 0.0f));
  flying.TurnOnPhysics(false);
  flying.SetState(DollarState::FLY_OUT);
  Dollar& idle = PlaceNote({DollarType::USD, 1}, Vec3(1.0f, 0.05f, 0.0f));
  wallet->SortAllWallet(true);
  Run(2.0);
  wallet->SortAllWallet(false);
  EXPECT_EQ(flying.CurrentState, DollarState::FLY_OUT);
  EXPECT_EQ(idle.CurrentState, DollarState::IN_SLOT);
  EXPECT_FLOAT_EQ(player().totalMoney, 1.0f);
  EXPECT_EQ(wallet->listDollars.size(), 1u);
}

TEST_F(WalletTest, GoldTimeMarksTheFloorAndEveryNewNote) {
  wallet->PauseWallet(true);
  ClearFloor();
  Dollar& lying = PlaceNote({DollarType::USD, 1});
  player().goldNum = 1;
  manager->GoldTime();
  EXPECT_TRUE(lying.star->activeSelf());
  EXPECT_TRUE(lying.goldTimeEffect->isPlaying());
  wallet->PauseWallet(false);
  EXPECT_TRUE(wallet->listDollars.back()->star->activeSelf()) << "a note thrown in gold time";
  wallet->PauseWallet(true);
  Run(KestrixManager::kBoosterSeconds + 0.1);
  EXPECT_FALSE(lying.star->activeSelf());
}

TEST_F(WalletTest, UpgradeShowsTheLevelOnTheFloorAndARandomLookPastTheLast) {
  wallet->Upgrade(config->listWallet[1], 1);
  EXPECT_EQ(wallet->floor->sharedMaterial()->name, "tile_1");
  for (int i = 0; i < 10; ++i) {
    // This index is one past the last tile and must still give a look that exists. The pick is
    // random, hence the ten tries.
    wallet->Upgrade(config->listWallet[1], static_cast<int>(config->listTiles.size()));
    const std::string& name = wallet->floor->sharedMaterial()->name;
    EXPECT_TRUE(name == "tile_0" || name == "tile_1") << name;
  }
}

}  // namespace
}  // namespace Kestrix::floor_test
