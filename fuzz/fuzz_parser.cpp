// Fuzz target: any text handed to the configuration parser, with the first
// byte choosing the kind and the platform. The parser may refuse the text
// with AdConfigError; anything else (a crash, a leak, another exception, a
// model left inconsistent) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace {
struct Setup {
  Setup() {
    eng::Log::SetEcho(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "parkade-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    eng::Application::setPersistentDataPath(dir);
    eng::PlayerPrefs::Open(dir + "/prefs.sqlite3");
    android::Device::setInstalledPackages({"com.a.b"});
  }
  ~Setup() {
    eng::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  AdIDs::ResetState();
  QuorvaneAds::ResetState();
  Quorvanelocal::xmltype = static_cast<XML>(mode % 3);
  QuorvaneAds::isadIDS_loadcounter = (mode & 4) ? 2 : 0;
  eng::Application::setPlatform((mode & 8) ? eng::RuntimePlatform::Desktop : eng::RuntimePlatform::Android);
  eng::Log::ClearCapture();
  try {
    QuorvaneAds::temp_parsingxml(text);
  } catch (const AdConfigError&) {
  }
  // Invariants of the order list: per placement, positions 0, 1, 2, ... in list order.
  int next[9] = {0};
  for (const ADNetwork& e : QuorvaneAds::ni.idnetowrk.adnetwork) {
    if (e.mp_id < 0 || e.mp_id > 8 || e.netowrk_adorder != next[e.mp_id]) std::abort();
    ++next[e.mp_id];
  }
  if (QuorvaneAds::NativeGameNamePopupList &&
      QuorvaneAds::NativeGameNamePopupList->size() != size_t(AdIDs::NativePopupCount))
    std::abort();
  return 0;
}
