/*
 * Steps an engine three times with one counting component and expects one OnFrame call per Step,
 * the first Step included.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

using namespace kx::engine;

struct Counter : Component {
  int frames = 0;
  void OnFrame() override { ++frames; }
};

TEST(EngineSmoke, StepsFrames) {
  Engine engine;
  auto& object = engine.CreateObject("a");
  auto& counter = object.AddComponent<Counter>();
  for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
  EXPECT_EQ(counter.frames, 3);
}

}  // namespace
