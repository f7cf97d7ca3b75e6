// The dialog record and its hand-over to the plugin.
#include "houseads/NativeDialog.h"

#include "platform/dialogs/native_dialog.h"

// Carries a dialog's texts to the plugin; this form leaves the button captions at their defaults,
// the other replaces both.
NativeDialog::NativeDialog(std::string t, std::string m) : title(std::move(t)), message(std::move(m)) {}

NativeDialog::NativeDialog(std::string t, std::string m, std::string yes, std::string no)
    : title(std::move(t)), message(std::move(m)), yesButton(std::move(yes)), noButton(std::move(no)) {}

int NativeDialog::init() {
  int id = dialogs::NativeDialogPlugin::Show(title, message, yesButton, noButton);
  // The address goes in after Show because it is attached by the id that Show returns.
  dialogs::NativeDialogPlugin::SetUrl(id, urlString);
  return id;
}
