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

// Wakes another component from its own frame hook.
struct Waker : Component {
  Waker(Calls& calls, Component*& target) : calls_(calls), target_(target) {}
  void OnFrame() override {
    calls_.push_back("waker.frame");
    if (target_) target_->SetEnabled(true);
  }

 private:
  Calls& calls_;
  Component*& target_;
};

TEST(FrameWalks, ALongRunOfSleepingComponentsIsPassedOverAndOneWokenLaterInTheWalkRunsAtOnce) {
  Calls calls;
  Engine engine;
  Component* toWake = nullptr;
  engine.CreateObject("waker").AddComponent<Waker>(calls, toWake);
  // More sleepers than a whole number of eight, on both sides of the one woken.
  std::vector<Ticker*> sleepers;
  for (int i = 0; i < 11; ++i)
    sleepers.push_back(&engine.CreateObject("s").AddComponent<Ticker>(calls, "s"));
  Ticker& late = engine.CreateObject("late").AddComponent<Ticker>(calls, "late");
  for (int i = 0; i < 13; ++i)
    sleepers.push_back(&engine.CreateObject("s").AddComponent<Ticker>(calls, "s"));
  engine.CreateObject("last").AddComponent<Ticker>(calls, "last");  // stays awake, after them all
  engine.Step(0.0f);                                                // every one started
  for (Ticker* s : sleepers) s->SetEnabled(false);
  late.SetEnabled(false);
  calls.clear();
  engine.Step(0.0f);
  EXPECT_EQ(calls, (Calls{"waker.frame", "last.frame"}));

  calls.clear();
  toWake = &late;
  engine.Step(0.0f);
  EXPECT_EQ(calls, (Calls{"waker.frame", "late.frame", "last.frame"}))
      << "woken by an earlier component, it runs in the same walk";

  calls.clear();
  toWake = nullptr;
  sleepers.back()->gameObject().SetActive(false);
  sleepers.back()->gameObject().SetActive(true);
  engine.Step(0.0f);
  EXPECT_EQ(calls, (Calls{"waker.frame", "late.frame", "last.frame"}))
      << "a disabled one stays asleep through its object's activation";
  sleepers.front()->SetEnabled(true);
  calls.clear();
  engine.Step(0.0f);
  EXPECT_EQ(calls, (Calls{"waker.frame", "s.frame", "late.frame", "last.frame"}));
}

}  // namespace
}  // namespace kx::engine
