/*
 * Steps a simulated UI clock around the starter pack dialog to pin down when its close button
 * turns up. The fixture adds the dialog and hands it the button, and the tests show it, run time
 * and read the button's active state. Time counts only while the dialog is shown.
 */
#include "store/starter_pack_offer.h"

#include <gtest/gtest.h>

#include "ui/ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

class StarterPackDialogTest : public UiWorld {
 protected:
  StarterPackDialogTest() {
    offer = &AddDialog<StarterPackDialog>(DialogType::StarterPackOffer);
    offer->goCloseButton = &ButtonUnder(offer->gameObject(), "close");
  }
  bool CloseVisible() const { return offer->goCloseButton->activeSelf(); }

  StarterPackDialog* offer = nullptr;
};

TEST_F(StarterPackDialogTest, TheCloseButtonAppearsOneSecondAfterTheFirstShowing) {
  ui->ShowDialog(true, DialogType::StarterPackOffer);
  EXPECT_TRUE(offer->isShowing);
  EXPECT_FALSE(CloseVisible());
  Run(0.9);
  EXPECT_FALSE(CloseVisible());
  // 0.9 + 0.125 = 1.025 s, just past the one-second mark.
  Run(0.125);
  EXPECT_TRUE(CloseVisible());

  ASSERT_TRUE(ClickOn(offer->goCloseButton.get()));
  EXPECT_FALSE(offer->IsShown());
  EXPECT_FALSE(offer->isShowing);
  EXPECT_TRUE(Playing("tap"));
}

TEST_F(StarterPackDialogTest, TheCounterCarriesOverToTheNextShowing) {
  ui->ShowDialog(true, DialogType::StarterPackOffer);
  Run(0.75);
  ui->ShowDialog(false, DialogType::StarterPackOffer);
  Run(5.0);  // hidden: the counter holds
  ui->ShowDialog(true, DialogType::StarterPackOffer);
  EXPECT_FALSE(CloseVisible());
  // 0.75 + 0.3 = 1.05 s in total; a counter restarted at the second showing would stand at 0.3 and
  // keep the button hidden.
  Run(0.3);
  EXPECT_TRUE(CloseVisible());
}

}  // namespace
}  // namespace Kestrix
