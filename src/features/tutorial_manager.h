// TutorialManager: the first-time hint. A pointing hand over a note on the floor until the
// player taps one; then two upgrade hints fade in one after the other (the wallet, then the
// slots) and out again. Stored: "COMPLETE_TUTORIAL" (1 once the whole sequence has run, about
// 6.2 s after the tap) and "COMPLETE_TUTORIAL_PP" (a numbered track that only records how far
// the player got; open while below 2). Every operation guards itself, so calling it at any
// time is harmless. The scene decides when ShowTutorial and CompleteTapTree run
// (TutorialBinding in the scene: the first note at rest, the first note tapped).
#pragma once

#include <string_view>

#include "core/singleton_behavior.h"
#include "platform/engine/engine.h"
#include "platform/ui/group.h"

namespace Kestrix {

class TutorialManager : public SingletonBehavior<TutorialManager> {
 public:
  static constexpr std::string_view kTypeName = "Kestrix.TutorialManager";
  static constexpr std::string_view kCompleteKey = "COMPLETE_TUTORIAL";
  static constexpr std::string_view kStepKey = "COMPLETE_TUTORIAL_PP";
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr float kHintSeconds = 3.0f;

  kx::engine::Ref<kx::engine::GameObject> handTutorial;
  kx::engine::Ref<kx::engine::GameObject> treePos;  // where the hand points
  kx::engine::Ref<kx::ui::UIGroup> toolUpgrade;
  kx::engine::Ref<kx::ui::UIGroup> treeUpgrade;

  bool IsTutorial() const;
  bool IsPPTutorial() const;
  int GetStepTutorial() const;
  void ShowTutorial();
  void CompletePPTutorial(int step);
  void CompleteTapTree();
  // Whether the end sequence is running (from the tap to its stored completion).
  bool IsEnding() const { return ending_; }

 protected:
  void OnFrame() override;

 private:
  void fade(kx::ui::UIGroup* group, float from, float to, bool takesInputAfter);
  bool ending_ = false;
};

}  // namespace Kestrix
