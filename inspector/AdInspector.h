// The ad inspector overlay: F9 opens and closes it (Esc, the Back key,
// closes it before the screen below sees the key; Tab turns the page), and
// five taps on the coin label within two seconds open it on a phone
// (InspectorTapOpener). Its pages show the snapshot of InspectorState.h:
// placements, networks, the last decisions, the configuration, and the
// single-network test. It only reads: no ad decision changes while it is
// open. It draws under the ads (an ad shown meanwhile stays in front) and
// over everything else, and takes the pointer while open.
#pragma once
#include <string>
#include <vector>

#include "inspector/InspectorPages.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace ui {
class Canvas;
class Text;
class Image;
}  // namespace ui

namespace inspector {

class AdInspector : public eng::Component {
 public:
  static constexpr int kSortingOrder = 31000;  // the ads draw at 32000
  static constexpr const char* kObjectName = "AdInspector";
  static constexpr int kFontSize = 15;
  static constexpr double kRefreshSeconds = 0.25;  // real time between refreshes while open

  // The keys (F9, Esc, Tab) on the engine; app/ calls it once per engine.
  static void Install(eng::Engine& engine);
  static AdInspector* Open();  // made on first use
  static void Close();
  static void Toggle();
  static bool IsOpen();
  static AdInspector* instance();

  void ShowPage(Page p);
  void NextPage(int step = 1);
  Page page() const { return page_; }
  // Moves the page by lines (down for positive), kept within the page.
  void Scroll(int lines);
  // Rebuilds the page from a fresh snapshot now.
  void Refresh();
  const std::vector<std::string>& pageLines() const { return lines_; }
  int firstLine() const { return first_; }
  int visibleLines() const { return visible_; }
  int columns() const { return columns_; }
  std::string bodyText() const;

  // The test page's choice and actions.
  const TestChoice& choice() const { return choice_; }
  void Choose(const std::string& placement, const std::string& network);
  void CyclePlacement(int step);
  void CycleNetwork(int step);
  void TestLoad();
  void TestShow();
  void TestRemove();
  const std::string& status() const { return status_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build();
  void Layout();
  void Paint();
  ui::Canvas* canvas_ = nullptr;
  ui::Text* body_ = nullptr;
  ui::Text* footer_ = nullptr;
  ui::Text* placementLabel_ = nullptr;
  ui::Text* networkLabel_ = nullptr;
  std::vector<eng::GameObject*> header_;   // title and buttons, in flow order
  std::vector<eng::GameObject*> testBar_;  // the test page's controls
  std::vector<ui::Image*> tabs_;
  eng::GameObject* bodyGo_ = nullptr;
  eng::GameObject* testBarGo_ = nullptr;
  Page page_ = Page::Placements;
  std::vector<std::string> lines_;
  int first_ = 0;
  int visible_ = 30;
  int columns_ = 100;
  float laidOutW_ = 0, laidOutH_ = 0;
  double refreshedAt_ = -1;
  TestChoice choice_;
  std::string status_;
};

}  // namespace inspector
