// Scenes: loading, reloading, objects kept across scenes, and finding components in the scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/journal.h"

namespace kx::engine {
namespace {

using ::testing::ElementsAre;
using testing::Journal;
using testing::Recorder;
using testing::SystemRecorder;

// Names come out in the order Roots() yields them, so an ElementsAre on the result checks which
// roots exist and also how they are ordered.
std::vector<std::string> RootNames(const Engine& engine) {
  std::vector<std::string> names;
  for (const GameObject* root : engine.Roots()) names.push_back(root->name());
  return names;
}

TEST(Scenes, LoadKeepsObjectsKeptAcrossScenesAndDestroysTheRest) {
  Journal journal;
  Engine engine;
  GameObject& music = engine.CreateObject("music");
  GameObject& speaker = engine.CreateObject("speaker", &music);
  speaker.AddComponent<Recorder>(journal, "speaker");
  engine.KeepAcrossScenes(speaker);  // keeps its whole root
  GameObject& level = engine.CreateObject("level");
  engine.CreateObject("floor", &level).AddComponent<Recorder>(journal, "floor");
  // Take hands over what was journaled so far and empties the journal. Dropping the entries from
  // the setup here leaves the next check with just what the load causes.
  journal.Take();

  int builds = 0;
  engine.LoadScene([&](Engine& e) {
    // The engine holds on to this builder: LoadScene runs it once and ReloadScene runs it again,
    // which the count shows.
    ++builds;
    e.CreateObject("fresh");
  });
  EXPECT_EQ(builds, 1);
  // The speaker has a Recorder too, so its absence here proves that a kept object gets neither
  // hook during a load. The level has no Recorder and goes unseen.
  EXPECT_THAT(journal.Take(), ElementsAre("floor.Disable", "floor.Destroy"));
  // The music object was never passed to KeepAcrossScenes itself; it stays because its child was.
  // The speaker is no root, so it is checked by name instead.
  EXPECT_THAT(RootNames(engine), ElementsAre("music", "fresh"));
  EXPECT_NE(engine.FindObject("speaker"), nullptr);

  engine.ReloadScene();
  EXPECT_EQ(builds, 2);
  EXPECT_THAT(RootNames(engine), ElementsAre("music", "fresh"));
  // The three are music, speaker and one fresh. If the reload had left the first fresh object
  // standing, there would be four.
  EXPECT_EQ(engine.ObjectCount(), 3u);
  EXPECT_EQ(engine.SceneLoadCount(), 2u);
  // Keeping outlasts more than one load: the speaker was marked once and still gets no hook on the
  // second. The fresh objects journal nothing.
  EXPECT_THAT(journal.Take(), ::testing::IsEmpty());
}

TEST(Scenes, ReloadDuringAFrameWaitsForTheEndOfTheFrame) {
  Journal journal;
  SystemRecorder system(journal);  // outlives the engine, which holds on to it
  Engine engine;
  engine.AddSystem(system);
  // The reload runs the builder again and gives the new component this same action. Without the
  // flag the new level would ask for another reload in its own first frame.
  bool reloaded = false;
  engine.LoadScene([&](Engine& e) {
    GameObject& level = e.CreateObject("level");
    Recorder& l = level.AddComponent<Recorder>(journal, "l");
    level.AddComponent<Recorder>(journal, "later");
    l.action = [&](Recorder& self, std::string_view hook) {
      if (hook != "Frame" || reloaded) return;
      reloaded = true;
      self.engine().ReloadScene();
      // The call returns with the old scene whole: the count has not moved and the level is still
      // found, so the hook may go on using its own object.
      EXPECT_EQ(self.engine().SceneLoadCount(), 1u);
      EXPECT_EQ(self.engine().FindObject("level"), &self.gameObject());
    };
  });
  journal.Take();

  engine.Step(0.01f);  // no fixed step in this frame
  // The old scene finishes its frame, system hooks included, before it is torn down. All Disable
  // hooks run before the first Destroy hook, while the new components go through Create and Enable
  // one by one. Their Start is absent because it waits for the next Step.
  EXPECT_THAT(journal.Take(),
              ElementsAre("l.Start", "later.Start", "l.Frame", "later.Frame", "system.Frame",
                          "system.Draw", "l.Disable", "later.Disable", "l.Destroy", "later.Destroy",
                          "l.Create", "l.Enable", "later.Create", "later.Enable"));
  EXPECT_EQ(engine.SceneLoadCount(), 2u);
  EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST(Scenes, LoadAskedForFromADestroyHookWaitsForTheDestructionToFinish) {
  Journal journal;
  Engine engine;
  GameObject& door = engine.CreateObject("door");
  Recorder& d = door.AddComponent<Recorder>(journal, "d");
  door.AddComponent<Recorder>(journal, "d2");
  engine.CreateObject("other").AddComponent<Recorder>(journal, "o");
  d.action = [](Recorder& self, std::string_view hook) {
    // This asks for the load midway through the teardown, when d2 has yet to get its Destroy hook.
    if (hook == "Destroy") self.engine().LoadScene([](Engine& e) { e.CreateObject("next"); });
  };
  journal.Take();

  engine.Destroy(door);
  // d2.Destroy comes ahead of o.Disable, so the load began after the door was fully gone. No Step
  // is needed: outside a frame both the destruction and the waiting load are done by the time
  // Destroy returns.
  EXPECT_THAT(journal.Take(), ElementsAre("d.Disable", "d2.Disable", "d.Destroy", "d2.Destroy",
                                          "o.Disable", "o.Destroy"));
  EXPECT_THAT(RootNames(engine), ElementsAre("next"));
  EXPECT_EQ(engine.SceneLoadCount(), 1u);
}

TEST(Scenes, SceneAskedForWhileBuildingLoadsAfterTheBuild) {
  Engine engine;
  // The string lives inside the running builder. If the inner LoadScene replaced the stored
  // builder at once, the name would be gone when CreateObject reads it below.
  engine.LoadScene([name = std::string("boot screen")](Engine& e) {
    e.LoadScene([](Engine& next) { next.CreateObject("level"); });
    e.CreateObject(name);  // the first build goes on to its end
  });
  // The boot screen object was created and then destroyed by the second load, so both loads count
  // but one root is left.
  EXPECT_THAT(RootNames(engine), ElementsAre("level"));
  EXPECT_EQ(engine.SceneLoadCount(), 2u);
}

// A scene singleton that stays across scenes: the copy a reload builds removes itself.
class Manager : public Component {
 public:
  int level = 0;

 protected:
  // The first Manager finds no other and marks itself as kept. A copy built by a reload finds the
  // kept one, destroys its own object and must return before KeepAcrossScenes, or both would stay.
  void OnCreate() override {
    // Passing true includes inactive objects, so a kept Manager that is switched off still counts
    // as the existing one.
    for (Manager* other : engine().FindObjectsOfType<Manager>(true)) {
      if (other != this) {
        engine().Destroy(gameObject());
        return;
      }
    }
    engine().KeepAcrossScenes(gameObject());
  }
};

TEST(Scenes, CopyOfAKeptSingletonDestroyingItselfWhileBuildingGoesAwayAfterTheBuild) {
  Engine engine;
  int builds = 0;
  engine.LoadScene([&](Engine& e) {
    ++builds;
    Manager& manager = e.CreateObject("manager").AddComponent<Manager>();
    // On the reload this writes 2 into a copy that has already asked for its own destruction. The
    // reference is good because the destruction waits until the builder has returned.
    manager.level = builds;  // the builder may still use what it just made
    e.CreateObject("floor");
  });
  Manager* original = engine.FindObjectOfType<Manager>();
  ASSERT_NE(original, nullptr);

  engine.ReloadScene();
  EXPECT_THAT(engine.FindObjectsOfType<Manager>(true), ElementsAre(original));
  // The level stays 1 because the second build wrote its 2 into the copy and not into the kept
  // Manager.
  EXPECT_EQ(original->level, 1);
  EXPECT_THAT(RootNames(engine), ElementsAre("manager", "floor"));
}

struct Wallet : Component {};
struct Slot : Component {};

TEST(Scenes, FindingComponentsSeesActiveObjectsUnlessAskedOtherwise) {
  Journal journal;
  Engine engine;
  GameObject& asleep = engine.CreateObject("asleep");
  asleep.SetActive(false);
  Wallet& inactive = asleep.AddComponent<Wallet>();
  Wallet& active = engine.CreateObject("awake").AddComponent<Wallet>();
  GameObject& shelf = engine.CreateObject("shelf");
  shelf.SetActive(false);
  // The drawer is not switched off itself, but its parent is, and that is enough to make it count
  // as inactive.
  Wallet& underInactive = engine.CreateObject("drawer", &shelf).AddComponent<Wallet>();

  EXPECT_EQ(engine.FindObjectOfType<Wallet>(), &active);
  // With inactive objects included, the earliest made wins, even over an active one.
  EXPECT_EQ(engine.FindObjectOfType<Wallet>(true), &inactive);
  EXPECT_THAT(engine.FindObjectsOfType<Wallet>(), ElementsAre(&active));
  EXPECT_THAT(engine.FindObjectsOfType<Wallet>(true),
              ElementsAre(&inactive, &active, &underInactive));
  std::vector<Wallet*> reused{&inactive};  // a per-frame caller's vector is cleared first
  engine.FindObjectsOfType(reused);
  EXPECT_THAT(reused, ElementsAre(&active));
  EXPECT_EQ(engine.FindObjectOfType<Slot>(true), nullptr);
  EXPECT_EQ(engine.FindObject("drawer"), nullptr);
  EXPECT_EQ(engine.FindObject("drawer", true), &underInactive.gameObject());

  Recorder& destroyer =
      engine.CreateObject("destroyer").AddComponent<Recorder>(journal, "d", false);
  destroyer.action = [&](Recorder&, std::string_view hook) {
    // Once the object is marked, the hook does nothing, so it is not destroyed a second time.
    if (hook != "Frame" || active.IsDestroying()) return;
    engine.Destroy(active.gameObject());
    EXPECT_EQ(engine.FindObjectOfType<Wallet>(), nullptr) << "a marked object is not found";
  };
  engine.Step(0.02f);
  // After the frame the destroyed Wallet is missing even from the lookup that includes inactive
  // objects.
  EXPECT_THAT(engine.FindObjectsOfType<Wallet>(true), ElementsAre(&inactive, &underInactive));
}

}  // namespace
}  // namespace kx::engine
