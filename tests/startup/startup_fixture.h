// A fresh engine, store, data and streaming folders per test, a loopback
// configuration server the test controls, and the shipped documents pointed
// at it.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdComponents.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/StringCipher.h"
#include "adsdk/UtilsKvtSdk.h"
#include "houseads/AdsConsentFirstController.h"
#include "houseads/PrivacyTextGetter.h"
#include "houseads/Privacy_PolicyUIText.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/android/device.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/net/websystem.h"
#include "platform/prefs/prefs.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_server.h"

namespace fs = std::filesystem;

// Gives the bytes unchanged, which pictures and cipher text need. A file that cannot be opened
// reads as "", so a comparison with expected content fails without an exception.
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
// Replaces any earlier content. The stream closes on return, so the file is complete before the
// next frame reads it. The folder must already exist.
inline void WriteFile(const fs::path& p, const std::string& t) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << t;
}
// Replaces each match from left to right and resumes after the inserted text, so `to` may contain
// `from`: "aXa" with "a" to "aa" gives "aaXaa". `from` must not be empty, or the loop would never
// end.
inline std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
  return s;
}
inline std::string Enc(const std::string& plain) { return StringCipher::Encrypt(plain, AGameUtils::Cipher_Passwords); }

// A small PNG of one colour.
inline std::string Png(int w, int h) {
  // Four bytes a pixel, each 200: Png(8, 8) encodes 256 bytes. Equal sizes give equal files, so
  // tests can compare a downloaded icon with a second call.
  std::vector<uint8_t> px(size_t(w * h * 4), 200);
  auto bytes = media::EncodePng(w, h, px.data());
  return std::string(bytes.begin(), bytes.end());
}

// Tests that loop over cases call TearDown() and SetUp() themselves between cases, so the pair
// must work any number of times within one test.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, so that the reset cannot undo the paths, platform, reachability and scene set
    // below.
    testsupport::ResetProcessState(3);
    dir_ = testsupport::MakeScratchDir("parkade-startup");
    // Stops here without a scratch folder: joined to an empty path, "data" would be created in the
    // working folder.
    ASSERT_FALSE(dir_.empty());
    data_ = dir_ / "data";
    streaming_ = dir_ / "streaming";
    fs::create_directories(data_);
    fs::create_directories(streaming_);
    eng::Application::setStreamingAssetsPath(streaming_.string());
    eng::Application::setPlatform(eng::RuntimePlatform::Android);
    eng::Application::setInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    testsupport::UseDataFolder(data_);
    eng::PlayerPrefs::DeleteAll();
    engine = std::make_unique<eng::Engine>();
    engine->Own<eng::WebRequestSystem>();
    // A bare scene is enough: InMenu() looks only at the name.
    eng::SceneManager::Register(4, "MainMenu", [](eng::Scene&) { eng::GameObject::Create("MenuRoot"); });
  }
  void TearDown() override {
    // The engine owns the web request system, so it goes before the server its requests talk to.
    // The store is closed before the folder holding its file is removed.
    engine.reset();
    server.reset();
    eng::PlayerPrefs::Close();
    testsupport::RemoveScratchDir(dir_);
  }

  // The shipped documents, their addresses moved to the test server; the
  // server answers both, and serves no icons unless a test adds them.
  void ServeDocuments() {
    // The server must exist before `point` runs, which needs its address. Tests that want other
    // replies call server->Set() after this method, or their replies would be overwritten.
    server = std::make_unique<TestServer>();
    const std::string cfg = PARKADE_SOURCE_DIR "/assets/config/";
    auto point = [&](const std::string& name) {
      return Replace(ReadFile(cfg + name), "http://127.0.0.1:8765", server->Url());
    };
    // The local document is read from the streaming folder; the other two go out over HTTP.
    WriteFile(streaming_ / "UserDetails.xml", Enc(point("local.xml")));
    server->Set("/config/account.xml", 200, Enc(point("account.xml")));
    server->Set("/config/global.xml", 200, Enc(point("global.xml")));
  }
  void ShipWordsAndPictures() {
    // The texts are stored encrypted, the picture as a plain PNG.
    WriteFile(streaming_ / "LoadText.txt", Enc("Checking tyres\nPolishing bumpers"));
    WriteFile(streaming_ / "Disclaimer.png", Png(64, 16));
    WriteFile(streaming_ / "UserContent.txt", Enc("Privacy text of the test."));
  }

  // One frame. Replies and picture decoding take real time, which the
  // virtual clock would outrun on a busy machine: a millisecond passes
  // every frame.
  void Frame() {
    std::this_thread::sleep_for(std::chrono::microseconds(1000));
    engine->Step();
  }
  void RunSeconds(double s) {
    // Counts unscaled time, so it also ends while the time scale is 0. The small slack absorbs
    // rounding: ten steps of 0.1 add up to just under 1, which would otherwise cost an extra
    // frame.
    double end = eng::Time::unscaledTime() + s;
    while (eng::Time::unscaledTime() < end - 1e-9) Frame();
  }
  // Checks before each frame, so a condition that already holds costs no frame, and once more
  // after the last one. False means the limit, in unscaled seconds, ran out.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 60) {
    double end = eng::Time::unscaledTime() + maxSeconds;
    while (eng::Time::unscaledTime() < end) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  static std::string ActiveScene() {
    eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  // A device-log line equal to `text`.
  static bool HasLine(const std::string& text) {
    // Compares whole lines, since tests look for lines as short as "G", which a substring search
    // would find almost anywhere.
    for (const eng::LogLine& l : eng::Log::Lines())
      if (l.text == text) return true;
    return false;
  }
  static bool InMenu() { return ActiveScene() == "MainMenu"; }

  // A test may replace the engine midway to act as a second start on the same data folder.
  std::unique_ptr<eng::Engine> engine;
  // Null until ServeDocuments() runs.
  std::unique_ptr<TestServer> server;
  fs::path dir_, data_, streaming_;
};
