// Coins arriving on the balance.
#include "menu/CoinsPulse.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "controls/SoundsManager.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"
#include "shared/GameKeys.h"

namespace {
// Polls the stored balance each frame and plays a pulse when it has risen since the frame before.
// Start takes the first reading, Update compares against it and then animates from the real time
// left, and the chime is synthesized on first use.
constexpr float kSeconds = 1.2f;
}

std::shared_ptr<audio::AudioClip> CoinsPulse::Chime() {
  static std::once_flag once;
  static std::shared_ptr<audio::AudioClip> clip;
  std::call_once(once, [] {
    // Two bright notes, the second a fourth above, each ringing down.
    const int rate = 44100;
    const size_t n = size_t(rate * 0.45);
    std::vector<int16_t> s(n);
    const float pi = 3.14159265f;
    for (size_t i = 0; i < n; ++i) {
      float t = float(i) / float(rate);
      float a = std::exp(-t * 9.f) * std::sin(2 * pi * 987.8f * t);
      float t2 = t - 0.09f;
      float b = t2 > 0 ? std::exp(-t2 * 7.f) * std::sin(2 * pi * 1318.5f * t2) : 0.f;
      // The two gains sum to 0.8, so even overlapping peaks stay inside the 16-bit range.
      s[i] = int16_t(std::lround((0.35f * a + 0.45f * b) * 32767.f));
    }
    clip = audio::AudioClip::FromSamples("CoinChime", rate, 1, std::move(s));
  });
  return clip;
}

void CoinsPulse::Start() {
  // Coins already owned at the start must not count as a gain.
  last_ = game::GameKeys::Currency();
  if (gain) {
    gain->text = "";
    gainY_ = ui::RectTransform::Of(gain->gameObject())->anchoredPosition.y;
  }
}

void CoinsPulse::Update() {
  int now = game::GameKeys::Currency();
  if (now > last_) {
    if (gain) gain->text = "+" + std::to_string(now - last_);
    // A second rise during a pulse restarts it and shows only the newer amount.
    left_ = kSeconds;
    if (SoundsManager* sm = SoundsManager::Instance()) sm->PlaySound(Chime());
  }
  last_ = now;
  if (left_ <= 0) return;
  left_ = std::max(0.f, left_ - eng::Time::unscaledDeltaTime());
  float t = 1.f - left_ / kSeconds;  // 0..1 through the pulse
  if (ui::Text* b = balance.get()) {
    // Half a sine over the first 35% of the pulse: the scale peaks at 1.3 near 0.21 s and is back
    // at 1 from 0.42 s on.
    float k = 1.f + 0.3f * std::sin(std::min(t / 0.35f, 1.f) * 3.14159265f);
    b->transform()->setLocalScale({k, k, 1});
  }
  if (ui::Text* g = gain.get()) {
    g->color.a = 1.f - t * t;
    ui::RectTransform::Of(g->gameObject())->anchoredPosition.y = gainY_ + 24.f * t;
    if (left_ <= 0) g->text = "";
  }
}
