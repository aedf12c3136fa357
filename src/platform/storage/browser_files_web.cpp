#include <emscripten.h>

#include <string>

#include "platform/log/log.h"
#include "platform/storage/browser_files.h"

namespace kx::storage {
namespace {

std::function<void()>& ReadyHandler() {
  static std::function<void()> ready;
  return ready;
}

EM_JS(void, MountAndLoad, (const char* folder), {
  const path = UTF8ToString(folder);
  const k = (window.kestrix = window.kestrix || {});
  k.persisted = 0;
  k.persistPending = 0;
  k.persistQueued = 0;
  k.persistRunning = 0;
  let made = "";
  for (const part of path.split("/").filter(function(p) { return p.length > 0; })) {
    made += "/" + part;
    try {
      FS.mkdir(made);
    } catch (e) {
    }
  }
  k.dataFolder = path;
  FS.mount(IDBFS, {}, path);
  FS.syncfs(
      true, function(err) {
        if (err) console.warn("kestrix: the saved files could not be read back: " + err);
        // A page closed before its last copy reached IndexedDB left its files in the journal,
        // and they are never older than what IndexedDB holds: they go back first.
        let journal = null;
        try {
          journal = JSON.parse(localStorage.getItem("kestrix.journal") || "null");
        } catch (e) {
        }
        if (journal && journal.files) {
          for (const name in journal.files) {
            const parts = (path + "/" + name).split("/");
            let dir = "";
            for (let i = 1; i < parts.length - 1; ++i) {
              dir += "/" + parts[i];
              try {
                FS.mkdir(dir);
              } catch (e) {
              }
            }
            FS.writeFile(path + "/" + name, journal.files[name]);
          }
          k.journaled = 1;
        }
        Module._kestrix_files_ready();
        if (k.journaled) Module._kestrix_persist_now();
      });
});

// One copy in flight; a request meanwhile queues exactly one more, which includes every write
// made before it starts.
EM_JS(void, PersistNow, (), {
  const k = window.kestrix;
  k.persistPending = 1;
  if (k.persistRunning) {
    k.persistQueued = 1;
    return;
  }
  const run = function() {
    k.persistRunning = 1;
    k.persistQueued = 0;
    // This copy holds everything a journal written before it holds, or newer.
    const coversJournal = k.journaled;
    FS.syncfs(
        false, function(err) {
          k.persistRunning = 0;
          if (err) {
            console.warn("kestrix: saving to the browser failed: " + err);
          } else {
            k.persisted += 1;
            if (coversJournal) {
              localStorage.removeItem("kestrix.journal");
              k.journaled = 0;
            }
          }
          if (k.persistQueued)
            run();
          else
            k.persistPending = 0;
        });
  };
  run();
});

EM_JS(int, PendingNow, (), { return window.kestrix ? window.kestrix.persistPending : 0; });

// A page being hidden or closed may not live to finish a copy to IndexedDB, so its files also
// go, at once, into the page's local storage (synchronous, kept by the browser), from where the
// next visit takes them back. Text files of the data folder only, 4 MiB at most in all.
EM_JS(int, JournalNow, (), {
  const k = window.kestrix;
  if (!k || !k.dataFolder) return 0;
  const files = {};
  let total = 0;
  const walk = function(dir, prefix) {
    for (const name of FS.readdir(dir)) {
      if (name == "." || name == "..") continue;
      const full = dir + "/" + name;
      const stat = FS.stat(full);
      if (FS.isDir(stat.mode)) {
        walk(full, prefix + name + "/");
      } else if (FS.isFile(stat.mode)) {
        total += stat.size;
        if (total > 4194304) return;
        files[prefix + name] = FS.readFile(full, {encoding : "utf8"});
      }
    }
  };
  try {
    walk(k.dataFolder, "");
    localStorage.setItem("kestrix.journal", JSON.stringify({files : files}));
    k.journaled = 1;
    return 1;
  } catch (e) {
    console.warn("kestrix: the journal could not be written: " + e);
    return 0;
  }
});

}  // namespace

void MountBrowserDataFolder(const std::filesystem::path& folder, std::function<void()> ready) {
  ReadyHandler() = std::move(ready);
  MountAndLoad(folder.c_str());
}

void PersistBrowserFiles() { PersistNow(); }

bool JournalBrowserFiles() { return JournalNow() != 0; }

int BrowserFilesPending() { return PendingNow(); }

}  // namespace kx::storage

extern "C" EMSCRIPTEN_KEEPALIVE void kestrix_persist_now() { kx::storage::PersistBrowserFiles(); }

extern "C" EMSCRIPTEN_KEEPALIVE void kestrix_files_ready() {
  std::function<void()> ready = std::move(kx::storage::ReadyHandler());
  if (ready) ready();
}
