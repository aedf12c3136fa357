// Cross promotion: a full-screen house advertisement for the maker's other games.
//
// A button (CrossPromoteButtonn) opens the overlay: CrossPromotion draws one of the promoted
// games at random (the game being played is left out of the table by its id), shows its
// picture, and remembers what to run when the overlay closes. Tapping the picture opens that
// game's store page (only an address that holds "https") and closes; the close button only
// closes. The close action runs once per opening.
//
//   CrossPromotion::Instance().ShowCrossInterstitlaAds([] { /* the overlay has closed */ });
//
// The table is GlobalConfig's (global_config.h), read once when CrossPromotion starts; the
// pictures are CrossPromoteSprite's authored list, by game. The overlay, its picture and its
// two buttons are authored in the scene.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/button_binding.h"
#include "core/singleton_behavior.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace VantorGamePackage {

enum class CrossPromoteGameEnum : int { RIPPLE_POND = 0, LANTERN_FALL = 1, MIRRORKEEP = 2 };

// The word of each game's id that names it, in the enumeration's order.
inline constexpr std::string_view kCrossPromoteNameWords[] = {"ripple", "lantern", "mirror"};

struct PromoteGameItem {
  std::string game_id;
  CrossPromoteGameEnum game_id_enum = CrossPromoteGameEnum::RIPPLE_POND;
  std::string store_url;

  PromoteGameItem() = default;
  // The enumeration value from the lower-cased id: each game whose name word it contains, in
  // the enumeration's order, overrides the one before; none keeps RIPPLE_POND.
  PromoteGameItem(std::string id, std::string url);
};

struct CrossPromoteAssetItem {
  CrossPromoteGameEnum game_id_enum = CrossPromoteGameEnum::RIPPLE_POND;
  std::string game_sprite;  // a picture of the picture book
};

class CrossPromoteSprite : public CustomUtils::SingletonBehavior<CrossPromoteSprite> {
 public:
  static constexpr std::string_view kTypeName = "VantorGamePackage.CrossPromoteSprite";
  std::vector<CrossPromoteAssetItem> listAssets;

  // The picture of the first asset of that game, or "" (none).
  std::string GetSprite(CrossPromoteGameEnum id) const;
};

class CrossPromotion : public CustomUtils::SingletonBehavior<CrossPromotion> {
 public:
  static constexpr std::string_view kTypeName = "VantorGamePackage.CrossPromotion";

  std::string currentGameName = "marble_wick";  // skipped when the table is read
  std::vector<PromoteGameItem> listGames;
  kx::engine::Ref<kx::engine::GameObject> adsObject;  // the overlay
  kx::engine::Ref<kx::ui::UIImage> adsImage;          // its game picture
  kx::engine::Ref<kx::ui::UIButton> adsButton;        // the picture, as a button
  kx::engine::Ref<kx::ui::UIButton> closeButton;
  std::function<void()> closeAction;
  PromoteGameItem selectedItem;

  // Picks a game and shows the overlay; `action` (may be empty) runs when it closes. With no
  // game to offer nothing shows, and `action` runs at once.
  void ShowCrossInterstitlaAds(std::function<void()> action = {});
  void TapOnCrossAds();
  void PressClose();
  bool IsShown() const;

 protected:
  void OnStart() override;

 private:
  Kestrix::ButtonBinding _adsBinding;
  Kestrix::ButtonBinding _closeBinding;
};

// The button that opens the overlay.
class CrossPromoteButtonn : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIButton> button;  // authored: the button this component serves
  void PressButton();

 protected:
  void OnStart() override;

 private:
  Kestrix::ButtonBinding _binding;
};

}  // namespace VantorGamePackage
