// The native dialog: drawn as UI objects, answered by path, by call or by the
// back key, reported through the static completion event.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dialogs/dialog_view.h"
#include "platform/dialogs/native_dialog.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/ui/graphic.h"
#include "tests/support/engine_fixture.h"

namespace {

using dialogs::NativeDialogPlugin;

// Shows dialogs through the plugin's static calls, runs a frame so that they are drawn as UI
// objects, answers them and collects the states reported by the completion event. The fixture's
// listener fills the states vector, which the tests compare whole, so a missing, repeated or
// misordered report fails. The plugin's state is static and outlasts a test, so it is reset around
// each one.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    engine = std::make_unique<eng::Engine>();
    engine->RunFrames(1);
    listener = NativeDialogPlugin::onComplete().Add([this](int s) { states.push_back(s); });
  }
  void TearDown() override {
    // The plugin is reset while the engine that holds the dialog's objects still exists.
    NativeDialogPlugin::ResetState();
    engine.reset();
  }
  static std::string TextAt(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    auto* t = go ? go->GetComponent<ui::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  static bool Shown() {
    eng::GameObject* go = eng::GameObject::Find("NativeDialogs/Dialog");
    return go && go->activeInHierarchy();
  }
  std::unique_ptr<eng::Engine> engine;
  std::vector<int> states;
  int listener = 0;
};

TEST_F(DialogTest, EachWayOfAnsweringReportsItsState) {
  // Ok reports 0 and opens the link whether pressed by path or by call; Cancel and the back key
  // both report 2 and open nothing.
  enum class How { OkPath, CancelPath, EscapeKey, OkCall };
  struct Case {
    How how;
    int state;
    bool opensUrl;
  };
  for (const Case& c : {Case{How::OkPath, 0, true}, Case{How::CancelPath, 2, false}, Case{How::EscapeKey, 2, false},
                        Case{How::OkCall, 0, true}}) {
    SCOPED_TRACE(int(c.how));
    states.clear();
    // Forgets the links opened so far; otherwise the Cancel case would still find the one from the
    // Ok case before it.
    eng::Application::ResetState();
    int id = NativeDialogPlugin::Show("New Game Available", "Do you want to download a new version ? Truck Yard",
                                      "Ok", "Cancel");
    ASSERT_TRUE(NativeDialogPlugin::SetUrl(id, "https://play.google.com/store/apps/details?id=com.example.truck"));
    // The dialog's objects can be looked up once a frame has run.
    engine->RunFrames(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextAt("NativeDialogs/Dialog/Title"), "New Game Available");
    EXPECT_EQ(TextAt("NativeDialogs/Dialog/Message"), "Do you want to download a new version ? Truck Yard");
    EXPECT_EQ(TextAt(std::string(dialogs::kOkButtonPath) + "/Text"), "Ok");
    EXPECT_EQ(TextAt(std::string(dialogs::kCancelButtonPath) + "/Text"), "Cancel");
    switch (c.how) {
      case How::OkPath: ASSERT_TRUE(eng::ScriptedInput::Press(dialogs::kOkButtonPath)); break;
      case How::CancelPath: ASSERT_TRUE(eng::ScriptedInput::Press(dialogs::kCancelButtonPath)); break;
      case How::EscapeKey:
        eng::ScriptedInput::KeyAt(eng::Time::frameCount() + 1, eng::Key::Escape, true);
        engine->RunFrames(2);
        // Released by hand, since the script only presses the key and it would stay down into the
        // next case.
        eng::Input::SetKey(eng::Key::Escape, false);
        break;
      case How::OkCall: ASSERT_TRUE(NativeDialogPlugin::PressOk()); break;
    }
    engine->RunFrames(1);
    EXPECT_EQ(states, std::vector<int>{c.state});
    EXPECT_FALSE(NativeDialogPlugin::IsOpen());
    EXPECT_FALSE(Shown());
    const auto& urls = eng::Application::openedUrls();
    // The emptiness test comes first because back() needs an element.
    EXPECT_EQ(!urls.empty() && urls.back() == "https://play.google.com/store/apps/details?id=com.example.truck",
              c.opensUrl);
  }
  EXPECT_FALSE(NativeDialogPlugin::PressOk());  // nothing open: nothing reported
  // The one entry is from the last case, as each case clears the vector at its start.
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(DialogTest, StackedDialogsAndListeners) {
  std::vector<int> second;
  int other = NativeDialogPlugin::onComplete().Add([&](int s) { second.push_back(s); });
  NativeDialogPlugin::Show("First", "a", "Ok", "Cancel");
  NativeDialogPlugin::Show("Second", "b", "Yes", "No");
  engine->RunFrames(1);
  // The newest dialog is on top, and answering it brings back the one below.
  EXPECT_EQ(TextAt("NativeDialogs/Dialog/Title"), "Second");
  ASSERT_TRUE(eng::ScriptedInput::Press(dialogs::kCancelButtonPath));
  engine->RunFrames(1);
  EXPECT_EQ(TextAt("NativeDialogs/Dialog/Title"), "First");
  EXPECT_TRUE(Shown());
  NativeDialogPlugin::onComplete().Remove(other);
  ASSERT_TRUE(eng::ScriptedInput::Press(dialogs::kOkButtonPath));
  // Cancel on "Second" gave 2 to both listeners; Ok on "First" gave 0 after the other was removed,
  // so only the fixture's has it. No frame runs after that press, so the report is made within the
  // press itself.
  EXPECT_EQ(states, (std::vector<int>{2, 0}));
  EXPECT_EQ(second, std::vector<int>{2});
}

}  // namespace
