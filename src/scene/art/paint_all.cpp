// Every picture of the game under its name: icons, signs, notes, floors, the things on the
// floor and the shapes of the UI.
#include <cctype>
#include <cmath>

#include "platform/log/log.h"
#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

Color FromData(const Kestrix::ColorData& c) { return {c.r, c.g, c.b, c.a}; }

Picture Flat(int width, int height) {
  return std::move(Canvas(width, height, Color::White())).Take();
}

Picture Gear() {
  Canvas canvas(256, 256);
  const Color steel{0.9f, 0.92f, 0.95f, 1.0f};
  const Color edge{0.3f, 0.33f, 0.38f, 1.0f};
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
    const Vec2 from{128.0f + 60.0f * std::cos(a), 128.0f + 60.0f * std::sin(a)};
    const Vec2 to{128.0f + 108.0f * std::cos(a), 128.0f + 108.0f * std::sin(a)};
    canvas.Line(from, to, 42.0f, edge);
    canvas.Line(from, to, 32.0f, steel);
  }
  canvas.Disc(128.0f, 128.0f, 84.0f, edge);
  canvas.Disc(128.0f, 128.0f, 78.0f, steel);
  canvas.Disc(128.0f, 128.0f, 32.0f, edge);
  return std::move(canvas).Take();
}

Picture Cart() {
  Canvas canvas(256, 256);
  const Color ink{0.2f, 0.22f, 0.28f, 1.0f};
  const Color fill{1.0f, 0.75f, 0.2f, 1.0f};
  canvas.Polygon({{56.0f, 70.0f}, {236.0f, 70.0f}, {208.0f, 170.0f}, {78.0f, 170.0f}}, ink);
  canvas.Polygon({{66.0f, 80.0f}, {222.0f, 80.0f}, {200.0f, 160.0f}, {86.0f, 160.0f}}, fill);
  canvas.Line({14.0f, 40.0f}, {50.0f, 40.0f}, 14.0f, ink);
  canvas.Line({50.0f, 40.0f}, {82.0f, 196.0f}, 14.0f, ink);
  canvas.Line({82.0f, 196.0f}, {214.0f, 196.0f}, 14.0f, ink);
  canvas.Disc(96.0f, 226.0f, 18.0f, ink);
  canvas.Disc(196.0f, 226.0f, 18.0f, ink);
  return std::move(canvas).Take();
}

Picture UpgradePin() {
  Canvas canvas(256, 256);
  canvas.Disc(128.0f, 128.0f, 120.0f, Color{0.75f, 0.75f, 0.75f, 1.0f});
  canvas.Disc(128.0f, 128.0f, 110.0f, Color::White());
  canvas.Polygon({{128.0f, 40.0f},
                  {206.0f, 130.0f},
                  {160.0f, 130.0f},
                  {160.0f, 210.0f},
                  {96.0f, 210.0f},
                  {96.0f, 130.0f},
                  {50.0f, 130.0f}},
                 Color{0.4f, 0.4f, 0.4f, 1.0f});
  return std::move(canvas).Take();
}

// The number a note texture shows: its table's denomination, else the digits its name ends
// with ("note_usd_100").
std::string FigureOf(const Kestrix::Configuration& config, const Kestrix::DollarData& currency,
                     std::size_t index, const std::string& name) {
  if (const auto* notes = config.GetListNote(currency.currency); notes && index < notes->size())
    return std::to_string((*notes)[index].num);
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  return name.substr(start);
}

void Put(PictureBook& book, const std::string& name, Picture picture) {
  if (name.empty()) return;
  if (!book.Add(name, std::move(picture))) log::Error("picture " + name + " could not be kept");
}

}  // namespace

void PaintSceneArt(PictureBook& book, Lettering& lettering) {
  // UI shapes, stretched and tinted by the widgets.
  Put(book, "backdrop", Flat(8, 8));
  Put(book, "icon_settings", Gear());
  Put(book, "icon_shop", Cart());
  PaintInterfaceArt(book, lettering);
  PaintCrossPromotionArt(book, lettering);
  PaintDailyArt(book, lettering);
  PaintSpendingArt(book);
  PaintLeaderboardArt(book);

  // Icons in their own colours; each painted once, kept under every name that shows it.
  const Picture star = PaintGoldStar();
  const Picture hand = PaintRobotHand();
  const Picture gift = PaintGift();
  for (const char* name : {"icon_robot", "reward_robot"}) Put(book, name, hand);
  for (const char* name : {"icon_gold_time", "reward_gold_time", "star"}) Put(book, name, star);
  for (const char* name : {"icon_gift", "gift_box"}) Put(book, name, gift);
  Put(book, "gift_box_base", PaintGiftBase());
  Put(book, "gift_box_lid", PaintGiftLid());
  Put(book, "gift_box_lid_open", PaintGiftLidOpen());
  Put(book, "reward_cash", PaintCash(lettering));
  Put(book, "reward_ruby", PaintRuby());

  // Surfaces of the scene's materials, tinted by them.
  const Picture lock = PaintLock();
  Put(book, "lock", lock);
  Put(book, "pin_upgrade", UpgradePin());
  // The wallet, the slot trays, the counter machine and the effects (floor_things_art.cpp).
  PaintFloorThings(book);
}

void PaintAll(PictureBook& book, const Kestrix::Configuration& config) {
  Lettering lettering;
  PaintSceneArt(book, lettering);

  // The balance data's own names (they may differ from the scene's defaults).
  auto alias = [&book](const std::string& name, const char* painted) {
    if (name.empty() || name == painted) return;
    if (const Picture* picture = book.Find(painted)) Put(book, name, *picture);
  };
  alias(config.slotMat, "slot_open");
  alias(config.slotEmptyMat, "slot_closed");
  alias(config.goldTimeSprite, "reward_gold_time");
  alias(config.robotSprite, "reward_robot");
  alias(config.rubySprite, "reward_ruby");
  alias(config.moneySprite, "reward_cash");
  for (std::size_t i = 0; i < config.listTiles.size(); ++i)
    Put(book, config.listTiles[i], PaintFloorLook(static_cast<int>(i)));

  for (const Kestrix::DollarData& currency : config.listCurrency) {
    const Color light = FromData(currency.light);
    const Color dark = FromData(currency.dark);
    Put(book, currency.mat, PaintCurrencyPlate(currency.symbol, lettering));
    Put(book, currency.spSymbol, PaintSign(currency.symbol, light, dark, lettering));
    Put(book, RainNoteName(currency.currency),
        PaintRainNote(currency.symbol, light, dark, lettering));
    for (std::size_t i = 0; i < currency.sp.size(); ++i) {
      NoteLook look{currency.symbol, FigureOf(config, currency, i, currency.sp[i]), light, dark,
                    static_cast<int>(i)};
      Put(book, currency.sp[i], PaintBanknote(look, lettering));
    }
  }
}

}  // namespace kx::scene::art
