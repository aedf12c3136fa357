// A save the game cannot read: the player is told, and the file is left as it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/load_save_data.h"
#include "scene_fixture.h"
#include "ui/noti_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene::testing_scene {
namespace {

class SaveProblem : public SceneTest {};

TEST_F(SaveProblem, AnUnreadableSaveIsReportedAndNeverWrittenOver) {
  const std::filesystem::path save = Kestrix::LoadSaveData::filePlayerPath();
  std::filesystem::create_directories(save);  // in the file's place: it cannot be read
  StartGame();

  auto& ui = Kestrix::UIManager::Instance();
  auto* noti = ui.GetDialogComponent<Kestrix::NotificationDialog>(Kestrix::DialogType::Noti);
  ASSERT_NE(noti, nullptr);
  EXPECT_TRUE(noti->IsShown());
  EXPECT_EQ(noti->title->text, "SAVE PROBLEM");
  EXPECT_NE(noti->content->text.find("cannot be read"), std::string::npos) << noti->content->text;
  EXPECT_NE(noti->content->text.find("will not be saved over it"), std::string::npos);

  // The game plays on; no save reaches the folder in the file's place.
  Run(25.0);
  manager().ledger().SaveNow();
  engine.SendFocus(false);
  Kestrix::LoadSaveData::WaitForSaves();
  EXPECT_TRUE(std::filesystem::is_directory(save));
  EXPECT_TRUE(std::filesystem::is_empty(save));
}

}  // namespace
}  // namespace kx::scene::testing_scene
