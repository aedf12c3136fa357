// What reaches the components from outside the scene: the frame's input and the application's
// focus, pause and quit notifications.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/journal.h"

namespace kx::engine {
namespace {

using ::testing::ElementsAre;
using testing::Journal;
using testing::Recorder;

// Input fed between steps belongs to the next Step alone: frame 1 sees space and both taps, frame
// 2 sees nothing, and frame 3 sees the A key pressed after frame 2.
TEST(Input, EventsLastForTheFrameTheyWereFedBefore) {
  Journal journal;
  Engine engine;
  Recorder& reader = engine.CreateObject("reader").AddComponent<Recorder>(journal, "r", false);
  std::vector<std::string> seen;
  reader.action = [&](Recorder& self, std::string_view hook) {
    // The action is called for other hooks too, and a reading from those would add extra entries.
    if (hook != "Frame") return;
    const Input& input = self.engine().input();
    seen.push_back(std::to_string(self.frames) + (input.KeyDown(Key::Space) ? " space" : "") +
                   (input.KeyDown(Key::A) ? " a" : "") + " taps " +
                   std::to_string(input.Taps().size()));
  };

  engine.input().PressKey(Key::Space);
  engine.input().TapAt({10.0f, 20.0f});
  engine.input().TapAt({30.0f, 40.0f});
  engine.Step(0.02f);
  // Input is already cleared when Step returns. Clearing it at the start of the next Step would
  // wipe what was fed in between.
  EXPECT_TRUE(engine.input().Taps().empty());
  EXPECT_FALSE(engine.input().KeyDown(Key::Space));
  engine.Step(0.02f);
  engine.input().PressKey(Key::A);
  engine.Step(0.02f);
  EXPECT_THAT(seen, ElementsAre("1 space taps 2", "2 taps 0", "3 a taps 0"));
}

// One notification to send and the hook name the Recorder is expected to write for it; name
// becomes the suffix of the test's name.
struct EventCase {
  const char* name;
  std::function<void(Engine&)> send;
  const char* hook;
};

class ApplicationEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(ApplicationEvents, ReachOnlyLiveComponents) {
  Journal journal;
  Engine engine;
  engine.CreateObject("live").AddComponent<Recorder>(journal, "live");
  engine.CreateObject("disabled").AddComponent<Recorder>(journal, "disabled").SetEnabled(false);
  GameObject& asleep = engine.CreateObject("asleep");
  asleep.SetActive(false);
  asleep.AddComponent<Recorder>(journal, "asleep");
  // Discards what was written during setup, so only entries caused by the event are compared.
  journal.Take();

  GetParam().send(engine);
  // ElementsAre demands exactly one entry, so a call to the disabled component or to the one on
  // the inactive object fails the test.
  EXPECT_THAT(journal.Take(), ElementsAre(std::string("live.") + GetParam().hook));
}

// Focus and pause each take a flag whose two values lead to different hooks, which makes five
// cases from three senders.
INSTANTIATE_TEST_SUITE_P(
    Events, ApplicationEvents,
    ::testing::Values(EventCase{"FocusLost", [](Engine& e) { e.SendFocus(false); }, "Unfocus"},
                      EventCase{"FocusGained", [](Engine& e) { e.SendFocus(true); }, "Focus"},
                      EventCase{"Paused", [](Engine& e) { e.SendPause(true); }, "Pause"},
                      EventCase{"Resumed", [](Engine& e) { e.SendPause(false); }, "Unpause"},
                      EventCase{"Quit", [](Engine& e) { e.SendQuit(); }, "Quit"}),
    [](const auto& info) { return std::string(info.param.name); });

// The scene is empty, so the request must not depend on a component handling the hook.
TEST(QuitPath, QuitRequestsTheStop) {
  Engine engine;
  EXPECT_FALSE(engine.QuitRequested());
  engine.SendQuit();
  EXPECT_TRUE(engine.QuitRequested());
}

// The quit path saves and tears down; a component that destroys something there must not make
// the engine skip the components after it.
TEST(QuitPath, DestroyingFromAQuitHookStillLetsEveryComponentQuit) {
  Journal journal;
  Engine engine;
  GameObject& first = engine.CreateObject("first");
  first.AddComponent<Recorder>(journal, "a");
  Recorder& b = engine.CreateObject("second").AddComponent<Recorder>(journal, "b");
  engine.CreateObject("third").AddComponent<Recorder>(journal, "c");
  engine.CreateObject("fourth").AddComponent<Recorder>(journal, "d");
  // The object goes away during SendQuit; a Ref can then be tested and reads false, which a plain
  // reference could not show.
  Ref<GameObject> firstRef = first;
  b.action = [&](Recorder& self, std::string_view hook) {
    if (hook != "Quit") return;
    // One target has already quit and the other is the object whose hook is still running.
    // Removing either at once would shift the entries under the walk.
    self.engine().Destroy(*firstRef);
    self.engine().Destroy(self.gameObject());
  };
  journal.Take();

  engine.SendQuit();
  // The four Quit entries come first, and the Disable and Destroy pairs follow in the order the
  // objects were destroyed, so removal waits until the walk is done.
  EXPECT_THAT(journal.Take(), ElementsAre("a.Quit", "b.Quit", "c.Quit", "d.Quit", "a.Disable",
                                          "a.Destroy", "b.Disable", "b.Destroy"));
  EXPECT_FALSE(firstRef);
  // Four objects were made and two destroyed, leaving the third and fourth.
  EXPECT_EQ(engine.ObjectCount(), 2u);
}

}  // namespace
}  // namespace kx::engine
