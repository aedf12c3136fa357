// WelcomeBack: offers what the wallet earned while the player was away (data/welcome_back.h),
// once per absence.
//
// The absence: from the record's last save to the device's clock. The save file carries that
// moment as its own modification time (each local save dates it by the device's clock), so
// the sum and what guards it land on the disk in one atomic write: once the sum is collected,
// the save that holds it also moves the absence's start to now. A clock moved back pays
// nothing; a clock moved forward pays at most the cap. Within a run, a return to the game after
// it lost focus counts from the moment it lost focus.
//
// The offer opens once the record is loaded and the floor is free: no dialog, no page over the
// floor, no advert, no gift box or counter machine holding the floor. The player collects the
// sum, or doubles it with a rewarded advert; either way the record is saved at once, so the same
// absence is never offered again.
//
// Main thread.
#pragma once

#include <optional>

#include "data/welcome_back.h"
#include "platform/device/clock.h"
#include "platform/engine/engine.h"

namespace Kestrix {

class WelcomeBackDialog;

// What happened to this run's offers, for the run report.
struct WelcomeBackTally {
  double secondsAway = 0.0;
  float cashOffered = 0.0f;
  float cashCollected = 0.0f;
  bool doubled = false;
};

class WelcomeBack : public kx::engine::Component {
 public:
  kx::engine::Ref<WelcomeBackDialog> dialog;  // authored

  // The offer found and not yet shown (the floor was busy), or nothing.
  const std::optional<WelcomeBackOffer>& PendingOffer() const { return pending_; }
  // Every offer of the run so far, summed (a run with one absence has one).
  const WelcomeBackTally& Tally() const { return tally_; }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnFocus(bool hasFocus) override;

 private:
  // The absence since `since` becomes the offer waiting for the floor to be free.
  void findOffer(std::optional<kx::device::SystemTime> since);
  bool floorIsFree() const;
  void collect(float cash, bool doubled);

  WelcomeBackRules rules_;
  bool checkedAtLoad_ = false;
  std::optional<kx::device::SystemTime> lostFocusAt_;
  std::optional<WelcomeBackOffer> pending_;
  WelcomeBackTally tally_;
};

}  // namespace Kestrix
