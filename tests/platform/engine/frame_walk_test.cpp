// The frame's walks skip types without the hook: a type that overrides OnFrame or OnFixedStep
// keeps being called in creation order, whatever else in the scene has no such hook, and
// across types that share a base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace kx::engine {
namespace {

using Calls = std::vector<std::string>;

struct Quiet : Component {};
struct Ticker : Component {
  Ticker(Calls& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
  void OnFrame() override { calls_.push_back(name_ + ".frame"); }
  void OnFixedStep() override { calls_.push_back(name_ + ".fixed"); }

 protected:
  Calls& calls_;
  std::string name_;
};
// Derives from a type with both hooks and adds nothing: it still has them.
struct QuietTicker : Ticker {
  using Ticker::Ticker;
};

TEST(FrameWalks, TypesWithoutAHookAreSkippedAndTheOthersRunInCreationOrder) {
  Calls calls;
  Engine engine;
  engine.CreateObject("q1").AddComponent<Quiet>();
  engine.CreateObject("a").AddComponent<Ticker>(calls, "a");
  engine.CreateObject("q2").AddComponent<Quiet>();
  engine.CreateObject("b").AddComponent<QuietTicker>(calls, "b");
  engine.Step(0.02f);
  EXPECT_EQ(calls, (Calls{"a.fixed", "b.fixed", "a.frame", "b.frame"}));

  calls.clear();
  engine.CreateObject("q3").AddComponent<Quiet>();  // a type already known to be quiet
  engine.CreateObject("c").AddComponent<Ticker>(calls, "c");
  engine.Step(0.02f);
  EXPECT_EQ(calls, (Calls{"a.fixed", "b.fixed", "c.fixed", "a.frame", "b.frame", "c.frame"}));
}

TEST(FrameWalks, AComponentDisabledOrOnAnInactiveObjectIsCalledAgainOnceLiveAgain) {
  Calls calls;
  Engine engine;
  Ticker& a = engine.CreateObject("a").AddComponent<Ticker>(calls, "a");
  engine.Step(0.0f);
  a.SetEnabled(false);
  engine.Step(0.0f);
  a.gameObject().SetActive(false);
  a.SetEnabled(true);
  engine.Step(0.0f);
  EXPECT_TRUE(calls.size() == 1u && calls[0] == "a.frame") << "called while live only";
  a.gameObject().SetActive(true);
  engine.Step(0.0f);
  EXPECT_EQ(calls, (Calls{"a.frame", "a.frame"}));
}

}  // namespace
}  // namespace kx::engine
