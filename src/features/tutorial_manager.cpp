/*
 * Keeps the tutorial's progress in the settings store and plays the hints after the first tap.
 * ShowTutorial puts the hand on its target; CompleteTapTree hides it, fades the tool hint in,
 * later swaps it for the tree hint, and stores completion once that has faded out. IsTutorial
 * stays true until that write, so ending_ keeps the hand from returning while the hints play.
 */
#include "features/tutorial_manager.h"

#include <algorithm>

#include "core/animation_helper.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/rect.h"

namespace Kestrix {

bool TutorialManager::IsTutorial() const {
  return kx::storage::Settings().GetInt(kCompleteKey, 0) == 0;
}
// Steps 0 and 1 count as still running, and a store without the key reads as step 0.
bool TutorialManager::IsPPTutorial() const {
  return kx::storage::Settings().GetInt(kStepKey, 0) < 2;
}
int TutorialManager::GetStepTutorial() const { return kx::storage::Settings().GetInt(kStepKey, 0); }

void TutorialManager::ShowTutorial() {
  if (!IsTutorial() || ending_) return;
  kx::engine::GameObject* hand = handTutorial.get();
  if (!hand) return;
  hand->SetActive(true);
  const kx::engine::GameObject* target = treePos.get();
  if (!target) return;
  // UI objects are placed by their layout rectangles, other objects by their transforms.
  auto* handRect = hand->GetComponent<kx::ui::UIRect>();
  const auto* targetRect = target->GetComponent<kx::ui::UIRect>();
  if (handRect && targetRect)
    handRect->anchoredPosition = targetRect->anchoredPosition;
  else
    hand->transform.localPosition = target->transform.localPosition;
}

// The step is stored as passed: 1 leaves this tutorial running, 2 ends it, and later calls then do
// nothing.
void TutorialManager::CompletePPTutorial(int step) {
  if (!IsPPTutorial()) return;
  kx::log::Info("Complete tutorial PP step " + std::to_string(step));
  kx::storage::Settings().SetInt(kStepKey, step);
  kx::storage::Settings().Flush();
}

void TutorialManager::fade(kx::ui::UIGroup* group, float from, float to, bool takesInputAfter) {
  if (!group) return;
  // The animation goes on after this call returns, so its callbacks hold a Ref and check it each
  // time in case the group is gone.
  kx::engine::Ref<kx::ui::UIGroup> ref(group);
  AnimationHelper::lerpMe(
      kFadeSeconds,
      [ref, from, to](float p) {
        if (kx::ui::UIGroup* g = ref.get())
          g->alpha = from + (to - from) * std::clamp(p, 0.0f, 1.0f);
      },
      [ref, takesInputAfter] {
        if (kx::ui::UIGroup* g = ref.get()) {
          g->interactable = takesInputAfter;
          g->blocksRaycasts = takesInputAfter;
        }
      });
}

void TutorialManager::CompleteTapTree() {
  kx::engine::GameObject* hand = handTutorial.get();
  // The visible hand is what admits a tap. It is hidden at once, so a second tap cannot start the
  // sequence again.
  if (!IsTutorial() || !hand || !hand->activeSelf()) return;
  hand->SetActive(false);
  ending_ = true;
  if (kx::ui::UIGroup* tool = toolUpgrade.get()) {
    // fade sets the input flags only when it ends; setting them here lets the hint take input
    // while it is still appearing.
    tool->interactable = tool->blocksRaycasts = true;
    fade(tool, 0.0f, 1.0f, true);
  }
  AnimationHelper::playAfterDelay(*this, kHintSeconds, [this] {
    if (kx::ui::UIGroup* tree = treeUpgrade.get()) {
      tree->interactable = tree->blocksRaycasts = true;
      fade(tree, 0.0f, 1.0f, true);
    }
    fade(toolUpgrade.get(), 1.0f, 0.0f, false);
    AnimationHelper::playAfterDelay(*this, kHintSeconds, [this] {
      kx::engine::Ref<TutorialManager> self(this);
      kx::ui::UIGroup* tree = treeUpgrade.get();
      // Shared by both endings, so completion is stored even when there is no tree hint to fade
      // out.
      auto finish = [self] {
        if (TutorialManager* t = self.get()) {
          if (kx::ui::UIGroup* g = t->treeUpgrade.get())
            g->interactable = g->blocksRaycasts = false;
          kx::storage::Settings().SetInt(kCompleteKey, 1);
          kx::storage::Settings().Flush();
          t->ending_ = false;
        }
      };
      if (!tree) {
        finish();
        return;
      }
      kx::engine::Ref<kx::ui::UIGroup> ref(tree);
      AnimationHelper::lerpMe(
          kFadeSeconds,
          [ref](float p) {
            if (kx::ui::UIGroup* g = ref.get()) g->alpha = 1.0f - std::clamp(p, 0.0f, 1.0f);
          },
          finish);
    });
  });
}

void TutorialManager::OnFrame() {
  if (engine().input().KeyDown(kx::engine::Key::A))
    kx::log::Info(std::string("Check tutorial PP ") + (IsPPTutorial() ? "True" : "False") +
                  " | Check Tutroial " + (IsTutorial() ? "True" : "False"));
}

}  // namespace Kestrix
