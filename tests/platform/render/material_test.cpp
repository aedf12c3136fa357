#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/color_ops.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"

namespace {

using kx::render::Color;
using kx::render::MakeMaterial;
using kx::render::MeshRenderer;
using kx::render::Texture;

class MaterialTest : public ::testing::Test {
 protected:
  // Must stay ahead of the two references, which are created from it in declaration order.
  kx::engine::Engine engine;
  MeshRenderer& first = engine.CreateObject("TrayA").AddComponent<MeshRenderer>();
  MeshRenderer& second = engine.CreateObject("TrayB").AddComponent<MeshRenderer>();
  kx::render::MaterialRef closed = MakeMaterial("slot_empty", Texture{"tray"}, Color::White());
};

TEST_F(MaterialTest, ASharedMaterialsChangeIsSeenByEveryUser) {
  first.SetSharedMaterial(closed);
  second.SetSharedMaterial(closed);
  closed->color = kx::render::colors::kGrey;
  closed->mainTexture = Texture{"tray_dark"};
  for (const MeshRenderer* r : {&first, &second}) {
    EXPECT_EQ(r->sharedMaterial()->color, kx::render::colors::kGrey);
    EXPECT_EQ(r->sharedMaterial()->mainTexture.name, "tray_dark");
  }
}

TEST_F(MaterialTest, AnInstanceChangesOneRendererOnly) {
  first.SetSharedMaterial(closed);
  second.SetSharedMaterial(closed);
  // Merely calling material() makes the copy, before anything is assigned, so code that only wants
  // to read should go through sharedMaterial().
  first.material().color = Color{0.2f, 0.4f, 0.6f, 1.0f};
  EXPECT_TRUE(first.hasOwnMaterial());
  EXPECT_EQ(first.sharedMaterial()->mainTexture.name, "tray");  // the copy keeps the look
  EXPECT_EQ(closed->color, Color::White());
  EXPECT_EQ(second.sharedMaterial(), closed);

  // Later calls answer the same instance; later shared changes no longer reach it.
  kx::render::Material* const instance = &first.material();
  // The address is compared because a second copy with equal values would lose edits made through
  // an earlier reference.
  EXPECT_EQ(&first.material(), instance);
  closed->color = Color::Black();
  EXPECT_EQ(first.material().color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));

  // Assigning again drops the instance.
  first.SetSharedMaterial(closed);
  EXPECT_FALSE(first.hasOwnMaterial());
  EXPECT_EQ(first.sharedMaterial(), closed);
}

TEST_F(MaterialTest, AnInstanceWithoutAMaterialStartsPlainWhite) {
  EXPECT_EQ(first.sharedMaterial(), nullptr);
  // With nothing assigned there is nothing to copy, so the instance begins from a default material
  // rather than failing.
  EXPECT_EQ(first.material().color, Color::White());
  EXPECT_TRUE(first.material().mainTexture.empty());
}

TEST_F(MaterialTest, AParticleSystemTakesItsOwnTexture) {
  auto& confetti = engine.CreateObject("Confetti").AddComponent<kx::render::ParticleSystem>();
  auto& other = engine.CreateObject("Confetti2").AddComponent<kx::render::ParticleSystem>();
  auto paper = MakeMaterial("confetti");
  confetti.SetSharedMaterial(paper);
  other.SetSharedMaterial(paper);
  confetti.material().mainTexture = Texture{"note_usd_5"};
  EXPECT_EQ(confetti.sharedMaterial()->mainTexture.name, "note_usd_5");
  EXPECT_TRUE(other.sharedMaterial()->mainTexture.empty());
}

TEST(MaterialLibraryTest, NamesResolveToOneSharedMaterial) {
  kx::render::MaterialLibrary library;
  const auto& open = library.Define("slot_open", Texture{"tray"});
  EXPECT_EQ(library.Find("slot_open"), open);
  EXPECT_EQ(library.Get("slot_open"), open);
  EXPECT_EQ(library.Find("tile_9"), nullptr);

  // The capture has to exist before the first Get, since that call is the one that logs.
  kx::log::Capture log;
  const auto standIn = library.Get("tile_9");
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->color, Color::White());
  EXPECT_TRUE(log.Has("Material not found: tile_9"));
  EXPECT_EQ(library.Get("tile_9"), standIn);  // one stand-in, logged once
  EXPECT_EQ(log.Texts(kx::log::Level::Error).size(), 1u);

  library.Add(MakeMaterial("slot_open", {}, Color::Black()));  // a redefinition replaces
  EXPECT_EQ(library.Get("slot_open")->color, Color::Black());
  EXPECT_EQ(library.size(), 2u);
}

TEST(MaterialLibraryTest, TheScenesAssetsAreFoundEvenOnAnInactiveObject) {
  kx::engine::Engine engine;
  auto& holder = engine.CreateObject("Assets");
  auto& assets = holder.AddComponent<kx::render::RenderAssets>();
  holder.SetActive(false);
  EXPECT_EQ(kx::render::RenderAssets::Find(engine), &assets);
}

}  // namespace
