// Where the game's files live.
//
// Data folder: save file, settings store, analytics, logs. `$XDG_DATA_HOME/kestrix`, else
// `~/.local/share/kestrix`; `--data-dir` overrides it through SetDataFolder.
// Assets folder: the authored resources (`assets/` of the source tree unless `--assets` says
// otherwise).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kx::storage {

// The default data folder from the environment (not created).
std::filesystem::path DefaultDataFolder();
// Sets the data folder used from now on; creates it when missing (an error line if it cannot).
// The run's settings store stays on the old folder until ReopenSettings (settings_store.h).
void SetDataFolder(const std::filesystem::path& folder);
// The data folder in use (the default until SetDataFolder is called).
const std::filesystem::path& DataFolder();

// Sets the folder the text resources are read from.
void SetAssetsFolder(const std::filesystem::path& folder);
// The assets folder in use: by default the `assets/` folder of the source tree.
const std::filesystem::path& AssetsFolder();

// A text resource by name: "login" reads "login.json" from the assets folder (a name that
// carries an extension is taken as it is). Nothing when it does not exist. A name that could
// leave the assets folder (absolute, or with a ".." part) is rejected with an error line.
std::optional<std::string> ReadTextResource(std::string_view name);

}  // namespace kx::storage
