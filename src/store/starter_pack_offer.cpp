#include "store/starter_pack_offer.h"

#include "device/sounds.h"
#include "store/iap.h"

namespace Kestrix {

void StarterPackDialog::OnShown() {
  // A one-time pack already bought is not offered again: the opening ends at once.
  if (Vantorgames::IAP::OwnsPack(Vantorgames::IAP::ShopItemType::StarterPack)) {
    Close();
    return;
  }
  if (kx::engine::GameObject* close = goCloseButton.get()) close->SetActive(false);
  isShowing = true;
}

void StarterPackDialog::OnFrame() {
  if (!isShowing) return;
  counter += engine().time().deltaTime;
  // With a delay of 1 second and frames of 0.25, a count from 0 gets here on the fourth frame.
  if (counter >= delayShowClose) {
    if (kx::engine::GameObject* close = goCloseButton.get()) close->SetActive(true);
    counter = 0.0f;
  }
}

void StarterPackDialog::PresClose() {
  sound::Tap();
  Close();
}

void StarterPackDialog::BindButtons() {
  closeBinding_.BindObject(goCloseButton.get(), [this] { PresClose(); });
}

}  // namespace Kestrix
