// The cross-promotion icon: first pick, loads, rotation and its slide.
#include "houseads/MiniADdIcon_script.h"

#include <algorithm>
#include <random>

#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "build_settings.h"
#include "houseads/GifCache.h"
#include "houseads/HouseAdFiles.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/media/texture.h"
#include "platform/net/webrequest.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

// What Load reports to the routine awaiting it. The two failures are told apart because the first
// icon hides itself only on kRequestError, and the rotation waits a frame before its next pick
// only on kUnusable.
enum Outcome { kLoaded = 0, kRequestError = 1, kUnusable = 2 };

}  // namespace

std::string MiniADdIcon_script::CachePath(const std::string& package) {
  return eng::Application::persistentDataPath() + "/" + package + ".png";
}

bool MiniADdIcon_script::HouseAdsOn() const { return QuorvaneAds::isBackFilledEnabled; }

// House ads off, or nothing to promote on the phone.
bool MiniADdIcon_script::Off() const {
  // An empty arlist counts as off only on Android, because RandomUrl draws from that list only
  // there.
  return !HouseAdsOn() || (eng::Application::isAndroid() && QuorvaneAds::arlist.empty());
}

// An empty string means there was nothing to pick; the list is checked first because size() - 1
// would wrap around on an empty one.
std::string MiniADdIcon_script::RandomUrl() const {
  if (eng::Application::isAndroid()) {
    const auto& list = QuorvaneAds::arlist;
    if (list.empty()) return "";
    return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(QuorvaneAds::random())];
  }
  return QuorvaneAds::getaddsurlpackage().value_or("");
}

// Takes the last path segment without its extension: "icons/com.foo.bar.png" gives "com.foo.bar".
// Text lacking a slash or a dot is taken to be a bare name and comes back unchanged, so
// "com.foo.bar" stays whole.
std::string MiniADdIcon_script::GetProductName(const std::string& address) const {
  if (address.find('/') == std::string::npos || address.find('.') == std::string::npos) return address;
  std::string part = address.substr(address.rfind('/') + 1);
  size_t dot = part.rfind('.');
  return dot == std::string::npos ? part : part.substr(0, dot);
}

eng::Vec3 MiniADdIcon_script::LocalPosition() const {
  if (auto* rt = GetComponent<ui::RectTransform>())
    return {rt->anchoredPosition.x, rt->anchoredPosition.y, transform()->localPosition().z};
  return transform()->localPosition();
}

// In a UI only x and y are written; the z that LocalPosition reads from the transform is left as
// it is.
void MiniADdIcon_script::SetLocalPosition(eng::Vec3 p) {
  if (auto* rt = GetComponent<ui::RectTransform>()) {
    rt->anchoredPosition = {p.x, p.y};
    return;
  }
  transform()->setLocalPosition(p);
}

// ---- lifecycle ----

void MiniADdIcon_script::Awake() {
  checktransition = false;
  recursivecalls = 0;
  // Rotation needs a first child to hold the next icon, so without one it is turned off for good,
  // whatever the scene had set.
  if (transform()->childCount() == 0) {
    switchadicon = false;
  } else {
    child.reset(transform()->GetChild(0)->gameObject());
    startMarker = LocalPosition();
    auto* rt = GetComponent<ui::RectTransform>();
    const float width = rt ? rt->rect().width : transform()->localScale().x;
    // The slide ends at x = -width in absolute terms, not width left of the start: with a width of
    // 100 and a start x of 20 it ends at -100, a way of 120.
    endMarker = {-width, startMarker.y, startMarker.z};
  }
  // checkurl and tempurl drive Update: false and empty means pick an address, false and filled
  // means start loading it, true means the load has been started.
  checkurl = false;
  checkshowadd = true;
  miniicon_url.clear();
  url.clear();
  tempaddpackage.clear();
  switchtempaddpackage.clear();
  auto* image = GetComponent<ui::Image>();
  // The image stays invisible until Draw has a picture for it. With neither an Image nor a
  // MeshRenderer there is nothing to draw on, and Update then fetches the icon without showing it.
  if (image) image->setEnabled(false);
  if (!image && !GetComponent<render::MeshRenderer>()) checkshowadd = false;
  if (Off()) gameObject()->SetActive(false);
}

void MiniADdIcon_script::OnEnable() {
  if (Off()) {
    gameObject()->SetActive(false);
    return;
  }
  // While checkurl is false the first pick is still under way in Update and nothing needs
  // resetting. Later, a next icon that is already loaded starts sliding at once; otherwise the
  // state goes back to "pick an address", and Update chooses, loads and sets the timers afresh.
  if (!checkurl) return;
  if (isNicon) {
    switchicontransitionmanager();
    return;
  }
  if (auto* image = GetComponent<ui::Image>()) image->setEnabled(false);
  checkurl = false;
  tempurl.clear();
}

void MiniADdIcon_script::Update() {
  // Picking and loading fall on different frames, since the second branch only runs once an
  // earlier frame has filled tempurl. An empty list on Android leaves it empty, so the pick is
  // tried again every frame.
  if (!checkurl && tempurl.empty()) {
    if (eng::Application::isAndroid()) {
      eng::Log::Info("Count-" + std::to_string(QuorvaneAds::arlist.size()));
      if (!QuorvaneAds::arlist.empty()) {
        tempurl = RandomUrl();
        if (switchadicon && HouseAdsOn()) {
          // The next icon is requested after 2 seconds and the slide is due after 4, which leaves
          // the load 2 seconds. If it takes longer, isTransicon makes the icon slide as soon as it
          // arrives.
          CallManageRoutine(2);
          CallswitchRoutine(4);
        }
      }
    } else {
      tempurl = RandomUrl();
      if (switchadicon && HouseAdsOn()) {
        CallManageRoutine(2);
        CallswitchRoutine(4);
      }
    }
  } else if (!checkurl) {
    url = tempurl;
    tempaddpackage = GetProductName(url);
    checkurl = true;
    miniicon_url = build_settings::kStoreAppPrefix + tempaddpackage;
    if (checkshowadd && HouseAdsOn()) {
      StartCoroutine(GetAddPackage(), "GetAddPackage");
    } else if (HouseAdsOn()) {
      eng::Log::Info("this run2");
      StartCoroutine(Temp_atbackend_GetAddPackage(), "Temp_atbackend_GetAddPackage");
    } else {
      eng::Log::Info("this run");
      gameObject()->SetActive(false);
    }
  }
  if (checktransition) do_transition();
}

// ---- loads ----

eng::Routine MiniADdIcon_script::Load(std::string package, std::string address,
                                      std::shared_ptr<media::Texture2D> texture, std::shared_ptr<int> outcome) {
  *outcome = kUnusable;
  // The package id names the cache file: only a well-formed one may.
  const bool named = QuorvaneAds::isPlausiblePackageId(package);
  if (!named) eng::Log::Warning("Icon " + address + ": \"" + package + "\" is not a package id; not cached");
  const std::string path = named ? CachePath(package) : std::string();
  std::vector<uint8_t> bytes;
  // A cache file that is missing or cannot be read falls through to the request. An address
  // without a proper package id is downloaded each time, as it has no file to be kept in.
  if (!(named && gifcache::FileExists(path) && media::ReadFileBytes(path, bytes))) {
    auto www = eng::WebRequest::Get(address);
    while (!www->isDone()) co_await eng::NextFrame{};
    if (www->isNetworkError() || www->isHttpError()) {
      *outcome = kRequestError;
      co_return;
    }
    bytes = www->bytes();
    if (named) houseads::CachePicture(path, bytes, address);
  }
  auto ok = std::make_shared<bool>(false);
  co_await houseads::DecodeInto(std::move(bytes), texture, ok, address);
  *outcome = *ok ? kLoaded : kUnusable;
}

// A MeshRenderer takes precedence over an Image. Enabling the Image here undoes the hiding done in
// Awake or OnEnable.
void MiniADdIcon_script::Draw(const std::shared_ptr<media::Texture2D>& texture) {
  if (auto* mr = GetComponent<render::MeshRenderer>()) {
    mr->mesh = quadmesh;
    if (!mr->material) mr->material = render::Material::Create(eng::Color::White());
    mr->material->mainTexture = texture;
    // The sprite look: unlit, blended.
    mr->material->unlit = true;
    mr->material->transparent = true;
    return;
  }
  if (auto* image = GetComponent<ui::Image>()) {
    image->setEnabled(true);
    tempaddsprite = houseads::SpriteOf(texture);
    image->sprite = tempaddsprite;
  }
}

eng::Routine MiniADdIcon_script::GetAddPackage() {
  auto texture = std::make_shared<media::Texture2D>(512, 512);
  texture->name = tempaddpackage;
  auto outcome = std::make_shared<int>(kUnusable);
  co_await Load(tempaddpackage, url, texture, outcome);
  // Only a failed request hides the whole icon; bytes that are no picture leave the object active
  // with nothing new drawn.
  if (*outcome == kRequestError) {
    eng::Log::Info("this run");
    gameObject()->SetActive(false);
    co_return;
  }
  if (*outcome != kLoaded) co_return;
  Draw(texture);
}

// The texture is dropped when the routine ends, and nothing on screen changes.
eng::Routine MiniADdIcon_script::Temp_atbackend_GetAddPackage() {
  auto texture = std::make_shared<media::Texture2D>(512, 512);
  auto outcome = std::make_shared<int>(kUnusable);
  co_await Load(tempaddpackage, url, texture, outcome);
  if (*outcome == kRequestError) eng::Log::Info("Internet not connected-- couldnot find icon");
}

eng::Routine MiniADdIcon_script::temporaryload_icon() {
  auto texture = std::make_shared<media::Texture2D>(512, 512);
  texture->name = switchtempaddpackage;
  auto outcome = std::make_shared<int>(kUnusable);
  co_await Load(switchtempaddpackage, switchurl, texture, outcome);
  if (*outcome != kLoaded) {
    // Another icon is picked and requested; a frame apart, so that a list
    // of unusable entries cannot spin within one frame.
    if (*outcome == kUnusable) co_await eng::NextFrame{};
    ManageswitchController();
    co_return;
  }
  if (GetComponent<ui::Image>()) {
    switchtempaddsprite = houseads::SpriteOf(texture);
    // The child holds it out of sight; it is drawn while it slides in.
    if (eng::GameObject* c = child.get()) {
      if (auto* img = c->GetComponent<ui::Image>()) img->sprite = switchtempaddsprite;
    }
  }
  // Has to be set before the call below, which slides only when isNicon is true and would
  // otherwise just mark the slide as due again.
  isNicon = true;
  if (isTransicon) switchicontransitionmanager();
}

// ---- rotation ----

eng::Routine MiniADdIcon_script::Timer(float sec, bool manage) {
  // Counts real seconds, the same clock that do_transition uses for the slide.
  co_await eng::WaitForSecondsRealtime(sec);
  if (manage)
    ManageswitchController();
  else
    switchicontransitionmanager();
}

void MiniADdIcon_script::CallManageRoutine(float sec) { StartCoroutine(Timer(sec, true), "CallManageRoutine"); }
void MiniADdIcon_script::CallswitchRoutine(float sec) { StartCoroutine(Timer(sec, false), "CallswitchRoutine"); }

// Picks until the package differs from the one on show, and does nothing while a loaded icon is
// still waiting for its slide. Repeats are refused 12 times and the 13th pick is taken regardless;
// without that limit a list with a single address would loop forever.
void MiniADdIcon_script::ManageswitchController() {
  adsdk::AdsGuard([&] {
    while (!isNicon && switchadicon) {
      if (eng::Application::isAndroid() && QuorvaneAds::arlist.empty()) return;
      switchurl = RandomUrl();
      ++recursivecalls;
      const std::string next = GetProductName(switchurl);
      if (next != tempaddpackage || recursivecalls > 12) {
        recursivecalls = 0;
        switchtempaddpackage = next;
        StartCoroutine(temporaryload_icon(), "temporaryload_icon");
        return;
      }
    }
  });
}

// The timer and the load can finish in either order, and both end up here. If the timer is first,
// isTransicon records that the slide is due and temporaryload_icon calls again once the icon is
// in; if the load is first, the timer finds isNicon set and the slide starts.
void MiniADdIcon_script::switchicontransitionmanager() {
  if (!switchadicon) return;
  if (isNicon) {
    if (eng::GameObject* c = child.get())
      if (auto* img = c->GetComponent<ui::Image>()) img->setEnabled(true);
    checktransition = true;
    startTime = float(eng::Time::realtimeSinceStartup());
    isTransicon = false;
    journeyLength = glm::length(endMarker - startMarker);
  } else {
    isTransicon = true;
  }
}

void MiniADdIcon_script::do_transition() {
  const float now = float(eng::Time::realtimeSinceStartup());
  // Fraction of the way covered. For a way of 120 at speed 200, 0.3 seconds give 60 / 120 = 0.5,
  // and the slide is over after 0.6 seconds. A zero length skips the division and counts as
  // finished; the clamp keeps the last frame from overshooting.
  const float f = journeyLength > 0 ? (now - startTime) * speed / journeyLength : 2.f;
  SetLocalPosition(glm::mix(startMarker, endMarker, std::clamp(f, 0.f, 1.f)));
  if (f > 1.f) {
    checktransition = false;
    // The icon jumps back to its start carrying the sprite that the child was showing, and the
    // child is hidden until the next slide.
    SetLocalPosition(startMarker);
    if (auto* image = GetComponent<ui::Image>()) {
      tempaddsprite = switchtempaddsprite;
      image->sprite = tempaddsprite;
    }
    if (eng::GameObject* c = child.get())
      if (auto* img = c->GetComponent<ui::Image>()) img->setEnabled(false);
    rearrangethings();
  }
}

void MiniADdIcon_script::rearrangethings() {
  // The shown package must be updated and isNicon cleared before ManageswitchController runs: it
  // compares new picks with tempaddpackage, and its loop does not start while isNicon is set.
  tempaddpackage = switchtempaddpackage;
  miniicon_url = build_settings::kStoreAppPrefix + tempaddpackage;
  isNicon = false;
  if (!HouseAdsOn()) {
    ManageswitchController();
    return;
  }
  // An icon stays up 2 seconds for each list entry whose address contains its package, so one
  // listed three times stays 6 seconds. The match is by substring: "com.foo" also counts an entry
  // for "com.foo.bar".
  int n = 0;
  if (eng::Application::isAndroid()) {
    for (const auto& u : QuorvaneAds::arlist) n += u.find(switchtempaddpackage) != std::string::npos ? 1 : 0;
  } else {
    for (const auto& u : QuorvaneAds::arrpackages) n += u && u->find(switchtempaddpackage) != std::string::npos ? 1 : 0;
  }
  CallswitchRoutine(2.f * float(n));
  ManageswitchController();
}

// ---- buttons ----

void MiniADdIcon_script::OnMiniaddicon() { houseads::OpenStorePage(tempaddpackage, "Cross-promotion icon"); }

// The icon comes back after 11 seconds. The return passes through OnEnable, which hides it again
// if house ads have been turned off meanwhile. A press while it is already hidden sets no second
// timer.
void MiniADdIcon_script::OnCrossbtn() {
  if (!gameObject()->activeInHierarchy()) return;
  gameObject()->SetActive(false);
  Invoke("OnthisObject", 11.f, [this] { OnthisObject(); });
}

void MiniADdIcon_script::OnthisObject() { gameObject()->SetActive(true); }
