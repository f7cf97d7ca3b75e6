// A fresh engine with web requests, data and streaming folders per test, the
// ad SDK at its start values, and a loopback server for house-ad files.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "houseads/GifCache.h"
#include "houseads/MyGifHandler.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/media/codec.h"
#include "platform/media/gif_writer.h"
#include "platform/net/websystem.h"
#include "platform/prefs/prefs.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_server.h"

namespace fs = std::filesystem;

// An n-frame GIF whose frame k is filled with colour index k % 4.
inline std::string GifBytes(int frames, int w = 8, int h = 6, bool interlace = false) {
  media::GifWriteJob s;
  s.width = w;
  s.height = h;
  s.globalPalette = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
  for (int k = 0; k < frames; ++k) {
    media::GifWriteFrame f;
    f.width = w;
    f.height = h;
    f.indices.assign(size_t(w * h), uint8_t(k % 4));
    f.delayCs = 10 + k;
    f.interlace = interlace;
    s.frames.push_back(f);
  }
  auto b = media::EncodeGif(s);
  return std::string(b.begin(), b.end());
}

// The bytes of a PNG of one colour.
inline std::string SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(size_t(w * h * 4));
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  auto png = media::EncodePng(w, h, px.data());
  return std::string(png.begin(), png.end());
}

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState(7);
    dir_ = testsupport::MakeScratchDir("parkade-houseads");
    ASSERT_FALSE(dir_.empty());
    data = dir_ / "data";
    streaming = dir_ / "streaming";
    fs::create_directories(data);
    fs::create_directories(streaming);
    eng::Application::setStreamingAssetsPath(streaming.string());
    eng::Application::setPlatform(eng::RuntimePlatform::Android);
    testsupport::UseDataFolder(data);
    server = std::make_unique<TestServer>();
    StartEngine();
  }
  void TearDown() override {
    WaitForCacheWrites();
    engine.reset();
    server.reset();
    eng::PlayerPrefs::Close();
    testsupport::RemoveScratchDir(dir_);
  }
  // A new engine, as at a new start of the app (the data folder stays).
  void StartEngine() {
    engine.reset();
    MyGifHandler::instance.reset();
    engine = std::make_unique<eng::Engine>();
    engine->Own<eng::WebRequestSystem>();
    eng::SceneManager::Register(0, "Test", [](eng::Scene&) { eng::GameObject::Create("TestRoot"); });
    eng::SceneManager::LoadScene(0);
    engine->Step();
  }
  // The handler on its own object, as the startup screen brings it up.
  MyGifHandler* StartHandler() {
    eng::GameObject* go = eng::GameObject::Create("HouseAds");
    return go->AddComponent<MyGifHandler>();
  }
  // A frame; replies take real time, so a millisecond passes each frame.
  void Frame() {
    std::this_thread::sleep_for(std::chrono::microseconds(1000));
    engine->Step();
  }
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  static void WaitForCacheWrites() {
    for (int i = 0; i < 5000 && gifcache::CacheWrite::pending() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // File names in the data folder, with their sizes and times.
  std::set<std::string> DataFiles() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(data)) {
      if (e.path().filename() == "prefs.sqlite3" || e.path().filename().string().rfind("prefs", 0) == 0) continue;
      out.insert(e.path().filename().string() + " " + std::to_string(e.file_size()) + " " +
                 std::to_string(e.last_write_time().time_since_epoch().count()));
    }
    return out;
  }
  static std::string Read(const fs::path& p) { return ReadAll(p); }
  static void Write(const fs::path& p, const std::string& t) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << t;
  }
  std::string GifUrl(const std::string& package) { return server->Url("/gif/" + package + ".gif"); }
  void Serve(const std::string& package, int frames) { server->Set("/gif/" + package + ".gif", 200, GifBytes(frames)); }

  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<TestServer> server;
  fs::path data, streaming;

 private:
  fs::path dir_;
};
