/*
 * Two button handlers switch one screen object on and off, and both tolerate that object being
 * unset.
 */
#include "online/ranking_screen.h"

#include "device/sounds.h"

namespace VantorGamePackage {

void RankingScreen::BindButtons() {
  openBinding_.Bind(openButton.get(), [this] { PressOpen(); });
  closeBinding_.Bind(closeButton.get(), [this] { PressClose(); });
}

void RankingScreen::PressOpen() {
  Kestrix::sound::Tap();
  // Leaving here when already open keeps the popup sound to real openings.
  if (!screen || screen->activeSelf()) return;
  screen->SetActive(true);
  Kestrix::sound::Popup();
}

void RankingScreen::PressClose() {
  Kestrix::sound::Tap();
  if (screen) screen->SetActive(false);
}

}  // namespace VantorGamePackage
