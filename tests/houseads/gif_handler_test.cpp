// The GIF handler against a loopback server: downloads one at a time, the
// cache they leave and its use by later runs, bad replies and bad caches,
// playback at 11 frames per second, and the display that waits for a GIF.
#include "houseads/GifDisplay.h"
#include "houseads/MUni_Gif.h"
#include "houseads_fixture.h"
#include "adsdk/QuorvaneAds.h"
#include "platform/media/codec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace {

class GifHandlerTest : public HouseAdsTest {
 protected:
  static std::vector<std::string> Names(const MyGifHandler& h) {
    std::vector<std::string> n;
    for (const auto& g : h.Gifs.allGifs) n.push_back(g->Name);
    return n;
  }
  // A cache made by hand: frames 0..files-1 (absent ones listed in `skip`)
  // and a description.
  void Cache(const std::string& name, int files, const std::string& text, std::set<int> skip = {}) {
    // 4 by 3 pixels of four bytes each, 48 in all, every byte 90. The hand-written descriptions
    // below give the same width 4 and height 3.
    std::vector<uint8_t> px(4 * 3 * 4, 90);
    for (int k = 0; k < files; ++k) {
      if (skip.count(k)) continue;
      media::WritePngFile(gifcache::FramePath(name, k), 4, 3, px.data());
    }
    Write(gifcache::TextPath(name), text);
  }
};

// Covers the whole first run: the order of the requests, the GIFs in memory, and then the files on
// disk, which later runs depend on.
TEST_F(GifHandlerTest, DownloadsOneAfterTheOtherAndCachesEveryFrame) {
  Serve("com.a.one", 3);
  Serve("com.a.two", 2);
  QuorvaneAds::arlistgif = {GifUrl("com.a.one"), GifUrl("com.a.two")};
  MyGifHandler* h = StartHandler();
  // The second request goes out only once the first GIF is in memory.
  bool second = false;
  // The condition is evaluated again and again while the engine runs. `second` limits the inner
  // checks to the first time the server has seen the second request, when exactly one GIF may be
  // in memory.
  ASSERT_TRUE(RunUntil([&] {
    if (!second && server->Hits("/gif/com.a.two.gif") > 0) {
      second = true;
      EXPECT_EQ(h->Gifs.allGifs.size(), 1u);
      EXPECT_EQ(server->Requests(), (std::vector<std::string>{"/gif/com.a.one.gif", "/gif/com.a.two.gif"}));
    }
    return h->Gifs.allGifs.size() == 2;
  }));
  EXPECT_EQ(Names(*h), (std::vector<std::string>{"com.a.one", "com.a.two"}));
  // Logged once for each download. The tests of cached GIFs rely on this same message being absent
  // to show that nothing was fetched.
  EXPECT_EQ(eng::Log::Count("get call from outer space"), 2u);
  const MyGifManager& one = *h->Gifs.allGifs[0];
  EXPECT_EQ(one.LoopCount, 3);
  EXPECT_EQ(one.MyGif.size(), 3u);
  EXPECT_EQ(one.Width, 8);
  EXPECT_EQ(one.Height, 6);
  EXPECT_EQ(one.ID, 0);
  EXPECT_FALSE(h->IsLoadingAnyFromOuterSpace);

  // A GIF is usable in memory before its cache is complete, so the files are looked at only after
  // the writes have ended.
  WaitForCacheWrites();
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(fs::exists(data / ("com.a.one_gif_" + std::to_string(k) + ".png"))) << k;
  EXPECT_FALSE(fs::exists(data / "com.a.one_gif_3.png"));
  // The served frames have delays that grow by 0.01 s, so a frame given its neighbour's delay
  // would show up here.
  EXPECT_EQ(Read(data / "com.a.one_gif_.txt"), "com.a.one\n0\n3\n8\n6\n0.1\n0.11\n0.12");
  EXPECT_EQ(Read(data / "com.a.two_gif_.txt"), "com.a.two\n0\n2\n8\n6\n0.1\n0.11");
  for (const auto& e : fs::directory_iterator(data)) EXPECT_NE(e.path().extension(), ".part");
}

TEST_F(GifHandlerTest, FailuresAreLoggedAndLaterGifsStillLoad) {
  Serve("com.a.good", 2);
  server->Set("/gif/com.a.html.gif", 200, "<html>site-info</html>");
  // Four entries that fail in different ways come before the good one: an empty address, a GIF the
  // server does not have, a reply with status 200 that is no GIF, and a path that climbs out of
  // the folder. The good GIF can load only if the loader goes on after each failure.
  QuorvaneAds::arlistgif = {"", GifUrl("com.a.missing"), GifUrl("com.a.html"), "../../etc/com.a.outside.gif",
                            GifUrl("com.a.good")};
  MyGifHandler* h = StartHandler();
  ASSERT_TRUE(RunUntil([&] { return h->Gifs.allGifs.size() == 1 && !h->IsLoadingAnyFromOuterSpace; }));
  EXPECT_EQ(Names(*h), std::vector<std::string>{"com.a.good"});
  EXPECT_TRUE(eng::Log::Contains("URL is nothing."));
  EXPECT_TRUE(eng::Log::Contains("File load error.\n"));
  EXPECT_EQ(eng::Log::Count("Gif texture get error."), 1u);
  EXPECT_TRUE(eng::Log::Contains("outside the streaming-assets folder"));
  // A reply that does not decode must leave no frame 0, since that would make later runs take it
  // for a cached GIF.
  EXPECT_FALSE(fs::exists(data / "com.a.html_gif_0.png"));
}

// What counts is where the path ends up, not whether it contains "..":
// "gifs/../gifs/com.a.local.gif" comes back into the folder and is accepted, while
// "gifs/../../x.gif" ends one level above it and is refused.
TEST_F(GifHandlerTest, StreamingAssetAddressesStayInsideTheFolder) {
  fs::create_directories(streaming / "gifs");
  Write(streaming / "gifs" / "com.a.local.gif", GifBytes(2));
  struct Case {
    const char* url;
    bool inside;
  } cases[] = {{"gifs/com.a.local.gif", true},   {"gifs/../gifs/com.a.local.gif", true},
               {"../com.a.local.gif", false},     {"gifs/../../x.gif", false},
               {"/etc/passwd.gif", false},        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string why;
    auto file = MyGifHandler::StreamingAssetFile(c.url, &why);
    EXPECT_EQ(file.has_value(), c.inside) << why;
  }
  // An address without a server in front is looked up in the streaming-assets folder, and the GIF
  // takes its name from the file name without the extension.
  QuorvaneAds::arlistgif = {"gifs/com.a.local.gif"};
  MyGifHandler* h = StartHandler();
  ASSERT_TRUE(RunUntil([&] { return h->Gifs.allGifs.size() == 1; }));
  EXPECT_EQ(h->Gifs.allGifs[0]->Name, "com.a.local");
}

TEST_F(GifHandlerTest, ALaterRunLoadsFromTheCacheWithoutNetworkAndWritesNothing) {
  Serve("com.a.one", 3);
  Serve("com.a.two", 2);
  const std::vector<std::string> list = {GifUrl("com.a.one"), GifUrl("com.a.two")};
  QuorvaneAds::arlistgif = list;
  MyGifHandler* h = StartHandler();
  ASSERT_TRUE(RunUntil([&] { return h->Gifs.allGifs.size() == 2; }));
  // Copied by value, because `h` is pointed at the second run's handler before the pixels are
  // compared.
  const std::vector<uint8_t> firstPixels = h->Gifs.allGifs[0]->MyGif[1].texture->pixels();
  // The second run can read only what is on disk, so the writes must be over before the files are
  // listed and the engine is replaced.
  WaitForCacheWrites();
  const auto files = DataFiles();

  server.reset();  // no network in the second run
  StartEngine();
  // Drops the first run's download messages, which would otherwise make the check for no downloads
  // fail.
  eng::Log::ClearCapture();
  QuorvaneAds::arlistgif = list;
  h = StartHandler();
  // One cache load at a time: the second begins after the first is in.
  ASSERT_TRUE(RunUntil([&] {
    EXPECT_LE(h->Gifs.allGifs.size(), 2u);
    return h->Gifs.allGifs.size() == 2 && !h->IsLoadingAnyFromPersistance;
  }));
  EXPECT_EQ(Names(*h), (std::vector<std::string>{"com.a.one", "com.a.two"}));
  EXPECT_FALSE(eng::Log::Contains("get call from outer space"));
  EXPECT_EQ(h->Gifs.allGifs[0]->MyGif.size(), 3u);
  // This delay has been through the description text and the pixels below through a PNG file.
  // Neither may change on the way.
  EXPECT_FLOAT_EQ(h->Gifs.allGifs[0]->MyGif[2].delay, 0.12f);
  EXPECT_EQ(h->Gifs.allGifs[0]->MyGif[1].texture->pixels(), firstPixels);
  WaitForCacheWrites();
  EXPECT_EQ(DataFiles(), files);
}

// Each cache is damaged in its own way. A readable description with missing or unreadable frames
// still gives a GIF of the frames that load; a description that is refused gives none.
TEST_F(GifHandlerTest, BadCachesGiveWhatTheyCanOrNothing) {
  Cache("com.c.short", 2, "com.c.short\n0\n4\n4\n3\n0.1\n0.2\n0.3\n0.4");  // 4 frames listed, 2 on disk
  Cache("com.c.gap", 3, "com.c.gap\n0\n3\n4\n3\n0.5\n0.6\n0.7", {1});      // frame 1 missing
  Cache("com.c.words", 1, "com.c.words\n0\nthree\n4\n3\n0.1");              // not a number
  Cache("com.c.huge", 1, "com.c.huge\n0\n100000000\n4\n3");                 // far past any GIF
  Cache("com.c.cut", 1, "com.c.cut\n0\n1");                                 // head cut short
  Cache("com.c.badpng", 2, "com.c.badpng\n0\n2\n4\n3\n0.1\nx");
  Write(gifcache::FramePath("com.c.badpng", 1), "not a png");
  QuorvaneAds::arlistgif.clear();
  for (const char* n : {"com.c.short", "com.c.gap", "com.c.words", "com.c.huge", "com.c.cut", "com.c.badpng"})
    QuorvaneAds::arlistgif.push_back(server->Url("/gif/") + n + ".gif");
  MyGifHandler* h = StartHandler();
  Frame();
  ASSERT_TRUE(RunUntil([&] { return !h->loaderRunning() && !h->IsLoadingAnyFromPersistance; }));
  // The three refused descriptions leave no entry behind, and the others keep the order of the
  // list, so the indexes below are 0 for short, 1 for gap and 2 for badpng.
  EXPECT_EQ(Names(*h), (std::vector<std::string>{"com.c.short", "com.c.gap", "com.c.badpng"}));
  const MyGifManager& shortGif = *h->Gifs.allGifs[0];
  EXPECT_EQ(shortGif.MyGif.size(), 2u);
  // LoopCount keeps the number listed in the description, 4, though only two frames were loaded.
  // Code that walks the frames has to go by the size of MyGif.
  EXPECT_EQ(shortGif.LoopCount, 4);
  // The frames found take the delays in the order they were found.
  const MyGifManager& gap = *h->Gifs.allGifs[1];
  ASSERT_EQ(gap.MyGif.size(), 2u);
  // Frames 0 and 2 were found, so frame 2 is second in memory and gets the second delay, 0.6, not
  // the 0.7 listed in its own place.
  EXPECT_FLOAT_EQ(gap.MyGif[1].delay, 0.6f);
  EXPECT_EQ(h->Gifs.allGifs[2]->MyGif.size(), 1u);
  // All six have frame 0 on disk, so none is downloaded, not even those whose description is
  // refused.
  EXPECT_EQ(eng::Log::Count("get call from outer space"), 0u);
  // One message for each kind of damage: "three" as the count, a count of 100000000, only three
  // head lines, the delay "x", and the frame that is no PNG.
  EXPECT_TRUE(eng::Log::Contains("is not a number"));
  EXPECT_TRUE(eng::Log::Contains("out of range"));
  EXPECT_TRUE(eng::Log::Contains("head lines"));
  EXPECT_TRUE(eng::Log::Contains("delays are not numbers"));
  EXPECT_TRUE(eng::Log::Contains("com.c.badpng_gif_1.png skipped"));
}

// ---- displays ----

class GifDisplayTest : public GifHandlerTest {
 protected:
  // The picture and the fitter are added before the GifDisplay that uses them. With `active` false
  // the object is already inactive when GifDisplay is added, so a test can finish wiring it before
  // it is enabled.
  GifDisplay* MakeDisplay(bool active = true) {
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    eng::GameObject* go = eng::GameObject::Create("Gif", canvas);
    ui::RectTransform::Of(go);
    go->AddComponent<ui::RawImage>();
    go->AddComponent<ui::AspectRatioFitter>();
    go->SetActive(active);
    return go->AddComponent<GifDisplay>();
  }
};

TEST_F(GifDisplayTest, PlaysElevenFramesASecondOfRealTimeWhateverTheDelays) {
  struct Case {
    double t;
    int n, frame;
  } cases[] = {{0, 3, 0}, {0.0909, 3, 0}, {0.091, 3, 1}, {0.2728, 3, 0}, {1.0, 3, 2}, {1.0, 7, 4}, {5.5, 1, 0}};
  // The frame is the whole part of 11 times the seconds, modulo the number of frames. At 1.0 s
  // that is 11, giving 2 of 3 frames and 4 of 7; 0.0909 s gives 0.9999, still frame 0, and 0.091 s
  // gives 1.001, frame 1.
  for (const Case& c : cases) EXPECT_EQ(GifDisplay::FrameAt(c.t, c.n), c.frame) << c.t << " " << c.n;

  Serve("com.a.three", 3);
  QuorvaneAds::arlistgif = {GifUrl("com.a.three")};
  MyGifHandler* h = StartHandler();
  ASSERT_TRUE(RunUntil([&] { return h->Gifs.allGifs.size() == 1; }));
  GifDisplay* d = MakeDisplay();
  // Both displays must show the same frame at every step, since the frame comes from the shared
  // real-time clock and not from a count kept by each display.
  GifDisplay* twin = MakeDisplay();
  d->DisplayMyGif(h->Gifs.allGifs[0]);
  twin->DisplayMyGif(h->Gifs.allGifs[0]);
  EXPECT_EQ(d->shownFrame(), 0);
  EXPECT_FLOAT_EQ(d->GetComponent<ui::AspectRatioFitter>()->aspectRatio, 8.f / 6.f);
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    engine->Step();
    const int want = GifDisplay::FrameAt(eng::Time::realtimeSinceStartup(), 3);
    EXPECT_EQ(d->shownFrame(), want);
    EXPECT_EQ(twin->shownFrame(), want);
    EXPECT_EQ(d->GetComponent<ui::RawImage>()->texture, h->Gifs.allGifs[0]->MyGif[size_t(want)].texture);
    seen.insert(want);
  }
  // All three frames must have come up; if the clock stood still, the comparisons in the loop
  // would pass on a single frame.
  EXPECT_EQ(seen.size(), 3u);

  // No frame list at all and an empty frame list are reported with different messages, and neither
  // may crash.
  d->DisplayGif(nullptr, 0, 0, 0);
  EXPECT_TRUE(eng::Log::Contains("Gif texture get error."));
  std::vector<media::GifFrame> none;
  d->DisplayGif(&none, 0, 8, 6);
  EXPECT_TRUE(eng::Log::Contains("Raw Image or GIF Texture is nothing."));
}

TEST_F(GifDisplayTest, AWaitingDisplayGetsTheFirstGifWhileTheLoaderRuns) {
  QuorvaneAds::isBackFilledEnabled = true;
  Serve("com.a.one", 2);
  Serve("com.a.two", 2);
  QuorvaneAds::arlistgif = {GifUrl("com.a.one"), GifUrl("com.a.two")};
  MyGifHandler* h = StartHandler();
  engine->Step();
  // Enabled before any GIF is in memory: empty, and recorded as waiting.
  GifDisplay* d = MakeDisplay(false);
  auto* uni = d->gameObject()->AddComponent<MUni_Gif>();
  // The reference is set while the object is still inactive, because activating it is what asks
  // for a GIF and records this display as the waiting one.
  uni->display.reset(d);
  d->gameObject()->SetActive(true);
  EXPECT_EQ(h->LastGifCalledForDisplay.get(), d);
  EXPECT_FALSE(d->MyGif);
  // Nothing here hands the display a GIF; the running loader does so once the first one is in
  // memory.
  ASSERT_TRUE(RunUntil([&] { return d->MyGif != nullptr; }));
  EXPECT_EQ(d->MyGif->Name, "com.a.one");
  ASSERT_TRUE(RunUntil([&] { return !h->loaderRunning() && h->Gifs.allGifs.size() == 2; }));

  // After the loader has passed its last entry a waiting display stays empty.
  GifDisplay* late = MakeDisplay();
  // Recorded by hand, as this object has no MUni_Gif to do it. Two GIFs are in memory by now, yet
  // the display gets none, because only the running loader serves a waiting display.
  h->LastGifCalledForDisplay.reset(late);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(late->MyGif);
}

TEST_F(GifDisplayTest, ClicksOpenTheStorePageOfAPackageId) {
  GifDisplay* d = MakeDisplay();
  d->OnClick();
  EXPECT_TRUE(eng::Log::Contains("No Gif to Click"));
  std::vector<media::GifFrame> frames(1);
  frames[0].texture = std::make_shared<media::Texture2D>(2, 2);
  d->DisplayMyGif(std::make_shared<MyGifManager>("com.a.store", 0, frames, 1, 2, 2));
  d->OnClick();
  d->DisplayMyGif(std::make_shared<MyGifManager>("not a package", 0, frames, 1, 2, 2));
  d->OnClick();
  // Three clicks, one page: the first had no GIF, and the name "not a package" contains spaces and
  // so is no package id.
  EXPECT_EQ(eng::Application::openedUrls(), std::vector<std::string>{"market://details?id=com.a.store"});
}

}  // namespace
