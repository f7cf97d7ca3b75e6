// Prefetches the house full-screen pictures into the device cache, one after
// the other in list order, and says when the first one is ready. Long-lived;
// reached through `instance`.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class FuLLInster_ImageSaver : public eng::Component {
 public:
  static inline eng::Ref<FuLLInster_ImageSaver> instance;

  const std::string fullinster_key = "%fullinster";
  std::string url;
  std::string tempaddpackage;
  int iterateicon = 0;

  bool is_firstAvailable() const { return firstAvailable_; }
  bool is_iterationdone() const { return iterationDone_; }
  // The first picture is still to come: the chain has it to fetch (or has
  // not started yet) and has not stopped.
  bool firstPending() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void load_fullinsterimage();

  // The cache file of a product name: data folder + "/" + name + "%fullinster.png".
  static std::string CachePath(const std::string& package);

 private:
  eng::Routine Temp_atbackend_GetAddPackage();
  bool firstAvailable_ = false;
  bool iterationDone_ = false;
  bool stopped_ = false;
};
