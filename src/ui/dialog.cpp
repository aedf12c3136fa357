/*
 * Closes by registered type, and binds buttons before OnShown runs.
 */
#include "ui/dialog.h"

namespace Kestrix {

void Dialog::Close() { UIManager::Instance().ShowDialog(false, type_); }

void Dialog::OnEnable() {
  BindButtons();
  OnShown();
}

}  // namespace Kestrix
