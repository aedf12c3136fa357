/*
 * Checks the built game scene as a whole on the SceneTest fixture, from its references to a note
 * sorted by a tap. The two wiring tests walk from the manager and the UI manager through the
 * objects they refer to, gathering unset references in a Wiring and failing once with the full
 * list. The material and camera tests compare scene data with what the balance table names and
 * with where the camera projects the floor. The last two call StartGame first, because they need a
 * running floor: one follows a thrown note through its states, the other reloads the scene and
 * counts what exists afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/play_observer.h"
#include "data/configuration.h"
#include "floor/counter_machine.h"
#include "floor/slot.h"
#include "platform/physics/physics.h"
#include "platform/render/render_assets.h"
#include "platform/ui/ui.h"
#include "scene_fixture.h"
#include "store/ads_manager.h"
#include "ui/gameplay_view.h"
#include "ui/giftbox_dialog.h"
#include "ui/noti_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene::testing_scene {
namespace {

using engine::GameObject;
using Kestrix::DialogType;
using Kestrix::DollarType;

// Each named reference must be set; a list of the names that are not, for a readable failure.
struct Wiring {
  std::vector<std::string> missing;
  // Only records the name and lets the test go on, so a test that uses it must end by expecting
  // `missing` to be empty.
  void Need(bool set, const std::string& name) {
    if (!set) missing.push_back(name);
  }
};

using GameScene = SceneTest;

TEST_F(GameScene, WiresTheFloor) {
  Kestrix::KestrixManager& m = manager();
  Wiring w;
  w.Need(bool(m.wallet), "manager.wallet");
  w.Need(bool(m.gameplayView), "manager.gameplayView");
  w.Need(bool(m.machine), "manager.machine");
  w.Need(bool(m.plusMoneyTemplate), "manager.plusMoneyTemplate");
  w.Need(bool(m.dailyLoginManager), "manager.dailyLoginManager");
  // Grouped references share one name: a failure says which group is incomplete, not which member.
  w.Need(m.timerGoldTime && m.timerSubGoldTime && m.timerRobot && m.timerSubRobot && m.timerIdle,
         "manager timers");
  w.Need(bool(m.starRainEffect), "manager.starRainEffect");
  // The count is checked apart from the loop below, which would pass without a word on an empty
  // list.
  w.Need(m.moneyRainEffect.size() == 6, "six money rain effects");
  for (const auto& rain : m.moneyRainEffect) w.Need(bool(rain), "a money rain effect");

  const Kestrix::Wallet& wallet = *m.wallet;
  w.Need(bool(wallet.floor), "wallet.floor");
  w.Need(bool(wallet.templateDollar), "wallet.templateDollar");
  w.Need(bool(wallet.pivot), "wallet.pivot");
  w.Need(bool(wallet.pivotMesh), "wallet.pivotMesh");

  // Fatal on a wrong count, since the loop uses the same index for the slots and for
  // kAllDollarTypes.
  ASSERT_EQ(m.listSlot.size(), 6u);
  for (std::size_t i = 0; i < m.listSlot.size(); ++i) {
    const Kestrix::Slot& slot = *m.listSlot[i];
    // Position in the list is what ties a slot to its currency here: slot i must take the i-th
    // dollar type, so reordering either list fails.
    EXPECT_EQ(slot.slotType.currency, Kestrix::kAllDollarTypes[i]) << "slots go USD to KRW";
    const std::string name = slot.gameObject().name();
    w.Need(slot.slotText && slot.symbolText && slot.mesh && slot.locker && slot.upgradePin &&
               slot.upgradeParticle && slot.unlockParticle,
           name + " references");
  }

  const Kestrix::CounterMachine& machine = *m.machine;
  w.Need(machine.pivot && machine.overlayUI && machine.counterNum && machine.plus &&
             machine.plusAnim && machine.wheelAnim && machine.outputPivot && machine.inputPivot,
         "counter machine references");
  w.Need(machine.outputDollar && machine.inputDollar, "counter machine stack templates");
  w.Need(!machine.confetti.empty(), "counter machine confetti");
  EXPECT_FALSE(machine.gameObject().activeSelf()) << "the machine is hidden until it runs";
  EXPECT_FALSE(machine.overlayUI->activeSelf());
  EXPECT_TRUE(w.missing.empty()) << testing::PrintToString(w.missing);

  GameObject* ground = engine.FindWithTag("Ground");
  ASSERT_NE(ground, nullptr);
  const auto* floorBox = ground->GetComponent<physics::BoxCollider>();
  ASSERT_NE(floorBox, nullptr);
  EXPECT_FALSE(floorBox->isTrigger);
  EXPECT_EQ(ground->GetComponent<physics::Rigidbody>(), nullptr) << "the floor is static";
}

TEST_F(GameScene, WiresTheHudAndTheDialogs) {
  Kestrix::UIManager& ui = *engine.FindObjectOfType<Kestrix::UIManager>(true);
  const Kestrix::GamePlayView& hud = *manager().gameplayView;
  Wiring w;
  w.Need(bool(ui.dialogManager), "ui.dialogManager");
  // Being set is not enough: the UI manager and the game manager must refer to the same view
  // object.
  w.Need(ui.gamePlayView.get() == &hud, "ui.gamePlayView");
  w.Need(bool(ui.goLoading), "ui.goLoading");
  w.Need(hud.currentMoneyText && hud.currentNotePerSecText && hud.sliderMoney && hud.giftAnim &&
             hud.sliderText && hud.robotAnim && hud.timerRobot && hud.sliderRobot &&
             hud.robotIndicator && hud.robotButton && hud.timerGoldTime && hud.sliderGoldTime &&
             hud.goldTimeIndicator && hud.goldTimeButton && hud.settingsButton && hud.shopButton &&
             hud.walletButton,
         "HUD references");

  auto* noti = ui.GetDialogComponent<Kestrix::NotificationDialog>(DialogType::Noti);
  auto* reward = ui.GetDialogComponent<Kestrix::RewardDialog>(DialogType::Reward);
  auto* box = ui.GetDialogComponent<Kestrix::GiftBoxDialog>(DialogType::Giftbox);
  // Fatal, because the checks below dereference all three dialogs.
  ASSERT_TRUE(noti && reward && box) << "the three dialogs of the floor are registered";
  w.Need(noti->title && noti->content && noti->watchAdsButton && noti->cancelButton,
         "notification references");
  w.Need(reward->giftBox && reward->robotNumText && reward->goldTimeNumText &&
             reward->counterMachine && reward->bonusText && reward->rubyPanel && reward->rubyText &&
             reward->booster && reward->robotImg && reward->goldTimeImg && reward->valueText &&
             reward->doubleButton && reward->claimButton && reward->claimAdsButton &&
             reward->noThanksButton && reward->popupPanel && reward->rewardPanel &&
             reward->itemTemplate && !reward->confetti.empty(),
         "reward dialog references");
  // Each button must sit directly under popupPanel; one nested deeper, or placed under
  // rewardPanel, is reported by its own name.
  for (const auto* button : {&reward->doubleButton, &reward->claimButton, &reward->claimAdsButton,
                             &reward->noThanksButton})
    w.Need(
        (*button)->GetComponent<ui::UIButton>() && (*button)->parent() == reward->popupPanel.get(),
        (*button)->name() + " is a button on the offer page");
  w.Need(box->bg && box->giftBox && box->claimBtn && box->itemRewardTemplate &&
             box->itemRewardPivot && !box->confetti.empty(),
         "gift box references");
  // The vector's element type is spelled out because the three pointers have different types and a
  // bare braced list would not deduce a common one.
  for (const Kestrix::Dialog* dialog : std::vector<const Kestrix::Dialog*>{noti, reward, box})
    EXPECT_FALSE(dialog->IsShown()) << "dialogs start hidden";
  EXPECT_TRUE(w.missing.empty()) << testing::PrintToString(w.missing);
}

TEST_F(GameScene, DefinesEveryMaterialTheBalanceTableNames) {
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  ASSERT_NE(config, nullptr);
  const auto* assets = render::RenderAssets::Find(engine);
  ASSERT_NE(assets, nullptr);
  // A copy, so that the two slot materials can be added without touching the shared configuration.
  std::vector<std::string> names = config->listTiles;
  names.push_back(config->slotMat);
  names.push_back(config->slotEmptyMat);
  for (const std::string& name : names) EXPECT_TRUE(assets->materials.Contains(name)) << name;
}

TEST_F(GameScene, CameraShowsTheWholeFloorAndTheSlotsBelowTheTopBar) {
  const engine::Vec2 screen = render::kReferenceResolution;
  auto expectOnScreen = [&](engine::Vec3 world, const std::string& what) {
    const engine::Vec2 p = ScreenPointOf(world);
    EXPECT_TRUE(p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y)
        << what << " is seen at " << p.x << ", " << p.y;
  };
  GameObject& ground = *engine.FindWithTag("Ground");
  const engine::Vec3 c = ground.transform.position();
  // Corners are the centre plus or minus half the scale, taken at the centre's height: a scale of
  // 10 along x puts them 5 to either side. This holds for an unrotated ground one unit wide before
  // scaling.
  const engine::Vec3 half = ground.transform.localScale * 0.5f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      expectOnScreen(c + engine::Vec3(sx * half.x, 0, sz * half.z), "a floor corner");
  for (const auto& slot : manager().listSlot)
    expectOnScreen(slot->transform().position(), slot->gameObject().name());

  // Where thrown notes land the floor must take taps: no widget of the HUD lies over it.
  ui::HitTester tester;
  // Nine sample points at floor height: x is absolute, z is measured from the wallet. With the
  // wallet at z = 2 the rows lie at 1.4, 0.5 and -1.
  const engine::Vec3 wallet = manager().wallet->transform().position();
  for (float x : {-1.2f, 0.0f, 1.2f})
    for (float dz : {-0.6f, -1.5f, -3.0f}) {
      const engine::Vec2 p = ScreenPointOf(engine::Vec3(x, 0.0f, wallet.z + dz));
      EXPECT_FALSE(tester.Test(engine, p, screen).taken())
          << "the HUD covers the floor at " << x << ", " << dz;
    }
}

TEST_F(GameScene, AThrownNoteLandsAndATapOnItSortsIt) {
  StartGame();
  Kestrix::Dollar* note = WaitForIdleNote(2.0);
  ASSERT_NE(note, nullptr) << "a thrown note comes to rest on the floor within two seconds";
  EXPECT_EQ(note->gameObject().tag(), "Dollar");
  // The tap below aims at the position read at that moment, so the note must have stopped moving.
  Run(0.5);  // let it settle where it lies
  // Held as a Ref so that the checks after later frames can tell whether the note still exists
  // before reading its state.
  engine::Ref<Kestrix::Dollar> tapped(note);
  const float cashBefore = manager().playerData.totalMoney;
  engine.input().TapAt(ScreenPointOf(note->transform().position()));
  // One frame only: ONTAP is a passing state, and by 0.8 seconds later the note must already be
  // IN_SLOT.
  engine.Step(kFrame);
  ASSERT_TRUE(tapped);
  EXPECT_EQ(tapped->CurrentState, Kestrix::DollarState::ONTAP);
  // Long enough for the note to reach its slot, short enough that the popup is still rising; the
  // further second below outlasts the popup.
  Run(0.8);
  ASSERT_TRUE(tapped);
  EXPECT_EQ(tapped->CurrentState, Kestrix::DollarState::IN_SLOT);
  EXPECT_GT(manager().playerData.totalMoney, cashBefore);
  EXPECT_NE(engine.FindObject("PlusMoney"), nullptr) << "the cash popup rises from the slot";
  Run(1.0);
  EXPECT_EQ(engine.FindObject("PlusMoney"), nullptr) << "and goes when its flight ends";
}

TEST_F(GameScene, AReloadBuildsTheFloorAgainAndTheServicesOnce) {
  StartGame();
  engine.ReloadScene();
  // Exactly one of each: two would mean the reload built a service again beside the survivor, none
  // that it was lost.
  EXPECT_EQ(engine.FindObjectsOfType<VantorGamePackage::AdsManager>(true).size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<render::RenderAssets>(true).size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<Kestrix::KestrixManager>(true).size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<app::PlayObserver>(true).size(), 1u);
  // The manager is asked for again after the reload instead of being kept from before it; six
  // slots, not twelve, shows the old floor was replaced.
  EXPECT_EQ(manager().listSlot.size(), 6u);
}

}  // namespace
}  // namespace kx::scene::testing_scene
