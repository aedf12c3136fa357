#include "online/ranking_screen.h"

#include "ui/ui_sounds.h"

namespace VantorGamePackage {

void RankingScreen::BindButtons() {
  openBinding_.Bind(openButton.get(), [this] { PressOpen(); });
  closeBinding_.Bind(closeButton.get(), [this] { PressClose(); });
}

void RankingScreen::PressOpen() {
  Kestrix::ui_sound::Tap();
  if (!screen || screen->activeSelf()) return;
  screen->SetActive(true);
  Kestrix::ui_sound::Popup();
}

void RankingScreen::PressClose() {
  Kestrix::ui_sound::Tap();
  if (screen) screen->SetActive(false);
}

}  // namespace VantorGamePackage
