// The sorting floor's front door.
//
//   kestrix_manager.h  the game manager: start sequence, cash, milestones, slots, pausing,
//                      and the two boosters
//   wallet.h           the note generator and the boosters' work on the floor
//   banknote.h         one note: look, physics switch, state, tap
//   slot.h             one currency's tray: flight, collection, batches for the machine
//   counter_machine.h  the batch bonus and its reward offer
//   milestone_ladder.h the milestone goals past the authored list
// floor_screens.h and floor_sounds.h are the floor's own helpers.
#pragma once

#include "floor/banknote.h"
#include "floor/counter_machine.h"
#include "floor/kestrix_manager.h"
#include "floor/milestone_ladder.h"
#include "floor/slot.h"
#include "floor/wallet.h"
