// What covers the screen, and the autopilot's answers to it.
#include "houseads/HouseAdScreens.h"

#include "houseads/FullInster_ImageController.h"
#include "houseads/MUni_Gif.h"
#include "platform/dialogs/native_dialog.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace houseads {

namespace {

bool Loaded(int index) {
  eng::Scene* s = eng::SceneManager::GetSceneByBuildIndex(index);
  return s && !s->unloading();
}

int Covering() {
  if (dialogs::NativeDialogPlugin::IsOpen()) return 1;
  if (Loaded(MUni_Gif::kSceneBuildIndex)) return 2;
  if (Loaded(FullInster_ImageController::kSceneBuildIndex)) return 3;
  return 0;
}

}  // namespace

bool HouseAdScreenUp() { return Covering() != 0; }

void AdScreensAutopilot::Update() {
  const int up = Covering();
  const double now = eng::Time::realtimeSinceStartup();
  if (up != seen_) {
    seen_ = up;
    since_ = now;
  }
  if (!up || now - since_ < delay) return;
  const char* path = up == 1 ? dialogs::kCancelButtonPath : up == 2 ? paths::kGifClose : paths::kFullClose;
  eng::Log::Info(std::string("Autopilot: closing the ") + (up == 1 ? "dialog" : "house ad"));
  // A GIF ad whose display found nothing to show is closed all the same.
  if (!eng::ScriptedInput::Press(path) && up == 1) dialogs::NativeDialogPlugin::PressCancel();
  since_ = now;  // the next one up gets its own look
}

}  // namespace houseads
