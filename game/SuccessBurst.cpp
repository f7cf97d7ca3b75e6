/*
 * Plays a short celebration at a point: confetti thrown up and outwards, and a ring that widens
 * and fades on the ground. Play creates the object and calls Build, which makes the pieces and the
 * ring as children. Update then moves them by hand, without physics, and destroys the whole object
 * when the burst is finished. The ring mesh and confetti materials are shared between bursts, but
 * each burst has its own ring material.
 */
#include "game/SuccessBurst.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/shapes.h"

namespace {

// The paint palette: the confetti in the game's colours.
const eng::Color kConfetti[] = {eng::Color::Rgb8(0xD7, 0x26, 0x3D), eng::Color::Rgb8(0x1B, 0x6C, 0xA8),
                                eng::Color::Rgb8(0xF4, 0xB4, 0x00), eng::Color::Rgb8(0x2E, 0x9E, 0x5B),
                                eng::Color::Rgb8(0xF2, 0xF2, 0xF2), eng::Color::Rgb8(0xF2, 0x6B, 0x1D),
                                eng::Color::Rgb8(0x1F, 0xA3, 0xA3)};

// Built on first use and then shared. The unit radius lets a burst set the ring's size through its
// scale alone.
std::shared_ptr<render::Mesh> RingMesh() {
  static std::shared_ptr<render::Mesh> ring = [] {
    auto m = std::make_shared<render::Mesh>();
    m->name = "SuccessRing";
    // A flat band of unit radius, facing up.
    render::shapes::Lathe(*m, {{0.86f, 0.f}, {1.f, 0.f}}, {0.93f, -1.f}, 40, render::shapes::kWhite, false);
    m->MarkChanged();
    return m;
  }();
  return ring;
}

// One material per palette colour, made once. Some of the colour is also emitted, so pieces don't
// go fully dark in shade, and both sides are drawn because they tumble.
const std::vector<std::shared_ptr<render::Material>>& ConfettiMaterials() {
  static std::vector<std::shared_ptr<render::Material>> mats = [] {
    std::vector<std::shared_ptr<render::Material>> v;
    for (const eng::Color& c : kConfetti) {
      auto m = render::Material::Create(c);
      m->name = "Confetti";
      m->doubleSided = true;
      m->emission = eng::Color(c.r * 0.25f, c.g * 0.25f, c.b * 0.25f, 1);
      v.push_back(m);
    }
    return v;
  }();
  return mats;
}

struct Dice {
  uint32_t s;
  float Next() {
    // Unsigned overflow wraps, which the generator relies on.
    s = s * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return float(s >> 8) / float(1u << 24);
  }
};

}  // namespace

SuccessBurst* SuccessBurst::Play(eng::Vec3 at, float bayWidth) {
  eng::GameObject* g = eng::GameObject::Create("SuccessBurst");
  g->transform()->setPosition(at);
  auto* b = g->AddComponent<SuccessBurst>();
  // Build comes after the object is placed because it seeds the dice from the position.
  b->Build(bayWidth);
  return b;
}

void SuccessBurst::Build(float bayWidth) {
  // The same spot gives the same scatter each time.
  Dice dice{uint32_t(std::fabs(transform()->position().x * 131.f + transform()->position().z * 17.f)) + 5u};
  auto box = render::Mesh::Builtin("Box");
  const auto& mats = ConfettiMaterials();
  for (int i = 0; i < 40; ++i) {
    eng::GameObject* p = eng::GameObject::Create("Confetti", gameObject());
    // The angle is used again for the velocity, so each piece flies away from the centre on the
    // side where it started.
    float a = dice.Next() * 6.2831853f, r = dice.Next() * 0.6f;
    p->transform()->setLocalPosition({std::cos(a) * r, 0.4f + dice.Next() * 0.6f, std::sin(a) * r});
    p->transform()->setLocalScale({0.14f, 0.015f, 0.09f});
    p->transform()->setLocalEulerAngles({dice.Next() * 360.f, dice.Next() * 360.f, 0});
    auto* mr = p->AddComponent<render::MeshRenderer>();
    mr->mesh = box;
    // Goes through the palette in turn, so the 40 pieces share the seven colours almost evenly.
    mr->material = mats[size_t(i) % mats.size()];
    mr->castShadows = false;
    Piece piece;
    piece.go.reset(p);
    float up = 4.5f + dice.Next() * 3.f, out = 1.f + dice.Next() * 2.2f;
    piece.velocity = {std::cos(a) * out, up, std::sin(a) * out};
    piece.spin = {dice.Next() * 720.f - 360.f, dice.Next() * 720.f - 360.f, dice.Next() * 720.f - 360.f};
    pieces_.push_back(piece);
  }
  eng::GameObject* ring = eng::GameObject::Create("Ring", gameObject());
  ring->transform()->setLocalPosition({0, 0.03f, 0});
  // A bay 2.5 wide gives a starting radius of 1.25.
  ringRadius_ = bayWidth * 0.5f;
  ring->transform()->setLocalScale({ringRadius_, 1, ringRadius_});
  // Not shared, because Update fades its alpha and would otherwise fade the rings of other bursts
  // too.
  ringMaterial_ = render::Material::Create(eng::Color(0.35f, 1.f, 0.5f, 0.8f));
  ringMaterial_->name = "SuccessRing";
  ringMaterial_->unlit = true;
  ringMaterial_->transparent = true;
  ringMaterial_->doubleSided = true;
  auto* mr = ring->AddComponent<render::MeshRenderer>();
  mr->mesh = RingMesh();
  mr->material = ringMaterial_;
  mr->castShadows = false;
  ring_.reset(ring);
}

void SuccessBurst::Update() {
  // Unscaled time keeps the burst moving when game time is slowed or stopped. The cap stops a long
  // frame from throwing pieces far in one step.
  const float dt = std::min(0.05f, eng::Time::unscaledDeltaTime());
  age_ += dt;
  for (Piece& p : pieces_) {
    if (!p.go) continue;
    eng::Transform* t = p.go->transform();
    p.velocity.y -= 9.8f * dt;
    // With dt at most 0.05 the factor is at least 0.94, so drag can't reverse the motion.
    p.velocity *= 1.f - 1.2f * dt;  // air drag, so they flutter down
    eng::Vec3 pos = t->localPosition() + p.velocity * dt;
    // A landed piece stops moving and turning. Gravity still pulls on it next frame, but it is put
    // back at this height.
    if (pos.y < 0.02f) {
      pos.y = 0.02f;
      p.velocity = eng::Vec3(0);
      p.spin = eng::Vec3(0);
    }
    t->setLocalPosition(pos);
    t->setLocalEulerAngles(t->localEulerAngles() + p.spin * dt);
  }
  if (ring_ && ringMaterial_) {
    // The ring is done at 60% of the lifetime, having grown to 2.4 times its starting radius while
    // its alpha went from 0.8 to 0.
    float k = std::min(1.f, age_ / (lifetime * 0.6f));
    float r = ringRadius_ * (1.f + 1.4f * k);
    ring_->transform()->setLocalScale({r, 1, r});
    ringMaterial_->color.a = 0.8f * (1.f - k);
  }
  if (finished()) eng::Destroy(gameObject());
}
