// Every picture of the game under its name: icons, signs, notes, floors, the things on the
// floor and the shapes of the UI.
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/log/log.h"
#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

// Turns the game's whole set of pictures into an ordered list of paint steps, each adding one
// picture or a few to a PictureBook. SceneArtSteps lists what needs no balance data, and
// AllArtSteps appends what the configuration names: aliases, floor tiles, currency signs and
// notes. PaintSceneArt and PaintAll run a list at once, while PaintAllSteps returns it for the
// caller to run piece by piece. Order matters, since the alias step copies pictures that earlier
// steps added, and the steps of one run share a single Lettering.
Color FromData(const Kestrix::ColorData& c) { return {c.r, c.g, c.b, c.a}; }

// Plain white, so that a tint shows as its own colour; with every pixel alike, a few pixels
// stretch to any size.
Picture Flat(int width, int height) {
  return std::move(Canvas(width, height, Color::White())).Take();
}

Picture Gear() {
  Canvas canvas(256, 256);
  const Color steel{0.9f, 0.92f, 0.95f, 1.0f};
  const Color edge{0.3f, 0.33f, 0.38f, 1.0f};
  // Eight teeth, 45 degrees apart: i = 2 points along y, from (128, 188) to (128, 236). They start
  // at radius 60, well under the hub's 84, so no gap can open, and the wider dark line leaves a 5
  // pixel outline around the steel one.
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
    const Vec2 from{128.0f + 60.0f * std::cos(a), 128.0f + 60.0f * std::sin(a)};
    const Vec2 to{128.0f + 108.0f * std::cos(a), 128.0f + 108.0f * std::sin(a)};
    canvas.Line(from, to, 42.0f, edge);
    canvas.Line(from, to, 32.0f, steel);
  }
  // The dark disc covers the inner ends of the teeth and stays visible as a 6 pixel ring between
  // them and the hub.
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

// Uses only white and greys, so the colour comes from the material that tints it.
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
  // The i-th picture name of a currency belongs to the i-th entry of its note table; a currency
  // without a table, or with a shorter one, falls through to the name.
  if (const auto* notes = config.GetListNote(currency.currency); notes && index < notes->size())
    return std::to_string((*notes)[index].num);
  // Walks back over the trailing digits: "note_usd_100" has 12 characters and the walk stops at 9,
  // leaving "100". A name without digits at its end gives an empty string.
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  return name.substr(start);
}

// Names from the balance data may be empty, and those are skipped. A picture the book refuses is
// logged and the painting goes on, so one failure does not cost the rest.
void Put(PictureBook& book, const std::string& name, Picture picture) {
  if (name.empty()) return;
  if (!book.Add(name, std::move(picture))) log::Error("picture " + name + " could not be kept");
}

// A step of the painting with the lettering its steps share.
using LetteredStep = std::function<void(PictureBook&, Lettering&)>;

std::vector<LetteredStep> SceneArtSteps() {
  std::vector<LetteredStep> steps;
  // UI shapes, stretched and tinted by the widgets.
  steps.push_back([](PictureBook& book, Lettering&) {
    Put(book, "backdrop", Flat(8, 8));
    Put(book, "icon_settings", Gear());
    Put(book, "icon_shop", Cart());
  });
  // Fits LetteredStep as it is; painters that take only the book need a lambda to drop the
  // lettering.
  steps.push_back(PaintInterfaceArt);
  steps.push_back(PaintCrossPromotionArt);
  steps.push_back(PaintDailyArt);
  steps.push_back([](PictureBook& book, Lettering&) { PaintSpendingArt(book); });
  steps.push_back([](PictureBook& book, Lettering&) { PaintLeaderboardArt(book); });

  // Icons in their own colours; each painted once, kept under every name that shows it.
  steps.push_back([](PictureBook& book, Lettering&) {
    const Picture star = PaintGoldStar();
    const Picture hand = PaintRobotHand();
    const Picture gift = PaintGift();
    // Put takes its picture by value, so each name gets its own copy of the one painting.
    for (const char* name : {"icon_robot", "reward_robot"}) Put(book, name, hand);
    for (const char* name : {"icon_gold_time", "reward_gold_time", "star"}) Put(book, name, star);
    for (const char* name : {"icon_gift", "gift_box"}) Put(book, name, gift);
  });
  steps.push_back([](PictureBook& book, Lettering& lettering) {
    Put(book, "gift_box_base", PaintGiftBase());
    Put(book, "gift_box_lid", PaintGiftLid());
    Put(book, "gift_box_lid_open", PaintGiftLidOpen());
    Put(book, "reward_cash", PaintCash(lettering));
    Put(book, "reward_ruby", PaintRuby());
  });

  // Surfaces of the scene's materials, tinted by them.
  steps.push_back([](PictureBook& book, Lettering&) {
    Put(book, "lock", PaintLock());
    Put(book, "pin_upgrade", UpgradePin());
  });
  // The wallet, the slot trays, the counter machine and the effects (floor_things_art.cpp).
  steps.push_back([](PictureBook& book, Lettering&) { PaintFloorThings(book); });
  return steps;
}

// The table must not be null, as its lists are read here to count the steps. Each step that needs
// it holds a shared reference, which keeps the table alive until the last such step is gone.
std::vector<LetteredStep> AllArtSteps(std::shared_ptr<const Kestrix::Configuration> config) {
  std::vector<LetteredStep> steps = SceneArtSteps();

  // The balance data's own names (they may differ from the scene's defaults).
  steps.push_back([config](PictureBook& book, Lettering&) {
    // The painted picture may be packed by now (a player's window packs step by step).
    auto alias = [&book](const std::string& name, const char* painted) {
      // The painted name itself is already in the book, so only a differing name needs a copy.
      if (name.empty() || name == painted) return;
      Picture scratch;
      // The scratch picture is declared outside this test so that it outlives the copy, as the
      // returned pointer may refer to it. When there is no picture to copy, the alias is left out.
      if (const Picture* picture = book.PixelsOf(painted, scratch)) Put(book, name, *picture);
    };
    alias(config->slotMat, "slot_open");
    alias(config->slotEmptyMat, "slot_closed");
    alias(config->goldTimeSprite, "reward_gold_time");
    alias(config->robotSprite, "reward_robot");
    alias(config->rubySprite, "reward_ruby");
    alias(config->moneySprite, "reward_cash");
  });
  // Steps capture the index by value, because they run after this loop has ended. The position
  // picks the look: the third tile name gets look 2.
  for (std::size_t i = 0; i < config->listTiles.size(); ++i)
    steps.push_back([config, i](PictureBook& book, Lettering&) {
      Put(book, config->listTiles[i], PaintFloorLook(static_cast<int>(i)));
    });

  // One step paints a currency's plate, sign and rain note, then one more follows for each
  // banknote, so a currency with six notes makes seven steps and no single step grows long.
  for (std::size_t c = 0; c < config->listCurrency.size(); ++c) {
    steps.push_back([config, c](PictureBook& book, Lettering& lettering) {
      const Kestrix::DollarData& currency = config->listCurrency[c];
      const Color light = FromData(currency.light);
      const Color dark = FromData(currency.dark);
      Put(book, currency.mat, PaintCurrencyPlate(currency.symbol, lettering));
      Put(book, currency.spSymbol, PaintSign(currency.symbol, light, dark, lettering));
      Put(book, RainNoteName(currency.currency),
          PaintRainNote(currency.symbol, light, dark, lettering));
    });
    for (std::size_t i = 0; i < config->listCurrency[c].sp.size(); ++i)
      steps.push_back([config, c, i](PictureBook& book, Lettering& lettering) {
        const Kestrix::DollarData& currency = config->listCurrency[c];
        NoteLook look{currency.symbol, FigureOf(*config, currency, i, currency.sp[i]),
                      FromData(currency.light), FromData(currency.dark), static_cast<int>(i)};
        Put(book, currency.sp[i], PaintBanknote(look, lettering));
      });
  }
  return steps;
}

}  // namespace

// Paints just the pictures that need no configuration, using the caller's lettering.
void PaintSceneArt(PictureBook& book, Lettering& lettering) {
  for (const LetteredStep& step : SceneArtSteps()) step(book, lettering);
}

void PaintAll(PictureBook& book, const Kestrix::Configuration& config) {
  Lettering lettering;
  // The steps only borrow the table: they run before this returns.
  const std::shared_ptr<const Kestrix::Configuration> borrowed(
      std::shared_ptr<const Kestrix::Configuration>(), &config);
  // The borrowed pointer has an empty owner and merely points at config, so nothing is deleted
  // when the steps let go of it. That holds only because the list is destroyed at the end of this
  // loop, while config still exists.
  for (const LetteredStep& step : AllArtSteps(borrowed)) step(book, lettering);
}

// The caller should run the steps in the order given, or an alias may look for a picture that is
// not painted yet.
std::vector<PictureBook::PaintStep> PaintAllSteps(
    std::shared_ptr<const Kestrix::Configuration> config) {
  // Without a configuration the list shrinks to the scene's own pictures.
  std::vector<LetteredStep> steps = config ? AllArtSteps(std::move(config)) : SceneArtSteps();
  // A shared holder that starts empty: every step keeps a reference to it, so they all use one
  // Lettering, which is freed with the last step.
  auto lettering = std::make_shared<std::unique_ptr<Lettering>>();
  std::vector<PictureBook::PaintStep> out;
  out.reserve(steps.size());
  for (LetteredStep& step : steps)
    out.push_back([step = std::move(step), lettering](PictureBook& book) {
      // The first step to run creates the lettering, so building the list stays cheap. Nothing
      // locks this check, so steps must run one at a time.
      if (!*lettering) *lettering = std::make_unique<Lettering>();
      step(book, **lettering);
    });
  return out;
}

}  // namespace kx::scene::art
