// The GIF loader, the download and the cache load.
#include "houseads/MyGifHandler.h"

#include <filesystem>
#include <random>

#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "houseads/GifCache.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/codec.h"
#include "platform/net/webrequest.h"

namespace fs = std::filesystem;

namespace {

// Clears one of the handler's in-flight flags however its routine ends.
struct ClearOnExit {
  // A Ref, not a raw pointer, because the handler may be gone by the time the routine is torn
  // down.
  eng::Ref<MyGifHandler> handler;
  bool MyGifHandler::*flag;
  // The loader waits for as long as a flag is set, so a flag left standing after an early
  // co_return would hold it at the same address forever.
  ~ClearOnExit() {
    if (MyGifHandler* h = handler.get()) h->*flag = false;
  }
};

}  // namespace

// The handler that woke last becomes the instance, and its object outlives scene loads so that the
// loaded GIFs stay available.
void MyGifHandler::Awake() {
  instance.reset(this);
  LastGifCalledForDisplay.reset();
  eng::DontDestroyOnLoad(gameObject());
}

// The loader gets its own copy of the list, so later changes to arlistgif do not affect a run
// already started.
void MyGifHandler::Start() { LoadNSaveAll(QuorvaneAds::arlistgif); }

void MyGifHandler::OnDestroy() {
  // Another handler may have taken over in its Awake; its registration must not be wiped here.
  if (instance.get() == this) instance.reset();
}

// ---- the collection ----

std::shared_ptr<MyGifManager> MyGifHandler::GetRandomGif(GifDisplay* display) {
  // Only one display is remembered, so a later request made while the collection is empty replaces
  // the earlier one.
  if (IsEmpty()) {
    LastGifCalledForDisplay.reset(display);
    return nullptr;
  }
  return GetRandomGif();
}

std::shared_ptr<MyGifManager> MyGifHandler::GetRandomGif() {
  if (IsEmpty()) return nullptr;
  std::uniform_int_distribution<size_t> pick(0, Gifs.allGifs.size() - 1);
  return Gifs.allGifs[pick(QuorvaneAds::random())];
}

bool MyGifHandler::IsEmpty() const { return Gifs.allGifs.empty(); }

bool MyGifHandler::ExistInArray(const std::string& name) const { return GetFromArray(name) != nullptr; }

bool MyGifHandler::ExistInPersistantData(const std::string& name) const { return gifcache::IsCached(name); }

bool MyGifHandler::Exist(const std::string& name) const { return ExistInArray(name) || ExistInPersistantData(name); }

std::shared_ptr<MyGifManager> MyGifHandler::GetFromArray(const std::string& name) const {
  for (const auto& g : Gifs.allGifs)
    if (g->Name == name) return g;
  return nullptr;
}

// ---- addresses ----

std::optional<std::string> MyGifHandler::KeyOf(const std::string& url) {
  // The key goes into cache file names, so it must be a plausible package id. An exception while
  // the name is being extracted counts as having no key.
  AdText name;
  try {
    name = QuorvaneAds::GetProductName(url);
  } catch (const std::exception&) {
  }
  if (!name || !QuorvaneAds::isPlausiblePackageId(*name)) return std::nullopt;
  return name;
}

std::optional<std::string> MyGifHandler::StreamingAssetFile(const std::string& url, std::string* why) {
  auto refuse = [&](const std::string& w) -> std::optional<std::string> {
    if (why) *why = w;
    return std::nullopt;
  };
  const fs::path rel(url);
  if (rel.empty()) return refuse("empty");
  // Joining the base with an absolute path would discard the base altogether.
  if (rel.is_absolute() || rel.has_root_name()) return refuse("an absolute path");
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(eng::Application::streamingAssetsPath()), ec);
  if (ec || base.empty()) return refuse("no streaming-assets folder");
  // Resolves links and ".." steps, so the comparison below sees where the path really leads. The
  // file itself need not exist yet.
  const fs::path full = fs::weakly_canonical(base / rel, ec);
  if (ec) return refuse("not a path");
  // Compared element by element, not as text. With the base /app/assets, "gifs/../../x.gif"
  // resolves to /app/x.gif, which is "../x.gif" from the base and is refused; a sibling such as
  // /app/assets2 is caught the same way. "." is the folder itself, which is no file.
  const fs::path inside = full.lexically_relative(base);
  if (inside.empty() || *inside.begin() == ".." || inside == ".") return refuse("outside the streaming-assets folder");
  return full.string();
}

// ---- the loader ----

bool MyGifHandler::loaderRunning() const { return loader_.running(); }

void MyGifHandler::LoadNSaveAll(std::vector<std::string> list) {
  loader_ = StartCoroutine(Loader(std::move(list)), "LoadNSaveAll");
}

// Walks the list once: a GIF already in the collection is passed over, a cached one is read from
// disk, and the rest are downloaded. Loads are started but not awaited, so one cache load and one
// download can run side by side.
eng::Routine MyGifHandler::Loader(std::vector<std::string> list) {
  size_t i = 0;
  while (i < list.size()) {
    const std::string url = list[i];
    // A display that asked while nothing was loaded gets a GIF as soon as
    // there is one. (It keeps it: picking again at every pass would make it
    // jump between GIFs from frame to frame.)
    if (GifDisplay* waiting = LastGifCalledForDisplay.get();
        waiting && waiting->gameObject()->activeInHierarchy() && !IsEmpty() && !waiting->MyGif)
      waiting->DisplayMyGif(GetRandomGif());

    // An empty address goes to the download, which reports it.
    const std::optional<std::string> name = url.empty() ? std::optional<std::string>("") : KeyOf(url);
    if (!name) {
      eng::Log::Warning("GIF house ad \"" + url + "\" skipped: its file name is not a package id");
      ++i;
      co_await eng::NextFrame{};
      continue;
    }
    if (!name->empty() && ExistInArray(*name)) {
      ++i;
      co_await eng::NextFrame{};
    } else if (!name->empty() && ExistInPersistantData(*name)) {
      // The index stays put while a load of the same kind is running, so this address gets a fresh
      // look next frame. A repeated address is thus passed over once its first load has reached
      // the collection. The download branch waits in the same way.
      if (IsLoadingAnyFromPersistance) {
        co_await eng::NextFrame{};
        continue;
      }
      // Set before the routine starts, so the next pass already finds the slot taken; ClearOnExit
      // in the routine frees it.
      IsLoadingAnyFromPersistance = true;
      SaveInListFromPersistantData(*name);
      ++i;
    } else {
      if (IsLoadingAnyFromOuterSpace) {
        co_await eng::NextFrame{};
        continue;
      }
      eng::Log::Info("get call from outer space");
      IsLoadingAnyFromOuterSpace = true;
      GetFromOuterSpace(url);
      ++i;
    }
  }
}

// ---- download ----

void MyGifHandler::GetFromOuterSpace(const std::string& url) { StartCoroutine(Download(url), "GetFromOuterSpace"); }

eng::Routine MyGifHandler::Download(std::string url) {
  // Declared ahead of every co_return, so the refusals below release the download slot too.
  ClearOnExit clear{eng::Ref<MyGifHandler>(this), &MyGifHandler::IsLoadingAnyFromOuterSpace};

  if (url.empty()) {
    eng::Log::Error("URL is nothing.");
    co_return;
  }
  std::shared_ptr<eng::WebRequest> www;
  // Anything that does not begin with "http" is taken as a path within the streaming assets and
  // must pass StreamingAssetFile first.
  if (url.rfind("http", 0) != 0) {
    std::string why;
    auto file = StreamingAssetFile(url, &why);
    if (!file) {
      eng::Log::Error("File load error.\nGIF address \"" + url + "\" refused: " + why);
      co_return;
    }
    // A file of the app's own streaming assets, checked above.
    www = eng::WebRequest::GetLocal(*file);
  } else {
    www = eng::WebRequest::Get(url);
  }
  while (!www->isDone()) co_await eng::NextFrame{};
  if (www->isNetworkError() || www->isHttpError()) {
    eng::Log::Error("File load error.\n" + (www->error().empty() ? "HTTP " + std::to_string(www->responseCode())
                                                                    : www->error()));
    co_return;
  }
  auto decoder = media::GifDecoder::Open(www->bytes().data(), www->bytes().size(), media::FilterMode::Point,
                                         media::WrapMode::Clamp);
  www.reset();
  while (decoder->Step() == media::GifDecoder::Status::Frame) co_await eng::NextFrame{};
  // Stepping ends both at the last frame and on an error, and only failed() tells them apart. A
  // GIF that breaks off midway is dropped whole, including the frames already decoded.
  if (decoder->failed()) {
    eng::Log::Error("Gif texture get error.");
    eng::Log::Warning("GIF " + url + ": " + decoder->error());
    co_return;
  }
  auto name = KeyOf(url);
  if (!name) co_return;  // the loader only downloads named addresses
  auto frames = decoder->TakeFrames();
  // Counted before the call, because the frames are moved away in the same argument list.
  const int n = int(frames.size());
  Gifs.AddGif(*name, 0, std::move(frames), n, decoder->width(), decoder->height());
}

// ---- cache load ----

void MyGifHandler::SaveInListFromPersistantData(const std::string& name) {
  StartCoroutine(SetTextureTo(name), "SetTextureTo");
}

eng::Routine MyGifHandler::SetTextureTo(std::string name) {
  ClearOnExit clear{eng::Ref<MyGifHandler>(this), &MyGifHandler::IsLoadingAnyFromPersistance};

  // Frames without their text file are not loaded, since the size, frame count and delays all come
  // from it.
  if (!gifcache::IsCached(name) || !gifcache::FileExists(gifcache::TextPath(name))) co_return;
  std::vector<uint8_t> raw;
  std::string why;
  std::optional<gifcache::CacheText> text;
  if (!media::ReadFileBytes(gifcache::TextPath(name), raw)) {
    why = "cannot be read";
  } else {
    text = gifcache::ParseText(std::string(raw.begin(), raw.end()), &why);
  }
  if (!text) {
    eng::Log::Warning("GIF cache " + gifcache::TextPath(name) + " not loaded: " + why);
    co_return;
  }
  if (text->badDelays)
    eng::Log::Warning("GIF cache " + gifcache::TextPath(name) + ": " + std::to_string(text->badDelays) +
                      " delays are not numbers and read as 0");
  std::vector<media::GifFrame> frames;
  for (int i = 0; i < text->count; ++i) {
    const std::string path = gifcache::FramePath(name, i);
    std::vector<uint8_t> png;
    // A frame that is missing or does not decode is left out, and the remaining ones still make a
    // GIF.
    if (gifcache::FileExists(path) && media::ReadFileBytes(path, png)) {
      auto tex = std::make_shared<media::Texture2D>(text->width, text->height);
      std::string err;
      if (tex->LoadImage(png, &err)) {
        tex->filterMode = media::FilterMode::Point;
        tex->wrapMode = media::WrapMode::Clamp;
        media::GifFrame f;
        f.texture = std::move(tex);
        const size_t k = frames.size();
        // A delay list shorter than the frames gives the remaining ones a delay of 0 and is never
        // read past its end.
        f.delay = k < text->delays.size() ? text->delays[k] : 0.f;
        frames.push_back(std::move(f));
      } else {
        eng::Log::Warning("GIF cache frame " + path + " skipped: " + err);
      }
    }
    // Yields after each file, skipped ones included, so a long GIF does not hold up a single
    // rendered frame.
    co_await eng::NextFrame{};
  }
  // An entry without frames would make the collection non-empty and could be handed to a display
  // with nothing to show.
  if (frames.empty()) {
    eng::Log::Warning("GIF cache of " + name + " has no readable frame; not loaded");
    co_return;
  }
  Gifs.AddGif(text->name, text->id, std::move(frames), text->count, text->width, text->height);
}
