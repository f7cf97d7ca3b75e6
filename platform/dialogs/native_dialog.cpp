// The dialog stack and its completion event.
#include "platform/dialogs/native_dialog.h"

#include <vector>

#include "platform/dialogs/dialog_view.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace dialogs {

namespace {

// Keeps the open dialogs as a stack: Show pushes, an answer pops the top one, and the view is
// refreshed after each change to what is on top. Listeners hear of an answer last, when the stack
// and the view are already up to date.
struct State {
  std::vector<DialogInfo> open;  // last = topmost
  int nextId = 0;
  eng::Multicast<int> complete;
};

State& S() {
  static State s;
  return s;
}

bool Close(DialogState state) {
  auto& s = S();
  if (s.open.empty()) return false;
  // Copied because pop_back destroys the entry while its url is still needed.
  DialogInfo d = s.open.back();
  s.open.pop_back();
  if (state == OK && !d.url.empty()) eng::Application::OpenURL(d.url);
  DialogView::Refresh();
  // The answered dialog is already gone here, so a listener can call Show without its new dialog
  // being the one popped.
  s.complete.Invoke(int(state));
  return true;
}

}  // namespace

int NativeDialogPlugin::Show(const std::string& title, const std::string& message, const std::string& positive,
                             const std::string& negative) {
  auto& s = S();
  DialogInfo d;
  d.id = ++s.nextId;
  d.title = title;
  d.message = message;
  d.positive = positive;
  d.negative = negative;
  s.open.push_back(d);
  eng::Log::Info("NativeDialog: showing \"" + title + "\"");
  DialogView::Refresh();
  return d.id;
}

// Searches the whole stack, so a covered dialog can be given its address too.
bool NativeDialogPlugin::SetUrl(int id, const std::string& url) {
  for (auto& d : S().open)
    if (d.id == id) {
      d.url = url;
      return true;
    }
  return false;
}

eng::Multicast<int>& NativeDialogPlugin::onComplete() { return S().complete; }

std::optional<DialogInfo> NativeDialogPlugin::Current() {
  auto& s = S();
  if (s.open.empty()) return std::nullopt;
  return s.open.back();
}

int NativeDialogPlugin::openCount() { return int(S().open.size()); }

bool NativeDialogPlugin::PressOk() { return Close(OK); }
bool NativeDialogPlugin::PressCancel() { return Close(Cancel); }
bool NativeDialogPlugin::Back() { return Close(Cancel); }

void NativeDialogPlugin::ResetState() {
  auto& s = S();
  // nextId is not reset, so an id from before cannot match a later dialog.
  s.open.clear();
  s.complete.Clear();
  DialogView::Refresh();
}

}  // namespace dialogs
