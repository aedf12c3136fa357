// The parts of a sorting floor that the floor tests' world (tests/floor/floor_world.h) and the
// floor benchmarks (bench/floor_bench.cpp) both build: the note as its template authors it,
// the ground, the game manager with its booster timers, the wallet and a slot. Each returns
// what it made; what a fixture adds around them (its sounds, dialogs, the slots' extras) is
// its own.
#pragma once

#include <string>

#include "data/game_records.h"
#include "floor/kestrix_manager.h"
#include "floor/slot.h"
#include "floor/wallet.h"
#include "platform/engine/engine.h"

namespace Kestrix::floor_support {

// A note as the template authors it: a thin box with a body, a landing trigger, an animator
// with "Idle" and "Hold", a hidden star and a sparkle.
kx::engine::GameObject& MakeNote(kx::engine::Engine& engine, kx::engine::GameObject* parent);

// The floor the notes land on ("Ground", tagged so), a 40 x 40 box whose top is at y = 0.
kx::engine::GameObject& MakeGround(kx::engine::Engine& engine);

// The game manager with the robot hand's and gold time's timers (and their sub-timers).
KestrixManager& MakeManager(kx::engine::Engine& engine);

// The wallet throwing MakeNote notes from (0, 0.3, 4) onto a "Floor", given to `manager`.
Wallet& MakeWallet(kx::engine::Engine& engine, KestrixManager& manager);

// A slot of `currency` named `name` at (x, 0, -4) with its texts and mesh; not yet listed by
// the manager, so the caller adds what its slots carry besides.
Slot& MakeSlot(kx::engine::Engine& engine, DollarType currency, std::string name, float x);

}  // namespace Kestrix::floor_support
