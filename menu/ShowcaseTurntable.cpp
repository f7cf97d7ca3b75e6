// Turntable motion and showcase framing.
#include "menu/ShowcaseTurntable.h"

#include <algorithm>
#include <cmath>

#include "menu/MainMenuHandler.h"
#include "menu/PlayerCars.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/render/components.h"
#include "platform/ui/screen.h"

// Takes the larger of the length and 2.2 times the height, so tall vehicles also get room. A size
// of 1.8 x 1.4 x 4.4 gives 4.4 * 1.75 = 7.7, which minDistance raises to 8.
float ShowcaseTurntable::DistanceFor(eng::Vec3 size) const {
  return std::max(minDistance, std::max(size.z, size.y * 2.2f) * 1.75f);
}

void ShowcaseTurntable::Update() {
  // Real time: the garage keeps turning whatever the time scale says.
  float dt = eng::Time::unscaledDeltaTime();
  transform()->Rotate({0, degreesPerSecond * dt, 0});
  MainMenuHandler* h = handler.get();
  if (!h) return;
  if (eng::GameObject* car = h->currentCar.get()) {
    car->transform()->setPosition(transform()->position());
    car->transform()->setRotation(transform()->rotation());
  }
  if (eng::GameObject* cam = showcaseCamera.get()) {
    auto& cars = PlayerCars::Instance()->cars;
    // Stands in when carIndex lies outside the list, so the camera still has a size to frame.
    eng::Vec3 size{1.8f, 1.4f, 4.4f};
    if (h->carIndex >= 0 && h->carIndex < int(cars.size())) size = cars[size_t(h->carIndex)].entry.size;
    float want = DistanceFor(size);
    // Zero means not yet set: the first frame takes the wanted distance at once, and later vehicle
    // changes glide.
    if (distance_ <= 0) distance_ = want;
    // The speed is six times the remaining gap per second, so a gap of 3 closes at 18 units per
    // second. The floor of 0.5 lets it arrive instead of creeping ever closer.
    distance_ = eng::math::MoveTowards(distance_, want, std::max(0.5f, std::abs(want - distance_) * 6.f) * dt);
    eng::Vec3 target = lookAt + eng::Vec3(0, size.y * 0.35f, 0);
    eng::Vec3 dir = glm::normalize(viewDirection);
    eng::Vec3 right = glm::normalize(glm::cross(eng::math::Up(), -dir));
    cam->transform()->setPosition(target + dir * distance_);
    cam->transform()->LookAt(target + right * (distance_ * sideShift));
    if (auto* c = cam->GetComponent<render::Camera>()) {
      // Remembered once, because the field is overwritten below and widening an already widened
      // view would grow every frame.
      if (baseFieldOfView_ <= 0) baseFieldOfView_ = c->fieldOfView;
      float aspect = ui::Screen::height() > 0 ? float(ui::Screen::width()) / float(ui::Screen::height()) : 0.f;
      float fov = baseFieldOfView_;
      if (aspect > 0 && aspect < referenceAspect) {
        float half = glm::radians(baseFieldOfView_) * 0.5f;
        fov = glm::degrees(2.f * std::atan(std::tan(half) * referenceAspect / aspect));
      }
      c->fieldOfView = fov;
    }
  }
}
