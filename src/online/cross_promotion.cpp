/*
 * Fills a list of promoted games at start and shows one of them in an overlay on request.
 * ShowCrossInterstitlaAds picks the game and stores the close action; a tap on the picture and the
 * close button both end in PressClose, which hides the overlay and runs that action. OnStart must
 * have run first, since it builds the list and binds the buttons.
 */
#include "online/cross_promotion.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/screen_sounds.h"
#include "online/global_config.h"
#include "platform/device/random.h"
#include "platform/device/url_opener.h"
#include "platform/log/log.h"

namespace VantorGamePackage {

PromoteGameItem::PromoteGameItem(std::string id, std::string url)
    : game_id(std::move(id)), store_url(std::move(url)) {
  std::string lowered = game_id;
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // There is no early exit, so the last matching word wins: an id holding both "lantern" and
  // "mirror" becomes MIRRORKEEP.
  for (int i = 0; i < static_cast<int>(std::size(kCrossPromoteNameWords)); ++i)
    if (lowered.find(kCrossPromoteNameWords[i]) != std::string::npos)
      game_id_enum = static_cast<CrossPromoteGameEnum>(i);
}

std::string CrossPromoteSprite::GetSprite(CrossPromoteGameEnum id) const {
  for (const CrossPromoteAssetItem& asset : listAssets)
    if (asset.game_id_enum == id) return asset.game_sprite;
  return {};
}

void CrossPromotion::OnStart() {
  if (kx::engine::GameObject* overlay = adsObject.get()) overlay->SetActive(false);
  listGames.clear();
  const CrossPromoteTable& table = GlobalConfig::Table();
  // Ids and addresses are paired by position, and the shorter list sets the limit: 3 ids with 2
  // addresses give at most two games.
  const std::size_t count =
      std::min(table.ListCrossPromoteGameId.size(), table.ListCrossPromoteURLs.size());
  for (std::size_t i = 0; i < count; ++i)
    if (table.ListCrossPromoteGameId[i] != currentGameName)
      listGames.emplace_back(table.ListCrossPromoteGameId[i], table.ListCrossPromoteURLs[i]);
  _adsBinding.Bind(adsButton.get(), [this] {
    Kestrix::PlayTap(engine());
    TapOnCrossAds();
  });
  _closeBinding.Bind(closeButton.get(), [this] {
    Kestrix::PlayTap(engine());
    PressClose();
  });
}

void CrossPromotion::ShowCrossInterstitlaAds(std::function<void()> action) {
  if (listGames.empty()) {
    kx::log::Info("Cross promotion: no other game to show");
    if (action) action();
    return;
  }
  const int index = kx::device::GameRandom().Range(0, static_cast<int>(listGames.size()));
  // Kept as a copy so that the later tap opens the address of the game on show.
  selectedItem = listGames[static_cast<std::size_t>(index)];
  if (kx::ui::UIImage* image = adsImage.get())
    image->sprite = CrossPromoteSprite::Instance().GetSprite(selectedItem.game_id_enum);
  if (kx::engine::GameObject* overlay = adsObject.get()) overlay->SetActive(true);
  Kestrix::PlayPopup(engine());  // as every screen over the floor opens
  closeAction = std::move(action);
}

void CrossPromotion::TapOnCrossAds() {
  if (selectedItem.store_url.find("https") != std::string::npos)
    kx::device::OpenURL(selectedItem.store_url);
  // Closes even when no page was opened, so the close action still runs.
  PressClose();
}

void CrossPromotion::PressClose() {
  if (kx::engine::GameObject* overlay = adsObject.get()) overlay->SetActive(false);
  if (closeAction) {
    // Moved out and cleared before the call, so an action that opens the overlay again can store a
    // new close action without losing it. A second press finds nothing left to run.
    std::function<void()> action = std::move(closeAction);
    closeAction = nullptr;
    action();
  }
}

bool CrossPromotion::IsShown() const {
  const kx::engine::GameObject* overlay = adsObject.get();
  // Also false when a parent of the overlay is inactive.
  return overlay && overlay->activeInHierarchy();
}

void CrossPromoteButtonn::OnStart() {
  _binding.Bind(button.get(), [this] {
    Kestrix::PlayTap(engine());
    PressButton();
  });
}

void CrossPromoteButtonn::PressButton() { CrossPromotion::Instance().ShowCrossInterstitlaAds({}); }

}  // namespace VantorGamePackage
