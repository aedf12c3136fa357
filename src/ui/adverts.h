// Adverts: what the dialogs need of the adverts (a rewarded advert that doubles an offer, the
// interstitial after a plain claim) without knowing the ads manager, which sits above them in
// the store (store/ads_manager.h implements it with the contract written there).
//
// FindAdverts answers the scene's adverts (the first, inactive ones included), or nullptr
// when the scene has no ads manager (a test fixture): the dialogs then take the not-loaded
// path. Main thread, like the scene it searches.
#pragma once

#include <functional>

#include "platform/engine/engine.h"

namespace Kestrix {

class Adverts {
 public:
  virtual ~Adverts() = default;
  virtual bool RewardedAdvertLoaded() const = 0;
  // Shows the loaded rewarded advert; `rewarded` gets true once the reward is earned (false
  // at once when none is loaded).
  virtual void ShowRewardedAdvert(std::function<void(bool)> rewarded) = 0;
  // Shows an interstitial when one may be shown; `completed` follows once it is on screen, or
  // at once when none is.
  virtual void ShowInterstitialAdvert(std::function<void()> completed) = 0;
};

inline Adverts* FindAdverts(const kx::engine::Engine& engine) {
  return engine.FindObjectOfType<Adverts>(true);
}

}  // namespace Kestrix
