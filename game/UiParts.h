// Small builders for the level screens' UI elements made in game/: a UI
// object with its rect transform, and a text element placed in its parent.
#pragma once
#include <string>

#include "platform/engine/gameobject.h"
#include "platform/physics/physics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

inline eng::GameObject* UiNode(const std::string& name, eng::GameObject* parent) {
  eng::GameObject* g = eng::GameObject::Create(name, parent);
  g->setLayer(eng::kUILayer);
  ui::RectTransform::Of(g);
  return g;
}

inline ui::Text* UiText(eng::GameObject* parent, const std::string& name, int size, eng::Vec2 anchor, eng::Vec2 box,
                        eng::Vec2 pos, ui::TextAnchor align = ui::TextAnchor::MiddleCenter,
                        eng::Color color = eng::Color::White()) {
  eng::GameObject* g = UiNode(name, parent);
  g->GetComponent<ui::RectTransform>()->Place(anchor, box, pos);
  auto* t = g->AddComponent<ui::Text>();
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

}  // namespace game
