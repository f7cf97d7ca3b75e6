// The long-lived owner of the loaded house-ad GIFs: runs the loader over the
// configured GIF addresses, the downloads (decoded one frame per rendered
// frame) and the cache loads (one PNG per rendered frame), at most one of
// each kind at a time, and hands GIFs to the displays that ask for them.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "houseads/GifDisplay.h"
#include "houseads/MyGifManager.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class MyGifHandler : public eng::Component {
 public:
  static inline eng::Ref<MyGifHandler> instance;

  bool IsLoadingAnyFromPersistance = false;
  bool IsLoadingAnyFromOuterSpace = false;
  MyGifs Gifs;
  eng::Ref<GifDisplay> LastGifCalledForDisplay;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A random entry; none (recording `display` as waiting) when empty.
  std::shared_ptr<MyGifManager> GetRandomGif(GifDisplay* display);
  std::shared_ptr<MyGifManager> GetRandomGif();
  bool IsEmpty() const;
  bool ExistInArray(const std::string& name) const;
  bool ExistInPersistantData(const std::string& name) const;
  bool Exist(const std::string& name) const;
  std::shared_ptr<MyGifManager> GetFromArray(const std::string& name) const;

  void LoadNSaveAll(std::vector<std::string> list);
  void GetFromOuterSpace(const std::string& url);
  void SaveInListFromPersistantData(const std::string& name);

  // The file a GIF address that is not a web address names: inside the
  // streaming-assets folder, or none (with the reason) when it would leave it.
  static std::optional<std::string> StreamingAssetFile(const std::string& url, std::string* why = nullptr);
  // The cache key of an address: its product name when that is a package id.
  static std::optional<std::string> KeyOf(const std::string& url);

  // The loader is still going through its list.
  bool loaderRunning() const;

 private:
  eng::Routine Loader(std::vector<std::string> list);
  eng::Routine Download(std::string url);
  eng::Routine SetTextureTo(std::string name);
  eng::RoutineHandle loader_;
};
