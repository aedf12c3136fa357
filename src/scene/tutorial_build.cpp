// The tutorial hint on the HUD: the pointing hand (its fingertip on the note it points at) and
// the two upgrade hints that fade in after the first tap: the wallet's, under the wallet
// button, then the slots', over the slots.
#include "features/tutorial_manager.h"
#include "scene/daily_build.h"
#include "scene/tutorial_binding.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

ui::UIGroup& Hint(Engine& engine, GameObject& canvas, std::string name, Vec2 anchor, Vec2 position,
                  std::string icon, std::string text) {
  GameObject& hint = UiBox(engine, canvas, std::move(name), anchor, position, {820.0f, 190.0f});
  AddPlate(hint, art::slice::kCard, Color::White(), false);
  AddImage(UiBox(engine, hint, "Icon", kLeft, {100.0f, 0.0f}, {130.0f, 130.0f}), std::move(icon),
           Color::White(), false);
  ui::UIText& label = UiLabel(engine, hint, "Text", kLeft, {480.0f, 0.0f}, {600.0f, 150.0f},
                              std::move(text), 40.0f, ui_look::kInk);
  label.wrap = true;
  label.bestFit = true;
  label.minFontSize = 26.0f;
  auto& group = hint.AddComponent<ui::UIGroup>();
  group.alpha = 0.0f;
  group.interactable = false;
  group.blocksRaycasts = false;
  return group;
}

}  // namespace

void BuildTutorial(Engine& engine, SceneParts& parts) {
  GameObject& canvas = *parts.hudCanvas;
  GameObject& object = UiFill(engine, canvas, "Tutorial");
  auto& tutorial = object.AddComponent<Kestrix::TutorialManager>();

  // The point the hand shows: a note's place on the screen, in the canvas's units.
  GameObject& target = engine.CreateObject("TreePos", &object);
  target.AddComponent<ui::UIRect>().Place({0.0f, 0.0f}, {540.0f, 900.0f}, {10.0f, 10.0f});
  tutorial.treePos = &target;
  GameObject& hand = engine.CreateObject("Hand", &object);
  // The picture's fingertip is near its top-left corner: the pivot sits on it.
  hand.AddComponent<ui::UIRect>().Place({0.0f, 0.0f}, {540.0f, 900.0f}, {170.0f, 212.0f},
                                        {0.38f, 0.96f});
  AddImage(hand, "tutorial_hand", Color::White(), false);
  auto& tap = hand.AddComponent<anim::Animator>();
  tap.AddState("Tap", PulseClip("Tap", 0.86f, 0.9f, true));
  tap.defaultState = "Tap";
  hand.SetActive(false);
  tutorial.handTutorial = &hand;

  tutorial.toolUpgrade = &Hint(engine, canvas, "WalletHint", kTopCentre, {0.0f, -500.0f},
                               "icon_wallet", "Upgrade your WALLET: more notes every second!");
  tutorial.treeUpgrade = &Hint(engine, canvas, "SlotHint", kBottomCentre, {0.0f, 560.0f},
                               "reward_cash", "Upgrade your slots: every note is worth more!");
  auto& binding = object.AddComponent<TutorialBinding>();
  binding.tutorial = &tutorial;
  binding.canvas = &canvas;
}

}  // namespace kx::scene
