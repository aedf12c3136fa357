/*
 * Takes single notes through their states on the simulated floor: idle or thrown, tapped, lifted,
 * flown to the slot of their currency and kept there until the next note arrives. The fixture
 * pauses the wallet and empties the floor first, so a test works with the notes it places itself.
 * Tests then call the note's own entry points, step whole frames, and read state, position,
 * animation and cash. Several waits add a few frames to the note's timing constants, because a
 * change of state shows only on a frame boundary.
 */
#include <gtest/gtest.h>

#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

class Banknote : public FloorWorld {
 protected:
  void SetUp() override {
    // StartFloor has to come first, since it builds the wallet used below. Pausing before clearing
    // matters too: ClearFloor steps a frame of its own, in which a running wallet could throw
    // another note.
    StartFloor();
    wallet->PauseWallet(true);
    ClearFloor();
  }
};

TEST_F(Banknote, SetupNamesTheNoteAndShowsThePictureOfItsDenomination) {
  Dollar& note = PlaceNote({DollarType::USD, 5});
  EXPECT_EQ(note.gameObject().name(), "USD_5");
  EXPECT_EQ(note.mesh->material().mainTexture.name, "usd_5");
  EXPECT_FALSE(note.star->activeSelf());
  EXPECT_EQ(note.data.num, 5);
  player().listOwn[0]->num = 2;
  EXPECT_EQ(note.data.num, 5) << "the note keeps its own copy of its kind";
}

TEST_F(Banknote, TapLiftsFliesArrivesStacksAndIsCollected) {
  Dollar& note = PlaceNote({DollarType::USD, 2});
  Frames(4);  // at rest on the floor
  const Vec3 start = note.transform().position();
  note.DeliverTap();
  EXPECT_EQ(note.CurrentState, DollarState::ONTAP);
  EXPECT_TRUE(note.rigid->isKinematic());
  EXPECT_TRUE(note.anim->IsInState("Hold"));

  Run(Dollar::kLiftSeconds);
  EXPECT_NEAR(note.transform().position().y, start.y + Dollar::kLiftHeight, 1e-4f);
  // After exactly the lift time the note is at full height; one more frame is allowed for the
  // change to ONDROP.
  Frames(1);
  EXPECT_EQ(note.CurrentState, DollarState::ONDROP);
  EXPECT_TRUE(wallet->listDollars.empty()) << "the note leaves the floor list when it flies";

  Slot& usd = slotOf(DollarType::USD);
  Run(Dollar::kFlightSeconds + 2 * kFrame);
  EXPECT_EQ(note.CurrentState, DollarState::IN_SLOT);
  // Measured from the slot, not from the world origin, so the check holds wherever the slot
  // stands.
  const Vec3 arrived =
      note.transform().position() - (usd.transform().position() + Slot::kArrivalOffset);
  EXPECT_LT(glm::length(arrived), 1e-4f);
  EXPECT_NEAR(note.transform().localEulerAngles.y, Slot::kArrivalYaw, 1e-3f);
  EXPECT_FLOAT_EQ(player().totalMoney, 2.0f);
  ASSERT_EQ(usd.listDollars.size(), 1u);
  EXPECT_EQ(usd.listDollars[0].get(), &note);

  // The next arrival takes its place and the first note is destroyed.
  kx::engine::Ref<Dollar> first(note);
  Dollar& second = PlaceNote({DollarType::USD, 1}, Vec3(1.0f, 0.05f, 0.0f));
  second.DeliverTap();
  Run(Dollar::kLiftSeconds + Dollar::kFlightSeconds + 4 * kFrame);
  // The Ref reads as false once its note is gone. From here on the plain reference `note` must not
  // be used.
  EXPECT_FALSE(first) << "destroyed when the second landed";
  ASSERT_EQ(usd.listDollars.size(), 1u);
  EXPECT_EQ(usd.listDollars[0].get(), &second);
  // 2 from the first note plus 1 from the second, at the USD rate of 1.
  EXPECT_FLOAT_EQ(player().totalMoney, 3.0f);
}

TEST_F(Banknote, OnlyAFlyingOrIdleNoteReactsToATapAndOnlyOnce) {
  Dollar& note = PlaceNote({DollarType::USD, 1});
  note.DeliverTap();
  // Both taps arrive before a frame is stepped, so the first must change the state at once for the
  // second to be ignored.
  note.DeliverTap();
  Run(1.0);
  EXPECT_FLOAT_EQ(player().totalMoney, 1.0f) << "one lift, one collection";
  note.DeliverTap();
  Run(1.0);
  EXPECT_FLOAT_EQ(player().totalMoney, 1.0f) << "a note in its slot ignores taps";

  Dollar& reserved = PlaceNote({DollarType::USD, 1}, Vec3(1.0f, 0.05f, 0.0f));
  reserved.SetState(DollarState::ONDROP);
  reserved.DeliverTap();
  EXPECT_EQ(reserved.CurrentState, DollarState::ONDROP);
}

TEST_F(Banknote, ANoteTappedInMidAirLiftsFromThereAndIgnoresTheFloorLater) {
  Dollar& note = PlaceNote({DollarType::USD, 1}, Vec3(0.0f, 2.0f, 0.0f));
  note.SetState(DollarState::FLY_OUT);
  note.DeliverTap();
  Run(Dollar::kLiftSeconds);
  // The start height of 2 plus the lift gives 3, so the lift counts from where the tap caught the
  // note.
  EXPECT_NEAR(note.transform().position().y, 3.0f, 1e-3f);
  Run(1.0);
  EXPECT_EQ(note.CurrentState, DollarState::IN_SLOT);
}

TEST_F(Banknote, AThrownNoteLandsOnTheFloorOrOnAnotherNote) {
  Dollar& below = PlaceNote({DollarType::USD, 1}, Vec3(0.0f, 0.05f, 0.0f));
  Run(0.5);
  // Same x and z as the note below, so it comes down on that note and not on bare floor.
  Dollar& above = PlaceNote({DollarType::USD, 1}, Vec3(0.0f, 0.3f, 0.0f));
  below.SetState(DollarState::FLY_OUT);
  above.SetState(DollarState::FLY_OUT);
  above.AddForce(Vec3(0.0f));
  Run(1.0);
  EXPECT_EQ(below.CurrentState, DollarState::IDLE);
  EXPECT_EQ(above.CurrentState, DollarState::IDLE);
  EXPECT_TRUE(above.anim->IsInState("Idle"));
}

// The landing volume listens only while the note can land: thrown, or put back on the floor.
TEST_F(Banknote, TheLandingVolumeIsOnOnlyWhileTheNoteCanLand) {
  Dollar& note = PlaceNote({DollarType::USD, 1}, Vec3(0.0f, 0.3f, 0.0f));
  // A zero force still counts as a throw: the landing volume is expected on although nothing
  // pushes the note.
  note.AddForce(Vec3(0.0f));
  ASSERT_NE(note.landing.get(), nullptr);
  EXPECT_TRUE(note.landing->enabled());
  Run(1.0);
  ASSERT_EQ(note.CurrentState, DollarState::IDLE);
  EXPECT_FALSE(note.landing->enabled()) << "lying on the floor";

  note.SetState(DollarState::FLY_OUT);  // put back, as the floor keeper does it
  EXPECT_TRUE(note.landing->enabled());
  Run(0.5);
  EXPECT_EQ(note.CurrentState, DollarState::IDLE) << "it lands again where it lies";
  EXPECT_FALSE(note.landing->enabled());

  note.DeliverTap();
  EXPECT_FALSE(note.landing->enabled()) << "lifted";
  Run(Dollar::kLiftSeconds + 2 * kFrame);
  EXPECT_EQ(note.CurrentState, DollarState::ONDROP);
  EXPECT_FALSE(note.landing->enabled()) << "flying to its slot";
}

TEST_F(Banknote, TheFlightTurnsTheYawAsAPlainNumber) {
  Dollar& note = PlaceNote({DollarType::USD, 1});
  note.TurnOnPhysics(false);
  note.transform().localEulerAngles = Vec3(0.0f, 350.0f, 0.0f);
  note.SetState(DollarState::ONDROP);
  slotOf(DollarType::USD).MoveTo(note, 1.0f);
  float lowest = 360.0f;
  // 70 frames are about 1.09 s. The loop stops once the yaw is between 160 and 200, so `lowest`
  // shows which way it turned. A path from 350 through 0 would leave a value near 0 and fail the
  // first check; one that kept counting up past 360 would leave about 350 and fail the second.
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    lowest = std::min(lowest, note.transform().localEulerAngles.y);
    if (note.transform().localEulerAngles.y < 200.0f &&
        note.transform().localEulerAngles.y > 160.0f)
      break;
  }
  EXPECT_GT(lowest, 160.0f) << "from 350 down through 180, never forward through 0";
  EXPECT_LT(lowest, 200.0f);
}

}  // namespace
}  // namespace Kestrix::floor_test
