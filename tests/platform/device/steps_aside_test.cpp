/*
 * Checks a list of steps that runs on another thread while its owner polls Ready or waits in Get.
 * Get collects the result once, passing on what a step threw, and leaves the object no longer
 * valid.
 */
#include "platform/device/steps_aside.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kx::device {
namespace {

TEST(StepsAside, RunsItsStepsInOrderOffTheCallersThreadAndIsCollectedOnce) {
  std::vector<std::string> ran;
  std::vector<std::thread::id> threads;
  std::vector<StepsAside::Step> steps;
  // Each step takes the name by value but the two lists by reference, so the lists must live until
  // the steps are done.
  for (const char* name : {"floor", "notes", "icons"})
    steps.push_back([&ran, &threads, name] {
      ran.push_back(name);
      threads.push_back(std::this_thread::get_id());
    });
  StepsAside aside(std::move(steps));
  EXPECT_TRUE(aside.valid());
  // Get waits for the last step, so the lists can be read below without a lock.
  aside.Get();
  EXPECT_FALSE(aside.valid());
  EXPECT_FALSE(aside.Ready()) << "collected: nothing left to be ready";
  EXPECT_EQ(ran, (std::vector<std::string>{"floor", "notes", "icons"}));
  for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
  aside.Get();  // a second collection does nothing

  const StepsAside none;
  EXPECT_FALSE(none.valid());
  EXPECT_FALSE(none.Ready());
}

TEST(StepsAside, AStepThatThrowsEndsTheListAndItsCollectorHearsWhy) {
  bool lastRan = false;
  StepsAside aside(
      {[] {}, [] { throw std::runtime_error("out of paint"); }, [&lastRan] { lastRan = true; }});
  while (!aside.Ready()) std::this_thread::yield();
  try {
    aside.Get();
    ADD_FAILURE() << "the step's failure was not passed on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "out of paint");
  }
  EXPECT_FALSE(lastRan);
  // A failed run counts as collected too, although Get left by an exception.
  EXPECT_FALSE(aside.valid());
}

}  // namespace
}  // namespace kx::device
