// A small cross-promotion icon on menus and level screens: shows the icon of
// another game of the maker, opens its store page when tapped, and (with
// rotation on) slides the current icon out every few seconds to reveal the
// next one, chosen at random, which its first child holds. Icons are
// downloaded once and cached as "<package id>.png" in the data folder.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace media {
class Sprite;
class Texture2D;
}  // namespace media
namespace render {
class Mesh;
}

class MiniADdIcon_script : public eng::Component {
 public:
  bool switchadicon = false;
  std::string url;
  std::string miniicon_url;
  std::string tempaddpackage;
  std::shared_ptr<render::Mesh> quadmesh;
  std::string switchtempaddpackage;
  std::string switchurl;
  std::shared_ptr<media::Sprite> tempaddsprite;
  std::shared_ptr<media::Sprite> switchtempaddsprite;
  bool checkurl = false;
  std::string tempurl;
  bool checkshowadd = true;
  bool isNicon = false;
  bool isTransicon = false;
  eng::Ref<eng::GameObject> child;
  float journeyLength = 0;
  float speed = 200.f;
  float startTime = 0;
  eng::Vec3 startMarker{0, 0, 0};
  eng::Vec3 endMarker{0, 0, 0};
  bool checktransition = false;
  int recursivecalls = 0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Bound to the icon and to its close button.
  void OnMiniaddicon();
  void OnCrossbtn();

  std::string GetProductName(const std::string& address) const;
  void CallManageRoutine(float sec);
  void CallswitchRoutine(float sec);
  void ManageswitchController();
  void switchicontransitionmanager();
  void do_transition();
  void rearrangethings();
  void OnthisObject();

  // The icon's local position: its anchored position in a UI, else its
  // transform's.
  eng::Vec3 LocalPosition() const;
  void SetLocalPosition(eng::Vec3 p);
  // Cache file of a package id: data folder + "/" + id + ".png".
  static std::string CachePath(const std::string& package);

 private:
  eng::Routine GetAddPackage();
  eng::Routine Temp_atbackend_GetAddPackage();
  eng::Routine temporaryload_icon();
  eng::Routine Timer(float sec, bool manage);
  // Loads the icon of `package` from the cache or from `address` into
  // `texture`; false after a failed download (`failed` set) or bytes that
  // are no picture.
  eng::Routine Load(std::string package, std::string address, std::shared_ptr<media::Texture2D> texture,
                    std::shared_ptr<int> outcome);
  bool HouseAdsOn() const;
  bool Off() const;
  std::string RandomUrl() const;
  void Draw(const std::shared_ptr<media::Texture2D>& texture);
};
