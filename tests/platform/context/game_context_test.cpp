#include "platform/context/game_context.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kx::context {
namespace {

std::vector<std::string>* g_goneOrder = nullptr;

// Slots that note when they go, and which context was current then.
struct Folders {
  ~Folders() { g_goneOrder->push_back("folders"); }
  int value = 0;
};
struct Store {
  Store() { Current().Get<Folders>(); }  // made on the way: it must outlive the store
  ~Store() {
    // Going last but one, it still finds what it was made on, in its own context.
    g_goneOrder->push_back(Current().Find<Folders>() ? "store (folders there)" : "store (alone)");
  }
};

TEST(GameContext, MakesEachSlotOnceAndUndoesThemInReverseWithTheContextCurrent) {
  std::vector<std::string> gone;
  g_goneOrder = &gone;
  {
    GameContext game;
    EXPECT_EQ(game.Find<Folders>(), nullptr);
    {
      const Scope scope(&game);
      Store& store = game.Get<Store>();  // makes Folders first, from its constructor
      EXPECT_EQ(&game.Get<Store>(), &store);
      Current().Get<Folders>().value = 7;
    }
    ASSERT_NE(game.Find<Folders>(), nullptr);
    EXPECT_EQ(game.Find<Folders>()->value, 7);
    // Another context has slots of its own.
    GameContext other;
    EXPECT_EQ(other.Get<Folders>().value, 0);
    EXPECT_EQ(CurrentOrNull(), nullptr);
  }
  g_goneOrder = nullptr;
  // `other` went first (its folders); then the store before the folders it was made on.
  EXPECT_EQ(gone, (std::vector<std::string>{"folders", "store (folders there)", "folders"}));
  EXPECT_EQ(CurrentOrNull(), nullptr);
}

TEST(GameContext, TheCurrentContextIsPerThreadAndASlotIsMadeOnceFromManyThreads) {
  GameContext game;
  const Scope scope(&game);
  GameContext* seenOnOtherThread = &game;
  std::thread([&] { seenOnOtherThread = CurrentOrNull(); }).join();
  EXPECT_EQ(seenOnOtherThread, nullptr);
  EXPECT_EQ(&Current(), &game);

  struct Counted {
    int value = 0;
  };
  std::vector<Counted*> got(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&, i] { got[i] = &game.Get<Counted>(); });
  for (std::thread& t : threads) t.join();
  // Racing threads may each make one, but every one of them gets the one that was kept.
  for (Counted* c : got) EXPECT_EQ(c, got.front());
  EXPECT_EQ(game.Find<Counted>(), got.front());
}

}  // namespace
}  // namespace kx::context
