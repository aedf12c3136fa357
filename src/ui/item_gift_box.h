// ItemGiftBox: one reward item shown by the reward and gift box dialogs: a picture and a count
// ("x2", "+500"). Made from an authored template; the dialog that made it destroys it.
#pragma once

#include <string>

#include "data/game_records.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Kestrix {

class ItemGiftBox : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIText> numText;
  kx::engine::Ref<kx::ui::UIImage> itemImg;

  // Shows the picture named `sp` and the text `te`.
  void Setup(const std::string& te, const std::string& sp) {
    if (kx::ui::UIImage* image = itemImg.get()) image->sprite = sp;
    if (kx::ui::UIText* text = numText.get()) text->text = te;
  }
};

// "x" + num for boosters (ROBOT, GOLD_TIME), "+" + num for any other kind (cash, rubies, and
// the unset kind of a counter-machine bonus).
std::string RewardItemText(RewardType type, int num);

}  // namespace Kestrix
