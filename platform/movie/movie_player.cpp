// Full-screen movie players.
#include "platform/movie/movie_player.h"

#include <filesystem>

#include "platform/engine/application.h"
#include "platform/engine/back_key.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/movie/movie.h"
#include "platform/ui/ui.h"

namespace movie {

namespace {

std::shared_ptr<IMoviePlayer>& Current() {
  static std::shared_ptr<IMoviePlayer> p = std::make_shared<NullMoviePlayer>();
  return p;
}

// Steps the frames in real time and closes the screen at the end, on a
// failed movie, or on input when the mode allows it.
class MoviePlayback : public eng::Component {
 public:
  std::shared_ptr<Movie> movie;
  eng::Ref<ui::RawImage> picture;
  FullScreenMovieControlMode mode = FullScreenMovieControlMode::Full;

  void Awake() override {
    // Back cancels the movie when its mode lets input cancel it; either way
    // nothing under the movie hears it.
    eng::BackKey::Register(this, eng::back_layer::kFullScreen + 50, [this] {
      if (mode != FullScreenMovieControlMode::Hidden && started_ >= 0) eng::Destroy(gameObject());
      return true;
    });
  }

  void Update() override {
    if (!movie || !movie->isDone()) return;
    if (!movie->ok()) {
      eng::Log::Warning("Movie: " + movie->error());
      eng::Destroy(gameObject());
      return;
    }
    ui::RawImage* img = picture.get();
    if (started_ < 0) {
      started_ = eng::Time::realtimeSinceStartup();
      if (img) {
        img->texture = movie->texture();
        img->color = eng::Color::White();
      }
    } else if (mode != FullScreenMovieControlMode::Hidden && CancelPressed()) {
      eng::Destroy(gameObject());
      return;
    }
    double t = eng::Time::realtimeSinceStartup() - started_;
    if (t >= movie->duration()) {
      eng::Destroy(gameObject());
      return;
    }
    if (img) {
      img->uvRect = movie->FrameUv(movie->FrameAt(t));
      Fit(img);
    }
  }

 private:
  bool CancelPressed() const {
    // A touch or click (the back key is answered in Awake's handler).
    return eng::Input::touchCount() > 0 || eng::Input::GetMouseButtonDown(0);
  }
  // As large as the screen allows, keeping the movie's shape.
  void Fit(ui::RawImage* img) {
    ui::RectTransform* rt = ui::RectTransform::Of(img->gameObject());
    ui::RectTransform* parent = rt->parentRect();
    if (!parent) return;
    media::Rect area = parent->rect();
    const MovieInfo& m = movie->info();
    float scale = std::min(area.width / float(m.width), area.height / float(m.height));
    rt->Place({0.5f, 0.5f}, {float(m.width) * scale, float(m.height) * scale});
  }
  double started_ = -1;
};

}  // namespace

std::string MoviePath(const std::string& name) {
  std::string stem = std::filesystem::path(name).stem().string();
  return eng::Application::assetsPath() + "/movies/" + stem + ".movie";
}

void NullMoviePlayer::PlayFullScreenMovie(const std::string& name, eng::Color, FullScreenMovieControlMode) {
  eng::Log::Info("Movie: " + name + " is not played here (no screen)");
}

void ScreenMoviePlayer::PlayFullScreenMovie(const std::string& name, eng::Color background,
                                            FullScreenMovieControlMode mode) {
  if (eng::GameObject* old = eng::GameObject::Find(kObjectName)) eng::Destroy(old);
  eng::GameObject* root = eng::GameObject::Create(kObjectName);
  eng::DontDestroyOnLoad(root);
  root->setLayer(5);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  ui::RectTransform::Of(root);
  auto* back = root->AddComponent<ui::Image>();
  back->color = background;  // takes every touch: nothing under the movie reacts
  eng::GameObject* pic = eng::GameObject::Create("Picture", root);
  pic->setLayer(5);
  ui::RectTransform::Of(pic)->Stretch();
  auto* img = pic->AddComponent<ui::RawImage>();
  img->color = eng::Color::Clear();  // until the first frame is ready
  img->raycastTarget = false;
  auto* play = root->AddComponent<MoviePlayback>();
  play->movie = Movie::Open(MoviePath(name));
  play->picture.reset(img);
  play->mode = mode;
}

bool ScreenMoviePlayer::isPlaying() const { return eng::GameObject::Find(kObjectName) != nullptr; }

IMoviePlayer& Player() { return *Current(); }

void ResetState() { SetPlayer(nullptr); }

void SetPlayer(std::shared_ptr<IMoviePlayer> player) {
  Current() = player ? std::move(player) : std::make_shared<NullMoviePlayer>();
}

}  // namespace movie
