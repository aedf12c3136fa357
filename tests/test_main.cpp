// The test binary's entry: quiet log echo (captures still see every line), and the data folder
// pointed at a scratch folder for the whole run, so no test touches the player's real files.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  kx::log::SetEcho(false);
  kx::test::ScratchFolder runFolder;
  kx::storage::SetDataFolder(runFolder.Path());
  return RUN_ALL_TESTS();
}
