// The phone's way into the ad inspector: five taps on the main menu's coin
// balance within two seconds, through the real menu scene and the pointer.
#include "app/front_end.h"
#include "app/menu_scene.h"
#include "inspector/AdInspector.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "tests/menu/menu_fixture.h"

namespace {

class MenuTap : public MenuTest {};

TEST_F(MenuTap, FiveQuickTapsOnTheCoinsOpenTheInspector) {
  app::InstallHeadless(*engine);
  app::RegisterMenuScene(4);
  eng::SceneManager::Register(5, "Day", [](eng::Scene&) { eng::GameObject::Create("LevelRoot"); });
  eng::SceneManager::LoadScene(4);
  engine->RunFrames(3);
  eng::GameObject* coins = eng::GameObject::Find("MenuCanvas/TopBar/CoinsLabel");
  ASSERT_NE(coins, nullptr);
  auto tap = [&] {
    ui::EventSystem* es = ui::EventSystem::current();
    es->RefreshLayout();
    const media::Rect r = coins->GetComponent<ui::RectTransform>()->screenRect();
    const eng::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    es->PointerDown(0, at);
    es->PointerUp(0, at);
    engine->RunSeconds(0.2);
  };
  for (int i = 0; i < 4; ++i) tap();
  EXPECT_FALSE(inspector::AdInspector::IsOpen());
  tap();
  EXPECT_TRUE(inspector::AdInspector::IsOpen());
}

}  // namespace
