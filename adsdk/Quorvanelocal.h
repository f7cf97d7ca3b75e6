// The splash controller: brings the ad layer up before the main menu (local
// document, account and global fetches, startup ad, icon prefetch, loading
// bar, words and disclaimer) and receives the configuration fetches' results.
// The ad components of the libraries above are reached through
// adsdk::AdComponents::Current() (AdComponents.h).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adsdk/KVTNetworkHandlerDelegate.h"
#include "adsdk/XML.h"
#include "platform/engine/component.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"

namespace media {
class Texture2D;
class Sprite;
}  // namespace media
namespace ui {
class Text;
}  // namespace ui

class NetworkHandler;

class Quorvanelocal : public KVTNetworkHandlerDelegate {
 public:
  // ---- process-wide state ----
  // The controller of the current splash scene; set when it first runs.
  static inline eng::Ref<Quorvanelocal> Quorvanelocal_ins;
  // Kind of the document being fetched or parsed.
  static inline XML xmltype = XML::Local;
  static inline bool onetimecall = true;
  static inline bool onetimetimer = true;
  static inline bool fourthcheck = false;
  static inline bool admanagercreated = false;
  static inline bool StartAppCalled = false;
  static inline bool fbNativeCalled = false;
  static inline std::string ShowstartAppFlag = "no";

  // ---- scene fields ----
  eng::Template admanagerTemplate;
  eng::Ref<eng::GameObject> fbnativemedium;
  eng::Ref<eng::GameObject> fbnativesmall;
  // Carries an eng::Animator whose float "Barspeed" drives the bar.
  eng::Ref<eng::GameObject> LoadingBar;
  eng::Ref<eng::GameObject> GifHandlerObj;
  eng::Ref<eng::GameObject> disclamerText;
  eng::Ref<eng::GameObject> NativePopup;
  eng::Ref<eng::GameObject> panelhomead;
  eng::Ref<ui::Text> load_Text;

  // ---- working fields ----
  std::string filePath;
  std::string loadtextPath;
  std::string imagePath;
  std::vector<std::string> loading_Words;
  float time = 0;
  float scenetime = 25;
  bool firstcheck = false;
  bool secondcheck = false;
  bool thirdcheck = false;
  bool NetConnected = false;
  int iterateicon = 0;
  std::string url;
  std::string tempaddpackage;

  // ---- operations ----
  // The splash lasts `settime` seconds longer.
  void setnextscentimer(float settime);
  // ShowStartApp 1.5 seconds later.
  void ShowStartFun();
  void ShowStartApp();
  void FullAd();
  void laodfbantivead();
  void loadstart_upads();
  void loadAddsicon();
  void loadnextscene();
  void on_secondsplash();

  void NetworkCallFailure(const std::string& errorMsg) override;
  void NetworkCallSuccess(const std::string& data) override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Puts the process-wide fields back to their start values (tests).
  static void ResetState();

  // The disclaimer picture once loaded (tests, the window's screenshot checks).
  const std::shared_ptr<media::Sprite>& disclaimerSprite() const { return disclaimerSprite_; }

 private:
  void ReadLocalDocument();
  void ParseLocalDocument(const std::string& cipherText);
  void LoadWordsAndDisclaimer();
  void ChangeWord();
  void SetBarspeed(float v);
  void StartFetch();
  eng::Routine ReadLocalDocumentRoutine(std::string address);
  eng::Routine LoadWordsRoutine(std::string address);
  eng::Routine ProbeRoutine();
  eng::Routine FetchIconRoutine(std::string iconUrl, std::string package);
  eng::Routine WaitForFirstPicture();
  void StartupAdAndAnalytics();
  // Real seconds the startup ad waits at most for the first house picture.
  static constexpr double kFirstPictureWait = 2.0;

  std::shared_ptr<NetworkHandler> handler_;
  std::shared_ptr<media::Sprite> disclaimerSprite_;
  bool fbNativeNextUpdate_ = false;
  bool leaving_ = false;  // this screen's move to the main menu is scheduled
};
