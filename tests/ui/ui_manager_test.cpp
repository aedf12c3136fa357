/*
 * Checks how the manager shows and hides views and dialogs, and how the loading overlay's timed
 * waits interact. Dialogs are found by the type on their registered view, may be open side by
 * side, and do their opening and closing work only when their visibility changes. Showing a view
 * hides the other views and the open dialogs, and records the current and previous view types for
 * stepping back. The overlay tests depend on elapsed time, because every ShowLoading call starts a
 * wait that can act later.
 */
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include "ui/dialog.h"
#include "ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

// A dialog that counts its openings and remembers the input it read at each.
class ProbeDialog : public Dialog {
 public:
  // The type passed here is Spin even where a probe is registered as Login; the manager goes by
  // the type on the view that AddDialog creates.
  ProbeDialog() : Dialog(DialogType::Spin) {}
  int input = 0;
  int shownCount = 0;
  int hiddenCount = 0;
  // Stays at -1 until the first opening, so an input of 0 can be told from no opening at all.
  int inputAtLastOpening = -1;

 protected:
  void OnShown() override {
    ++shownCount;
    inputAtLastOpening = input;
  }
  void OnHidden() override { ++hiddenCount; }
};

class UIManagerTest : public UiWorld {};

TEST_F(UIManagerTest, ShowingRunsThePerOpeningWorkOncePerHiddenToShown) {
  auto& probe = AddDialog<ProbeDialog>(DialogType::Spin);
  probe.input = 1;
  ui->ShowDialog(true, DialogType::Spin);
  EXPECT_TRUE(probe.IsShown());
  EXPECT_EQ(probe.shownCount, 1);
  EXPECT_EQ(probe.inputAtLastOpening, 1);

  // New inputs handed to a dialog already shown are not read again.
  probe.input = 2;
  ui->ShowDialog(true, DialogType::Spin);
  EXPECT_EQ(probe.shownCount, 1);
  EXPECT_EQ(probe.inputAtLastOpening, 1);

  probe.Close();
  EXPECT_FALSE(probe.IsShown());
  EXPECT_EQ(probe.hiddenCount, 1);
  // Hiding a dialog that is already hidden must not count as a second closing.
  ui->ShowDialog(false, DialogType::Spin);
  EXPECT_EQ(probe.hiddenCount, 1);

  ui->ShowDialog(true, DialogType::Spin);
  EXPECT_EQ(probe.shownCount, 2);
  EXPECT_EQ(probe.inputAtLastOpening, 2);
  // The manager clears nothing: the input stays as the last opener left it.
  EXPECT_EQ(probe.input, 2);
}

TEST_F(UIManagerTest, ATypeNobodyRegistersIsNoError) {
  auto& probe = AddDialog<ProbeDialog>(DialogType::Spin);
  EXPECT_EQ(ui->GetDialog(DialogType::Shop), nullptr);
  EXPECT_EQ(ui->GetDialogComponent<ProbeDialog>(DialogType::Shop), nullptr);
  // With no entry of this type the call does nothing, and it must not fall back to the Spin
  // dialog.
  ui->ShowDialog(true, DialogType::Shop);
  EXPECT_FALSE(probe.IsShown());
}

TEST_F(UIManagerTest, EntriesSharingATypeOpenAndCloseTogetherAndTheFirstIsFound) {
  auto& first = AddDialog<ProbeDialog>(DialogType::Spin);
  auto& second = AddDialog<ProbeDialog>(DialogType::Spin);
  EXPECT_EQ(ui->GetDialogComponent<ProbeDialog>(DialogType::Spin), &first);
  ui->ShowDialog(true, DialogType::Spin);
  EXPECT_TRUE(first.IsShown());
  EXPECT_TRUE(second.IsShown());
  ui->ShowDialog(false, DialogType::Spin);
  EXPECT_FALSE(first.IsShown());
  EXPECT_FALSE(second.IsShown());
}

TEST_F(UIManagerTest, DialogsOpenTogetherWithoutQueueAndShowViewHidesThemAll) {
  auto& spin = AddDialog<ProbeDialog>(DialogType::Spin);
  auto& login = AddDialog<ProbeDialog>(DialogType::Login);
  ui->ShowDialog(true, DialogType::Spin);
  ui->ShowDialog(true, DialogType::Login);
  EXPECT_TRUE(spin.IsShown());
  EXPECT_TRUE(login.IsShown());
  ui->ShowDialog(false, DialogType::Spin);
  EXPECT_TRUE(login.IsShown());  // closing one touches no other
  ui->ShowDialog(true, DialogType::Spin);

  // No view is registered in this test, so the dialogs are hidden even when the view type matches
  // nothing.
  ui->ShowView(ViewType::GamePlay);
  EXPECT_FALSE(spin.IsShown());
  EXPECT_FALSE(login.IsShown());
}

class UIManagerViewTest : public UiWorld {
 protected:
  UIManagerViewTest() {
    for (ViewType type : {ViewType::Splash, ViewType::GamePlay}) {
      auto& view = engine.CreateObject("view").AddComponent<ViewBase>();
      view.viewType = type;
      ui->listViews.emplace_back(view);
    }
  }
  // Valid just for the two types registered above: GetView returns null for a type without views,
  // and this would then dereference it.
  bool Shown(ViewType type) const { return ui->GetView(type)->gameObject().activeSelf(); }
};

TEST_F(UIManagerViewTest, ShowViewShowsOnlyItsViewsAndRecordsThePreviousOne) {
  ui->ShowView(ViewType::GamePlay);
  EXPECT_TRUE(Shown(ViewType::GamePlay));
  EXPECT_FALSE(Shown(ViewType::Splash));
  EXPECT_EQ(ui->curViewType, ViewType::GamePlay);
  // No step has shown Splash, so this is the type the manager starts with.
  EXPECT_EQ(ui->preViewType, ViewType::Splash);

  // Two steps back return to the view shown before the first.
  ui->BackPrevView();
  EXPECT_EQ(ui->curViewType, ViewType::Splash);
  EXPECT_TRUE(Shown(ViewType::Splash));
  // Stepping back swaps the two records, so a second step undoes the first and does not go further
  // into the past.
  ui->BackPrevView();
  EXPECT_EQ(ui->curViewType, ViewType::GamePlay);
  EXPECT_EQ(ui->preViewType, ViewType::Splash);
}

TEST_F(UIManagerViewTest, AViewTypeWithoutViewsHidesEverythingAndIsStillCurrent) {
  auto& spin = AddDialog<ProbeDialog>(DialogType::Spin, true);
  ui->ShowView(ViewType::Dialog);
  EXPECT_FALSE(Shown(ViewType::Splash));
  EXPECT_FALSE(Shown(ViewType::GamePlay));
  EXPECT_FALSE(spin.IsShown());
  EXPECT_EQ(ui->curViewType, ViewType::Dialog);
  EXPECT_EQ(ui->GetView(ViewType::Dialog), nullptr);
}

TEST_F(UIManagerViewTest, HideViewKeepsTheRecordedViews) {
  ui->ShowView(ViewType::GamePlay);
  ui->HideView(ViewType::GamePlay);
  EXPECT_FALSE(Shown(ViewType::GamePlay));
  EXPECT_EQ(ui->curViewType, ViewType::GamePlay);
  EXPECT_EQ(ui->preViewType, ViewType::Splash);
}

TEST_F(UIManagerTest, LoadingShownThenHiddenStaysHiddenForGood) {
  auto& overlay = engine.CreateObject("loading");
  overlay.SetActive(false);
  ui->goLoading = &overlay;
  ui->ShowLoading(true);
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_TRUE(ui->isShowingLoading);
  Run(3.0);
  ui->ShowLoading(false);
  EXPECT_FALSE(overlay.activeSelf());
  // The waits began at 0 s and 3 s and last 10 s, so by 28 s both have ended. The first call's
  // wait must not bring the overlay back.
  Run(25.0);  // both waits end
  EXPECT_FALSE(overlay.activeSelf());
  EXPECT_FALSE(ui->isShowingLoading);
}

TEST_F(UIManagerTest, LoadingWaitOfAnEarlierCallActsOnlyWhileTheOverlayIsWanted) {
  auto& overlay = engine.CreateObject("loading");
  ui->goLoading = &overlay;
  // Timeline from here: the hide at 0 s waits until 10 s and the show at 2 s waits until 12 s. The
  // checks fall at 9 s, 11 s and 13 s, one before, one between and one after those ends.
  ui->ShowLoading(false);
  Run(2.0);
  ui->ShowLoading(true);
  Run(7.0);
  EXPECT_TRUE(overlay.activeSelf());
  // The first call's wait ends at 10 s while the overlay is wanted: it applies its own hide.
  Run(2.0);
  EXPECT_FALSE(overlay.activeSelf());
  // The second call's wait then shows it again.
  Run(2.0);
  EXPECT_TRUE(overlay.activeSelf());
}

}  // namespace
}  // namespace Kestrix
