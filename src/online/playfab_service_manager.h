// The backend client's shared state.
//
// PlayfabServiceManager wraps the calls to the hosted game backend and holds the login state.
// So far it carries the login flag the save and load of the player record depend on; the
// device login that sets it and the calls themselves come with the backend client.
#pragma once

namespace PlayfabService {

class PlayfabServiceManager {
 public:
  PlayfabServiceManager() = delete;

  // True once a device login succeeded; never goes back to false during a run. While false
  // the player plays from the local save file alone. Main thread.
  static inline bool IsLoggedIn = false;
};

}  // namespace PlayfabService
