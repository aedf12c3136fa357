// The data folder in a browser: emscripten's in-memory files, copied to the page's IndexedDB
// (IDBFS), where they outlive a reload or a closed page. Browser build only.
//
// MountBrowserDataFolder mounts `folder` over IndexedDB and reads back what an earlier visit
// left there; `ready` runs once that is in memory (the game must not load its record before).
// Every file written atomically (files.h) then asks PersistBrowserFiles to copy the folder to
// IndexedDB; copies are coalesced (one in flight, one more queued at most), so a burst of saves
// costs two copies. A save counts as written once the copy that includes it has finished:
// BrowserFilesPending is 0 then, and window.kestrix.persisted counts finished copies, for the
// page's scripts and tests.
//
// A page that is hidden or closed may be gone before a copy finishes, so JournalBrowserFiles
// also keeps the folder's files in the page's local storage at once (synchronously); the next
// visit puts them back over what IndexedDB gave (they are never older), and the first copy to
// IndexedDB that includes them drops the journal.
//
// Threads: the page's one thread.
#pragma once

#include <filesystem>
#include <functional>

namespace kx::storage {

void MountBrowserDataFolder(const std::filesystem::path& folder, std::function<void()> ready);
void PersistBrowserFiles();
// Writes the journal now; false when the browser refused it (the copy to IndexedDB still runs).
bool JournalBrowserFiles();
// Copies asked for and not yet finished (0 or more).
int BrowserFilesPending();

}  // namespace kx::storage
