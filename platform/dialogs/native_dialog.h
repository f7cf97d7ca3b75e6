// The native two-button dialog of the device: title, message, a positive and
// a negative button, and a web address that the positive button opens. Any
// number of listeners join the static completion event, which reports the
// state of the button pressed: OK (0) or Cancel (2). The back key (Escape)
// closes a dialog as Cancel.
//
// In the window the dialog is drawn over the game (DialogView); headless the
// same buttons exist as UI objects, so tests and the autopilot press them by
// path (kOkButtonPath, kCancelButtonPath) or through PressOk / PressCancel.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/multicast.h"

namespace dialogs {

enum DialogState : int { OK = 0, Neutral = 1, Cancel = 2 };

// Object paths of the topmost dialog's buttons.
inline constexpr const char* kRootName = "NativeDialogs";
inline constexpr const char* kOkButtonPath = "NativeDialogs/Dialog/Buttons/OkButton";
inline constexpr const char* kCancelButtonPath = "NativeDialogs/Dialog/Buttons/CancelButton";

struct DialogInfo {
  int id = 0;
  std::string title, message, positive, negative, url;
};

class NativeDialogPlugin {
 public:
  // Creates and shows a dialog above any open one; returns its id.
  static int Show(const std::string& title, const std::string& message, const std::string& positive,
                  const std::string& negative);
  // The address the positive button opens; false when no such dialog is open.
  static bool SetUrl(int id, const std::string& url);

  // Handlers take the state (OK 0 or Cancel 2).
  static eng::Multicast<int>& onComplete();

  // The topmost open dialog, if any.
  static std::optional<DialogInfo> Current();
  static bool IsOpen() { return Current().has_value(); }
  static int openCount();

  // Answers of the topmost dialog; false when none is open. OK opens its
  // address first (when it has one), then reports.
  static bool PressOk();
  static bool PressCancel();
  // The back key: closes the topmost dialog as Cancel.
  static bool Back();

  // Closes every dialog without reporting and drops every listener (tests,
  // engine restarts).
  static void ResetState();
};

}  // namespace dialogs
