// ShakingCard: a damped random roll of a transform, for scene bindings (buttons, animation
// events); nothing in the game code calls it.
//
// StartShake rolls `shakeCam` about its z axis by a random angle each frame, at full strength
// for the first three quarters of `shakeDuration` and fading to nothing over the last quarter;
// the last (nearly zero) roll stays. With `unlimitTime` the shake starts over at full strength
// every `shakeDuration` seconds until StopShake. Rolls draw from the game's random source.
#pragma once

#include "platform/engine/engine.h"

namespace Kestrix {

class ShakingCard : public kx::engine::Component {
 public:
  float shakeDuration = 0.5f;   // seconds
  float shakeMagnitude = 0.1f;  // degrees of roll at full strength
  bool unlimitTime = false;
  kx::engine::Ref<kx::engine::GameObject>
      shakeCam;  // whose transform is rolled; set with the scene

  // Stops this component's routines and starts the shake.
  void StartShake();
  // Puts `shakeCam` back to no rotation and stops this component's routines.
  void StopShake();

  // The strength of the shake (0 to 1) at `ratio` of its duration.
  static float Damper(float ratio);

 private:
  kx::engine::Routine shake();
  void setRoll(float degrees);
};

}  // namespace Kestrix
