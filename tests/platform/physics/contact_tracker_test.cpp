// Turning "these pairs touch now" into begin and end changes, each reported once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/contact_tracker.h"

namespace kx::physics {
namespace {

const BodyHandle kTrigger{1, 1};
const BodyHandle kFloor{2, 1};
const BodyHandle kNote{3, 1};

class ContactTrackerTest : public ::testing::Test {
 protected:
  // One step: keep the previous pairs `keep` says, touch `touching`, and list the changes.
  std::vector<std::string> Step(const std::vector<BodyHandle>& touching,
                                bool keepPrevious = false) {
    tracker_.BeginStep([&](const TouchPair&) { return keepPrevious; });
    for (BodyHandle other : touching) tracker_.Touch(kTrigger, other);
    std::vector<std::string> changes;
    tracker_.Finish(
        [&](const TouchPair& p) { changes.push_back("begin " + std::to_string(p.other.index)); },
        [&](const TouchPair& p) { changes.push_back("end " + std::to_string(p.other.index)); });
    return changes;
  }

  ContactTracker tracker_;
};

TEST_F(ContactTrackerTest, ReportsEachStartAndEndOnceInKeyOrder) {
  EXPECT_EQ(Step({kNote, kFloor, kNote}), (std::vector<std::string>{"begin 2", "begin 3"}));
  EXPECT_TRUE(Step({kFloor, kNote}).empty());
  EXPECT_EQ(Step({kNote}), std::vector<std::string>{"end 2"});
  EXPECT_EQ(Step({}), std::vector<std::string>{"end 3"});
  EXPECT_EQ(tracker_.TouchingCount(), 0u);
}

TEST_F(ContactTrackerTest, CarriedPairsNeedNoTouch) {
  Step({kFloor});
  // Both sides asleep: the pair is carried, not seen again, and stays touching.
  EXPECT_TRUE(Step({}, /*keepPrevious=*/true).empty());
  EXPECT_EQ(Step({kNote}, /*keepPrevious=*/true), std::vector<std::string>{"begin 3"});
  EXPECT_EQ(tracker_.TouchingCount(), 2u);
}

TEST_F(ContactTrackerTest, ForgottenBodiesEndWithoutAnEvent) {
  Step({kFloor, kNote});
  tracker_.Forget(kNote);
  EXPECT_TRUE(Step({kFloor}).empty());
  // A new body in the same slot is a new pair.
  EXPECT_EQ(Step({kFloor, BodyHandle{3, 2}}), std::vector<std::string>{"begin 3"});
}

}  // namespace
}  // namespace kx::physics
