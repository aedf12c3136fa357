// The game's own pictures, painted in code once per run: banknote faces for every currency
// and denomination, the reward and booster icons, the currency signs, the closed slot's lock,
// the floor tiles and the plain UI shapes (panels, buttons, bars), each under the name the
// materials, the UI and the balance data use.
//
// Usage (the scene, once, where it sets up its render assets):
//   art::PaintAll(assetsObject.AddComponent<render::PictureBook>(), *config);
// Painting is deterministic: the same configuration paints the same bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/configuration.h"
#include "platform/render/paint/canvas.h"
#include "platform/render/paint/lettering.h"
#include "platform/render/picture_book.h"

namespace kx::scene::art {

// Painting itself (pixels, shapes, SDL2_ttf lettering) is a platform service.
using engine::Vec2;
using render::Color;
using render::paint::Canvas;
using render::paint::kArtFontPath;
using render::paint::Lettering;
using render::paint::Mix;
using render::paint::Scaled;

// Paints every picture the scene and `config` name into `book` (replacing any there).
void PaintAll(render::PictureBook& book, const Kestrix::Configuration& config);
// The scene's own pictures alone (no configuration at hand).
void PaintSceneArt(render::PictureBook& book, Lettering& lettering);

// The work of PaintAll (of PaintSceneArt when `config` is null) in steps, for
// PictureBook::PaintInBackground: a picture or a few each, so a web page painting between its
// frames never holds a frame up for long. The steps share one lettering, opened by the first,
// and must run in their order, each once.
std::vector<render::PictureBook::PaintStep> PaintAllSteps(
    std::shared_ptr<const Kestrix::Configuration> config);

// --- the painters (one picture each; sizes in pixels) --------------------------------------
struct NoteLook {
  std::string sign;    // "$"
  std::string figure;  // "100"
  Color light;         // the paper
  Color dark;          // the ink
  int rank = 0;        // the denomination's place in its table: shifts the paper a little
};
render::Picture PaintBanknote(const NoteLook& look, Lettering& lettering);
render::Picture PaintSign(std::string_view sign, Color light, Color dark, Lettering& lettering);
// The face of a currency's slot: white paper with the sign faint (tinted by the material).
render::Picture PaintCurrencyPlate(std::string_view sign, Lettering& lettering);

render::Picture PaintGoldStar();
render::Picture PaintRobotHand();
render::Picture PaintCash(Lettering& lettering);
render::Picture PaintRuby();
render::Picture PaintGift();
// The gift box dialog's gift in parts (gift_art.cpp): its box, its lid on it, its lid tipped open.
render::Picture PaintGiftBase();
render::Picture PaintGiftLid();
render::Picture PaintGiftLidOpen();
render::Picture PaintLock();

// --- the floor and the things on it (floor_art.cpp, floor_things_art.cpp) ----------------
// One look per wallet level, each covering the whole play floor at its proportions (about 52
// pixels to a unit); levels
// past the last start the looks over.
inline constexpr int kFloorLookCount = 16;
inline constexpr int kFloorPictureWidth = 256;
inline constexpr int kFloorPictureHeight = 448;
render::Picture PaintFloorLook(int level);
// The surfaces and effect pictures of the 3D floor, under the names its materials use: the
// wallet's leather, the slot trays and padlock, the counter machine, sparkle, confetti and the
// dialogs' confetti chip ("confetti_chip", white, tinted by its effect).
void PaintFloorThings(render::PictureBook& book);
// A banknote tumbling in a currency's money rain: a small note on a clear square.
render::Picture PaintRainNote(std::string_view sign, Color light, Color dark, Lettering& lettering);
// The name of a currency's money-rain picture ("rain_usd").
std::string RainNoteName(Kestrix::DollarType currency);

// The interface's plates, badges, rays and icons, and the stand-in adverts' pictures.
void PaintInterfaceArt(render::PictureBook& book, Lettering& lettering);
// The cross promotion's button icon and the promoted games' posters (promo_art.cpp).
void PaintCrossPromotionArt(render::PictureBook& book, Lettering& lettering);
// The wheel, the more menu's icons, ticks, the tutorial's hand (daily_art.cpp).
void PaintDailyArt(render::PictureBook& book, Lettering& lettering);
// The tab bar's icons, the upgrade rows' wallet and arrow, the shop's no-ads sign
// (spending_art.cpp).
void PaintSpendingArt(render::PictureBook& book);

// The leaderboard's row plates ("rank_bg_1" to "rank_bg_3", "rank_bg_more", "rank_bg_own"),
// its avatars (AvatarName) and the trophy "icon_ranking" its page shows while it has no rows.
inline constexpr std::size_t kAvatarCount = 6;
std::string AvatarName(std::size_t index);
void PaintLeaderboardArt(render::PictureBook& book);

}  // namespace kx::scene::art
