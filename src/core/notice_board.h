// NoticeBoard: how the services below the screens (online/internet_connection.h) put a notice
// up in the notification dialog without knowing the dialogs, which sit above them
// (ui/ui_manager.h implements it).
//
// FindNoticeBoard answers the scene's board (the first one, inactive ones included), or
// nullptr when the scene has no dialog manager (a test fixture). Main thread, like the scene it
// searches.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/engine.h"

namespace Kestrix {

class NoticeBoard {
 public:
  virtual ~NoticeBoard() = default;
  // Opens the notification dialog with `title` and `message`; `closed` answers as the dialog
  // does (true: its advert button) when either button closes it. Answers false, after asking
  // for the dialog all the same, when the scene has no notification dialog to set up.
  virtual bool ShowNotice(const std::string& title, const std::string& message,
                          std::function<void(bool)> closed) = 0;
};

inline NoticeBoard* FindNoticeBoard(const kx::engine::Engine& engine) {
  return engine.FindObjectOfType<NoticeBoard>(true);
}

}  // namespace Kestrix
