/*
 * Drives PoolOfTips frame by frame and exercises GameUtils::ShuffleList directly. The label serves
 * as the probe for the tips: a draw is noticed when its text changes, so the tests count changes
 * instead of looking inside the component. Both the tips test and the shuffle test seed the shared
 * GameRandom source first, because its state carries over from one draw to the next and a result
 * can be repeated only from a known seed.
 */
#include "device/pool_of_tips.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "device/game_utils.h"
#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace Kestrix {
namespace {

// A power of two, so a frame's length is exact in binary and hundreds of added frames do not
// drift.
constexpr float kFrame = 1.0f / 64.0f;

TEST(PoolOfTips, AFreshTipShowsAtStartAndEveryRefreshRateSecondsOfFrameTime) {
  kx::device::GameRandom().Seed(5);
  kx::engine::Engine engine;
  auto& object = engine.CreateObject("Tips");
  auto& label = object.AddComponent<kx::ui::UIText>();
  label.text = "authored";
  auto& tips = object.AddComponent<PoolOfTips>();
  tips.label = &label;
  // Tips that say when they were drawn: each draw is told from the one before.
  for (int i = 0; i < 1000; ++i) tips.pool.push_back("tip " + std::to_string(i));
  engine.Step(kFrame);
  ASSERT_NE(label.text, "authored");

  std::vector<double> changes;
  std::string shown = label.text;
  // 64 * 35 is 2240 frames, or 35 seconds: past the third change and short of a fourth at about
  // 40.
  for (int frame = 1; frame <= 64 * 35; ++frame) {
    engine.Step(kFrame);
    if (label.text != shown) {
      changes.push_back(frame * static_cast<double>(kFrame));
      shown = label.text;
    }
  }
  // The counter starts at the first frame (which adds its time), so the tips change after
  // 10, 20 and 30 seconds of frames.
  ASSERT_EQ(changes.size(), 3u);
  // The Step before the loop has already added one frame, so the first change falls on loop frame
  // 639: 639 / 64 = 9.984375, one frame short of 10.
  EXPECT_NEAR(changes[0], 10.0 - kFrame, 1e-9);
  EXPECT_NEAR(changes[1] - changes[0], 10.0, 1e-9);
  EXPECT_NEAR(changes[2] - changes[1], 10.0, 1e-9);
}

TEST(PoolOfTips, AnEmptyPoolKeepsTheLabelsText) {
  kx::engine::Engine engine;
  auto& object = engine.CreateObject("Tips");
  auto& label = object.AddComponent<kx::ui::UIText>();
  label.text = "authored";
  auto& tips = object.AddComponent<PoolOfTips>();
  tips.label = &label;
  // 768 frames are 12 seconds, so both the draw at the start and one refresh meet the empty pool.
  for (int i = 0; i < 64 * 12; ++i) engine.Step(kFrame);
  EXPECT_EQ(label.text, "authored");
}

TEST(GameUtilsShuffle, ShufflesInPlaceFromTheSeededSourceAndLeavesShortListsAlone) {
  std::vector<int> one = {7};
  kx::device::GameRandom().Seed(1);
  // The first value seed 1 gives, taken from a separate generator. The shared source still returns
  // it below if the shuffle drew nothing.
  const std::uint64_t before = kx::device::Random(1).NextBits();
  EXPECT_EQ(&GameUtils::ShuffleList(one), &one);
  EXPECT_EQ(one, std::vector<int>{7});
  EXPECT_EQ(kx::device::GameRandom().NextBits(), before) << "a one-element list draws nothing";

  std::vector<int> list(8);
  std::iota(list.begin(), list.end(), 0);
  kx::device::GameRandom().Seed(99);
  std::vector<int> first = list;
  GameUtils::ShuffleList(first);
  kx::device::GameRandom().Seed(99);
  std::vector<int> replay = list;
  GameUtils::ShuffleList(replay);
  EXPECT_EQ(first, replay) << "the same seed, the same order";
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 8u);

  // Every element reaches every place over many shuffles.
  std::set<std::pair<int, int>> seen;
  // Eight values in eight places make 64 pairs. In a fair shuffle a given pair is missed 400 times
  // with a chance of (7/8)^400, about 6e-24.
  for (int round = 0; round < 400; ++round) {
    std::vector<int> shuffled = list;
    GameUtils::ShuffleList(shuffled);
    for (int place = 0; place < 8; ++place)
      seen.insert({shuffled[static_cast<std::size_t>(place)], place});
  }
  EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace Kestrix
