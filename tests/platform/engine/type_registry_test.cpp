// The engine's components kept by type: what a scene-wide lookup by type finds after each kind
// of change, one rule per test (added, destroyed, deactivated, reactivated, derived types,
// creation order across types, scene loads).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"

namespace kx::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Square and Circle are siblings under Shape, RoundSquare sits two levels below it, and Label
// stands outside, so a lookup for Shape has to accept three added types and refuse the fourth.
// None of them is final, so asking for Square must also bring in RoundSquare.
struct Shape : Component {};
struct Square : Shape {};
struct Circle : Shape {};
struct RoundSquare : Square {};
struct Label : Component {};

// Destroys another object from its own frame, so the lookup is asked mid-frame.
struct Remover : Component {
  // Null means there is nothing to do. OnFrame clears it after use, so one assignment leads to one
  // destruction and one recorded lookup.
  GameObject* victim = nullptr;
  std::vector<Shape*> seenAfter;
  void OnFrame() override {
    if (!victim) return;
    engine().Destroy(*victim);
    // Runs after Destroy but before the frame has ended, and keeps its answer in a member so that
    // the test can read it once Step returns.
    engine().FindObjectsOfType(seenAfter);
    victim = nullptr;
  }
};

TEST(TypeRegistry, AComponentIsFoundFromTheMomentItIsAdded) {
  Engine engine;
  EXPECT_EQ(engine.FindObjectOfType<Square>(), nullptr);
  Square& square = engine.CreateObject("a").AddComponent<Square>();
  EXPECT_EQ(engine.FindObjectOfType<Square>(), &square);
  EXPECT_THAT(engine.FindObjectsOfType<Square>(), ElementsAre(&square));
  EXPECT_THAT(engine.FindObjectsOfType<Label>(), IsEmpty()) << "other types find nothing";
}

TEST(TypeRegistry, ADestroyedComponentIsGoneAtOnceThoughItsHooksWaitForTheEndOfTheFrame) {
  Engine engine;
  GameObject& keep = engine.CreateObject("keep");
  Square& kept = keep.AddComponent<Square>();
  GameObject& doomed = engine.CreateObject("doomed");
  doomed.AddComponent<Square>();
  Remover& remover = engine.CreateObject("remover").AddComponent<Remover>();
  remover.victim = &doomed;
  engine.Step(0.01f);
  EXPECT_THAT(remover.seenAfter, ElementsAre(&kept)) << "marked for destruction: not found";
  // Passing true also admits components of inactive objects, so the doomed square is shown to be
  // gone and not merely filtered out as inactive.
  EXPECT_THAT(engine.FindObjectsOfType<Square>(true), ElementsAre(&kept));

  // A component destroyed on its own, its object staying.
  Square& second = keep.AddComponent<Square>();
  // The object holds two Squares at this point and only the one passed in may leave. No Step
  // follows, so the lookup has to change at the call itself.
  engine.Destroy(kept);
  EXPECT_THAT(engine.FindObjectsOfType<Square>(true), ElementsAre(&second));
}

TEST(TypeRegistry, AnInactiveObjectsComponentsAreFoundOnlyWhenAskedForAndAgainOnceReactivated) {
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent);
  Square& first = engine.CreateObject("first").AddComponent<Square>();
  // The child object is older than the object named "first", but its Square is added later. The
  // expected order, first then nested, therefore follows the creation of the components and not of
  // their objects.
  Square& nested = child.AddComponent<Square>();

  parent.SetActive(false);  // the child goes inactive in the hierarchy with it
  EXPECT_THAT(engine.FindObjectsOfType<Square>(), ElementsAre(&first));
  EXPECT_THAT(engine.FindObjectsOfType<Square>(true), ElementsAre(&first, &nested));
  EXPECT_EQ(engine.FindObjectOfType<Square>(true), &first);

  first.gameObject().SetActive(false);
  // The parent is still inactive here, so neither Square is left for the default lookup.
  EXPECT_EQ(engine.FindObjectOfType<Square>(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Square>(true), &first);

  // The nested Square becomes active before the first one does, so a registry that appended on
  // reactivation would list them the other way round.
  parent.SetActive(true);
  first.gameObject().SetActive(true);
  EXPECT_THAT(engine.FindObjectsOfType<Square>(), ElementsAre(&first, &nested))
      << "reactivated objects keep their place in the creation order";
}

TEST(TypeRegistry, ADisabledComponentOnAnActiveObjectIsStillFound) {
  Engine engine;
  Square& square = engine.CreateObject("a").AddComponent<Square>();
  // Disabling touches the component alone. The default lookup filters on whether the object is
  // active, so this Square still counts.
  square.SetEnabled(false);
  EXPECT_EQ(engine.FindObjectOfType<Square>(), &square);
}

TEST(TypeRegistry, ALookupForABaseFindsEveryDerivedTypeInCreationOrder) {
  Engine engine;
  Circle& circle = engine.CreateObject("circle").AddComponent<Circle>();
  Square& square = engine.CreateObject("square").AddComponent<Square>();
  engine.CreateObject("label").AddComponent<Label>();
  EXPECT_THAT(engine.FindObjectsOfType<Shape>(), ElementsAre(&circle, &square));

  // A derived type first seen after the base was looked up joins that lookup.
  RoundSquare& round = engine.CreateObject("round").AddComponent<RoundSquare>();
  Circle& late = engine.CreateObject("late").AddComponent<Circle>();
  // The types interleave by age. Joining per-type lists end to end would give circle, late,
  // square, round instead.
  EXPECT_THAT(engine.FindObjectsOfType<Shape>(), ElementsAre(&circle, &square, &round, &late));
  EXPECT_THAT(engine.FindObjectsOfType<Square>(), ElementsAre(&square, &round));
  EXPECT_EQ(engine.FindObjectOfType<Square>(), &square);

  circle.gameObject().SetActive(false);
  EXPECT_EQ(engine.FindObjectOfType<Shape>(), &square) << "the earliest made that is active";
  // Five components were added, and the circle's object is inactive: square, label, round and late
  // remain.
  EXPECT_THAT(engine.FindObjectsOfType<Component>().size(), 4u) << "the base of all finds all";
}

TEST(TypeRegistry, ATypeWhoseLastMemberWentAwayIsMatchedAgainWhenANewOneComes) {
  Engine engine;
  GameObject& holder = engine.CreateObject("holder");
  engine.Destroy(holder.AddComponent<RoundSquare>());         // its bucket is empty from now on
  EXPECT_THAT(engine.FindObjectsOfType<Shape>(), IsEmpty());  // the lookup is made meanwhile
  RoundSquare& again = holder.AddComponent<RoundSquare>();
  EXPECT_THAT(engine.FindObjectsOfType<Shape>(), ElementsAre(&again));
  // Shape was looked up while nothing matched, whereas Square is looked up here for the first
  // time. Both routes must reach the new RoundSquare.
  EXPECT_THAT(engine.FindObjectsOfType<Square>(), ElementsAre(&again));
}

TEST(TypeRegistry, ASceneLoadEmptiesTheLookupsButForWhatIsKeptAcrossScenes) {
  Engine engine;
  GameObject& kept = engine.CreateObject("kept");
  Square& survivor = kept.AddComponent<Square>();
  engine.KeepAcrossScenes(kept);
  Square* built = nullptr;
  // The builder hands out the new Square's address through the captured pointer, so the
  // expectation can name it.
  engine.LoadScene([&](Engine& e) { built = &e.CreateObject("built").AddComponent<Square>(); });
  EXPECT_THAT(engine.FindObjectsOfType<Square>(), ElementsAre(&survivor, built));
  engine.ReloadScene();
  // Two and not three: the survivor and one square built by the scene. The size is asserted first
  // because the next line indexes the result.
  ASSERT_EQ(engine.FindObjectsOfType<Square>().size(), 2u);
  EXPECT_EQ(engine.FindObjectsOfType<Square>()[0], &survivor);
}

TEST(TypeRegistry, EachEngineKeepsItsOwnComponents) {
  Engine first;
  Square& mine = first.CreateObject("a").AddComponent<Square>();
  // Made while the first engine already holds a Square, so state shared between engines would show
  // up in its lookup.
  Engine second;
  EXPECT_THAT(second.FindObjectsOfType<Square>(), IsEmpty());
  EXPECT_THAT(first.FindObjectsOfType<Square>(), ElementsAre(&mine));
}

}  // namespace
}  // namespace kx::engine
