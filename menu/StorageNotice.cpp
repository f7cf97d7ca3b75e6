/*
 * Asks the preferences store for its state and shows or hides the strip to match. Start checks at
 * once; Update counts down in unscaled time, and each check restarts the countdown, so a paused
 * game is still covered.
 */
#include "menu/StorageNotice.h"

#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/prefs/prefs.h"

void StorageNotice::Start() { Refresh(); }

void StorageNotice::Update() {
  untilNext_ -= eng::Time::unscaledDeltaTime();
  if (untilNext_ <= 0) Refresh();
}

void StorageNotice::Refresh() {
  untilNext_ = interval;
  const eng::PlayerPrefs::Storage state = eng::PlayerPrefs::StorageState();
  const bool show = state != eng::PlayerPrefs::Storage::kSaved;
  if (show && label)
    label->text = state == eng::PlayerPrefs::Storage::kReadOnly ? kReadOnlyText : kPendingText;
  if (eng::GameObject* b = box.get())
    if (b->activeSelf() != show) b->SetActive(show);
}
