// The layer check (scripts/check-layers) run on small trees of its own: each case lays out a
// few files below src/ and says whether the check must pass, and what it must say when not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Status stays -1 until the script has run and exited by itself. No case expects -1, so a pipe
// that could not be opened or a script ended by a signal fails the test.
struct CheckRun {
  int status = -1;
  std::string output;
};

// The 2>&1 folds stderr into the one stream popen reads, so output holds whatever the script
// printed. The single quotes keep a path with spaces in one piece.
CheckRun CheckLayers(const fs::path& root) {
  const fs::path script = fs::path(KESTRIX_SOURCE_DIR) / "scripts" / "check-layers";
  const std::string command = "python3 '" + script.string() + "' '" + root.string() + "' 2>&1";
  CheckRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe)) run.output += chunk.data();
  // pclose returns a wait status, not the exit code, hence the unpacking. It comes after the read
  // loop because closing early could cut the script off in the middle of its output.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct Case {
  const char* name;
  std::vector<std::pair<const char*, const char*>> files;  // below src/: path, contents
  bool passes;
  const char* says;  // a piece of the fault line when it fails
};

TEST(LayerCheck, GameFoldersRunOneWayThroughTheirFrontDoors) {
  const std::vector<Case> cases = {
      {"a later folder through a front door",
       {{"ui/a.cpp", "#include \"floor/kestrix_manager.h\"\n"}, {"floor/kestrix_manager.h", ""}},
       true,
       ""},
      {"an include back up to a later folder",
       {{"floor/a.cpp", "#include \"ui/ui_manager.h\"\n"}, {"ui/ui_manager.h", ""}},
       false,
       "floor comes before ui and must not depend on it"},
      {"a header that is not a front door",
       {{"ui/a.cpp", "#include \"floor/slot.h\"\n"}, {"floor/slot.h", ""}},
       false,
       "not a front door of floor"},
      {"two folders that include each other",
       {{"core/timer_counter.h", "#include \"data/player_data.h\"\n"},
        {"data/player_data.h", "#include \"core/timer_counter.h\"\n"}},
       false,
       "include cycle between game folders: core -> data -> core"},
      {"a folder's own private header",
       {{"floor/a.cpp", "#include \"floor/slot.h\"\n"}, {"floor/slot.h", ""}},
       true,
       ""},
      {"the scene wires any piece of the game",
       {{"scene/a.cpp", "#include \"floor/slot.h\"\n"}, {"floor/slot.h", ""}},
       true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew inside the loop, so the files of one case cannot add an include to the next.
    kx::test::ScratchFolder tree("layer-check");
    for (const fs::path top : {"src", "tests", "bench"}) fs::create_directories(tree / top);
    for (const auto& [path, text] : c.files) {
      const fs::path file = tree / "src" / path;
      fs::create_directories(file.parent_path());
      // The unnamed stream closes at the end of this statement, so the text is on disk before the
      // script reads it.
      std::ofstream(file) << text;
    }
    const CheckRun run = CheckLayers(tree.Path());
    EXPECT_EQ(run.status, c.passes ? 0 : 1) << run.output;
    if (!c.passes) {
      // Python also exits with 1 on an uncaught exception, so the exit code alone would not tell a
      // reported fault from a crash; the expected words do.
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
  }
}

}  // namespace
