/*
 * Checks the painted pictures against the shipped balance data: that every name it uses is there,
 * that painting gives the same pixels each time, and that notes, icons and floors have the colours
 * and shapes the game needs. The Art suite paints one book from the configuration and its tests
 * share it, so they must only read it; a test that needs other settings or another book makes its
 * own. The last test builds the whole scene and looks in the scene's own book for each picture its
 * widgets and materials name.
 */
#include "scene/art/art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/configuration.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/files.h"
#include "platform/ui/image.h"
#include "scene/scene_fixture.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

Kestrix::Configuration ShippedConfiguration() {
  const auto path = std::filesystem::path(KESTRIX_SOURCE_DIR) / "assets" / "Configuration.json";
  const auto text = storage::ReadWholeFile(path);
  EXPECT_TRUE(text) << path;
  std::string error;
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
  // missing or broken file is reported, and the suite goes on with a default configuration.
  auto config = Kestrix::Configuration::Parse(text ? *text : "", &error);
  EXPECT_TRUE(config) << error;
  return config ? *config : Kestrix::Configuration{};
}

// Every picture name the balance data uses.
std::vector<std::string> ConfigurationNames(const Kestrix::Configuration& config) {
  // Names may come up twice, which does no harm: they are only looked up.
  std::vector<std::string> names{config.slotMat,     config.slotEmptyMat, config.goldTimeSprite,
                                 config.robotSprite, config.rubySprite,   config.moneySprite};
  names.insert(names.end(), config.listTiles.begin(), config.listTiles.end());
  for (const auto& currency : config.listCurrency) {
    names.push_back(currency.mat);
    names.push_back(currency.spSymbol);
    names.insert(names.end(), currency.sp.begin(), currency.sp.end());
  }
  return names;
}

struct Rgb {
  int r, g, b;
};
Rgb At(const Picture& p, int x, int y) {
  // Four bytes to a pixel, rows from the top with no padding. In a picture 64 wide, (2, 1) starts
  // at byte (64 + 2) * 4 = 264. Alpha is left out, and x and y must lie inside the picture, as
  // nothing checks them.
  const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}
int Distance(Rgb a, const Kestrix::ColorData& c) {
  // The sum of the three channel differences, from 0 to 765, with the colour's fractions scaled to
  // 255 first. The limit of 60 used below allows, for example, 20 in each channel.
  return std::abs(a.r - static_cast<int>(c.r * 255)) + std::abs(a.g - static_cast<int>(c.g * 255)) +
         std::abs(a.b - static_cast<int>(c.b * 255));
}

class Art : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The configuration has to be there before the painting, which reads it.
    config_ = new Kestrix::Configuration(ShippedConfiguration());
    book_ = new PictureBook;
    PaintAll(*book_, *config_);
  }
  static void TearDownTestSuite() {
    delete book_;
    delete config_;
  }
  static Kestrix::Configuration* config_;
  static PictureBook* book_;
};
Kestrix::Configuration* Art::config_ = nullptr;
PictureBook* Art::book_ = nullptr;

TEST_F(Art, PaintsEveryPictureTheBalanceDataNames) {
  for (const std::string& name : ConfigurationNames(*config_))
    EXPECT_TRUE(book_->Contains(name)) << name;
}

TEST_F(Art, PaintsTheSamePixelsEveryTime) {
  PictureBook again;
  PaintAll(again, *config_);
  // Equal sizes here and every name found below mean that the two books hold the same set of
  // names.
  ASSERT_EQ(again.size(), book_->size());
  book_->ForEach([&](const std::string& name, const Picture& picture) {
    const Picture* other = again.Find(name);
    ASSERT_NE(other, nullptr) << name;
    EXPECT_EQ(other->width, picture.width) << name;
    // Compared inside EXPECT_TRUE, so that a failure does not print the pixels of both pictures.
    EXPECT_TRUE(other->rgba == picture.rgba) << name << " differs between two runs";
  });
}

// As a player's window paints: aside, in steps, each step's pictures packed as they come. The
// book then holds the same pixels, under the balance data's own names too (here differing from
// the painted ones, so they are copies of pictures already packed).
TEST_F(Art, PaintedAsideInStepsAndPackedTheBookHoldsTheSamePixels) {
  // A copy, so the renaming below leaves the suite's configuration alone. The shared pointer lets
  // the painting steps keep it for as long as they need it.
  auto config = std::make_shared<Kestrix::Configuration>(*config_);
  config->slotMat = "slot_open_renamed";
  config->moneySprite = "reward_cash_renamed";
  PictureBook aside;
  aside.packPainted = true;
  aside.PaintInBackground(PaintAllSteps(config));
  // The book is read only after this; before it, steps may still be adding pictures.
  aside.WaitForPainting();
  // The painted names stay and the two renamed pictures come on top of them.
  EXPECT_EQ(aside.size(), book_->size() + 2);
  // Room for pixels that have to be unpacked. It is used again by each call, so every result is
  // compared before the next one is fetched.
  Picture scratch;
  book_->ForEach([&](const std::string& name, const Picture& picture) {
    const Picture* pixels = aside.PixelsOf(name, scratch);
    ASSERT_NE(pixels, nullptr) << name;
    EXPECT_TRUE(pixels->rgba == picture.rgba) << name;
  });
  for (const auto& [renamed, painted] :
       {std::pair{config->slotMat, "slot_open"}, std::pair{config->moneySprite, "reward_cash"}}) {
    const Picture* pixels = aside.PixelsOf(renamed, scratch);
    ASSERT_NE(pixels, nullptr) << renamed;
    EXPECT_TRUE(pixels->rgba == book_->Find(painted)->rgba) << renamed;
  }
}

TEST_F(Art, NotesWearTheirCurrencysColoursAndTheirOwnFigure) {
  for (const auto& currency : config_->listCurrency) {
    const Picture* first = book_->Find(currency.sp.front());
    const Picture* last = book_->Find(currency.sp.back());
    ASSERT_TRUE(first && last) << currency.mat;
    EXPECT_EQ(first->width, 2 * first->height) << "the note mesh's face is two to one";
    // Much of the face is paper near the light colour; the frame is in the dark ink.
    int paper = 0;
    for (int y = 0; y < first->height; ++y)
      for (int x = 0; x < first->width; ++x)
        paper += Distance(At(*first, x, y), currency.light) < 60;
    // More than a fifth of the face must be near the paper colour: over 6553 pixels on a face of
    // 256 by 128.
    EXPECT_GT(paper, first->width * first->height / 5) << currency.sp.front();
    // Places on the face in fractions of it, whatever size the face is kept at.
    const auto X = [&](float f) { return static_cast<int>(f * static_cast<float>(first->width)); };
    const auto Y = [&](float f) { return static_cast<int>(f * static_cast<float>(first->height)); };
    // A point 2% in from the left edge, halfway down, lies on the frame.
    EXPECT_LT(Distance(At(*first, X(0.02f), Y(0.5f)), currency.dark), 60) << currency.sp.front();
    // The figure is written in ink: a fair share of the right half is dark.
    int inked = 0;
    // Counts dark pixels in a window right of the middle, clear of the frame. On a face of 256 by
    // 128 that is x 130..249 and y 34..93, 7200 pixels, of which more than 360 must be ink.
    for (int y = Y(0.27f); y < Y(0.74f); ++y)
      for (int x = X(0.51f); x < X(0.98f); ++x)
        inked += Distance(At(*first, x, y), currency.dark) < 60;
    EXPECT_GT(inked, (X(0.98f) - X(0.51f)) * (Y(0.74f) - Y(0.27f)) / 20)
        << currency.sp.front() << ": no figure written";
    EXPECT_FALSE(first->rgba == last->rgba) << "two denominations look alike";
  }
  // Two currencies must differ as well, not only two notes of the same one.
  EXPECT_FALSE(book_->Find("note_usd_1")->rgba == book_->Find("note_eur_5")->rgba);
}

TEST_F(Art, IconsLeaveTheirGroundClearAndTheirMiddleSolid) {
  for (const char* name : {"reward_gold_time", "reward_robot", "reward_ruby", "gift_box", "lock"}) {
    const Picture* icon = book_->Find(name);
    ASSERT_NE(icon, nullptr) << name;
    // Byte 3 is the alpha of the first pixel, the top left corner.
    EXPECT_EQ(icon->rgba[3], 0) << name << ": the corner is see-through";
    const std::size_t middle =
        (static_cast<std::size_t>(icon->height / 2) * icon->width + icon->width / 2) * 4;
    EXPECT_EQ(icon->rgba[middle + 3], 255) << name;
  }
}

TEST_F(Art, EveryWalletLevelHasAFloorOfItsOwnCoveringTheFloorsShape) {
  std::vector<const Picture*> looks;
  for (const std::string& name : config_->listTiles) {
    const Picture* look = book_->Find(name);
    ASSERT_NE(look, nullptr) << name;
    // The sides are compared as whole-number products, so no rounding comes in. 4 to 7 is 0.571,
    // close to the floor's 4.9 to 8.6, which is 0.570.
    EXPECT_EQ(look->width * 7, look->height * 4) << name << ": the floor is 4.9 by 8.6 units";
    // Starting at 3 and going by 4 visits only the alpha bytes. ASSERT stops at the first hole,
    // which keeps a bad picture from reporting thousands.
    for (std::size_t i = 3; i < look->rgba.size(); i += 4)
      ASSERT_EQ(look->rgba[i], 255) << name << ": a floor shows no hole";
    // Each look is held against all the earlier ones, so any two levels that match are found, not
    // just neighbours.
    for (const Picture* earlier : looks)
      EXPECT_FALSE(earlier->rgba == look->rgba) << name << " looks like an earlier level";
    looks.push_back(look);
  }
  // Looks are numbered from 0, so kFloorLookCount is the first number past the last look and has
  // to give look 0 again.
  EXPECT_EQ(PaintFloorLook(kFloorLookCount).rgba, PaintFloorLook(0).rgba)
      << "levels past the last start the looks over";
}

TEST_F(Art, EachCurrencyRainsNotesInItsOwnColours) {
  for (const auto& currency : config_->listCurrency) {
    const Picture* rain = book_->Find(RainNoteName(currency.currency));
    ASSERT_NE(rain, nullptr) << currency.mat;
    EXPECT_EQ(rain->rgba[3], 0) << "the note sits on a clear ground";
    const int middle = rain->height / 2;
    // Sampled 20 pixels left of the centre at half height, where the note shows its light paper.
    EXPECT_LT(Distance(At(*rain, rain->width / 2 - 20, middle), currency.light), 60)
        << currency.mat;
  }
}

TEST(ArtLettering, AMissingFontLeavesTheTextsOutAndSaysSo) {
  // Set up before the lettering, because the message is logged while the font is being opened.
  log::Capture capture;
  Lettering lettering("/nonexistent/font.ttf");
  EXPECT_FALSE(lettering.isOpen());
  Canvas canvas(64, 64);
  EXPECT_FALSE(lettering.Write(canvas, "5", {32, 32}, {40, 40}, Color::White()));
  // The point where the text was to be centred is still fully clear, so a failed Write has left no
  // mark there.
  EXPECT_EQ(canvas.At(32, 32).a, 0.0f);
  EXPECT_TRUE(capture.HasPiece("cannot open the font"));
}

// The built scene: every picture its widgets and surfaces name has been painted.
using SceneArt = testing_scene::SceneTest;

TEST_F(SceneArt, EveryPictureTheSceneNamesIsPainted) {
  const auto* book = PictureBook::Find(engine);
  ASSERT_NE(book, nullptr);
  std::vector<std::string> names;
  for (const auto* image : engine.FindObjectsOfType<ui::UIImage>(true))
    if (!image->sprite.empty()) names.push_back(image->sprite);
  // A renderer may have no material, so that is checked before its texture is read.
  for (const auto* mesh : engine.FindObjectsOfType<render::MeshRenderer>(true))
    if (mesh->sharedMaterial()) names.push_back(mesh->sharedMaterial()->mainTexture.name);
  for (const auto* sprite : engine.FindObjectsOfType<render::SpriteRenderer>(true))
    if (sprite->sharedMaterial()) names.push_back(sprite->sharedMaterial()->mainTexture.name);
  for (const auto* effect : engine.FindObjectsOfType<render::ParticleSystem>(true))
    if (effect->sharedMaterial()) names.push_back(effect->sharedMaterial()->mainTexture.name);
  // Makes sure the searches found something; with an empty list the loop below would pass without
  // checking a single picture.
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    // A material without a texture has an empty name and needs no picture.
    if (!name.empty()) {
      EXPECT_TRUE(book->Contains(name)) << name;
    }
  }
}

}  // namespace
}  // namespace kx::scene::art
