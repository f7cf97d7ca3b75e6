// Pointer routing: hit testing on the layout, hover, press, drag, release
// and click, fed from eng::Input once a frame.
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/time.h"

namespace ui {

namespace {
EventSystem* g_current = nullptr;

// Collects the handlers into a list of their own before Send calls any, so a callback that adds
// components does not disturb the loop. Disabled components and those whose HandlesPointer says no
// are left out.
std::vector<IPointerHandler*> HandlersOn(eng::GameObject* go) {
  std::vector<IPointerHandler*> out;
  if (!go) return out;
  for (auto& c : go->components())
    if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && c->isActiveAndEnabled() && h->HandlesPointer())
      out.push_back(h);
  return out;
}

template <class F>
void Send(eng::GameObject* go, F&& f) {
  for (IPointerHandler* h : HandlersOn(go)) f(*h);
}
}  // namespace

EventSystem::EventSystem() {
  order = 100;  // after the window's input
  g_current = this;
}

EventSystem::~EventSystem() {
  if (g_current == this) g_current = nullptr;
}

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::RefreshLayout() {
  BuildLayout(layout_);
  layoutFrame_ = eng::Time::frameCount();
}

RaycastHit EventSystem::Raycast(eng::Vec2 screen) {
  // One layout serves the hit tests of a frame; changes made after the first test count from the
  // next frame, unless RefreshLayout is called.
  if (layoutFrame_ != eng::Time::frameCount()) RefreshLayout();
  // Elements are drawn in list order, later over earlier, so the first hit from the back is the
  // topmost one.
  for (auto it = layout_.elements.rbegin(); it != layout_.elements.rend(); ++it) {
    const LaidOutElement& e = *it;
    Graphic* g = e.graphic;
    if (!g || !g->raycastTarget || !e.group.blocksRaycasts || !g->isActiveAndEnabled()) continue;
    // An element scaled to nothing has no inverse transform and cannot be hit.
    if (std::fabs(glm::determinant(e.toScreen)) < 1e-12f) continue;
    Vec2 local = Apply(glm::inverse(e.toScreen), screen);
    if (e.rect.Contains(local)) return {g->gameObject(), g};
  }
  return {};
}

// Climbs from the graphic hit to the nearest object with a live handler, so a press on a button's
// label reaches the button. Events are then sent to all handlers on that owner, not just the one
// returned.
IPointerHandler* EventSystem::HandlerAt(eng::GameObject* hit, eng::GameObject** owner) {
  for (eng::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
    auto hs = HandlersOn(t->gameObject());
    if (!hs.empty()) {
      *owner = t->gameObject();
      return hs.front();
    }
  }
  *owner = nullptr;
  return nullptr;
}

void EventSystem::UpdateHover(PointerState& p, eng::Vec2 screen) {
  RaycastHit hit = Raycast(screen);
  // overUI counts the graphic hit even when nothing above it handles pointers, whereas hovered
  // follows the handler's object: moving between two plain children of one button sends neither
  // exit nor enter.
  p.overUI = hit.gameObject != nullptr;
  eng::GameObject* owner = nullptr;
  HandlerAt(hit.gameObject, &owner);
  eng::GameObject* old = p.hovered.get();
  if (old == owner) return;
  p.data.position = screen;
  if (old) Send(old, [&](IPointerHandler& h) { h.OnPointerExit(p.data); });
  p.hovered.reset(owner);
  if (owner) Send(owner, [&](IPointerHandler& h) { h.OnPointerEnter(p.data); });
}

bool EventSystem::PointerDown(int id, eng::Vec2 screen) {
  if (!enabled) return false;
  PointerState& p = pointers_[id];
  p.data.pointerId = id;
  p.data.delta = {0, 0};
  p.data.position = screen;
  UpdateHover(p, screen);
  RaycastHit hit = Raycast(screen);
  eng::GameObject* owner = nullptr;
  HandlerAt(hit.gameObject, &owner);
  p.down = true;
  // A plain panel without a handler still captures the press, so the press is not left to the game
  // behind it.
  p.capturedByUI = hit.gameObject != nullptr;
  p.data.pressPosition = screen;
  p.data.dragging = false;
  p.data.pointerPress = owner;
  p.pressed.reset(owner);
  if (owner) Send(owner, [&](IPointerHandler& h) { h.OnPointerDown(p.data); });
  return p.capturedByUI;
}

void EventSystem::PointerMove(int id, eng::Vec2 screen) {
  if (!enabled) return;
  PointerState& p = pointers_[id];
  p.data.pointerId = id;
  p.data.delta = screen - p.data.position;
  p.data.position = screen;
  UpdateHover(p, screen);
  if (p.down && (p.data.delta.x != 0 || p.data.delta.y != 0)) {
    p.data.dragging = true;
    // Drags go to the object that took the press, even when the pointer has left it, and any
    // movement counts: there is no threshold.
    if (eng::GameObject* go = p.pressed.get()) {
      p.data.pointerPress = go;
      Send(go, [&](IPointerHandler& h) { h.OnDrag(p.data); });
    }
  }
}

bool EventSystem::PointerUp(int id, eng::Vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end() || !it->second.down) return false;
  PointerState& p = it->second;
  p.data.delta = screen - p.data.position;
  p.data.position = screen;
  if (p.data.delta.x != 0 || p.data.delta.y != 0) PointerMove(id, screen);
  bool captured = p.capturedByUI;
  eng::GameObject* pressed = p.pressed.get();
  RaycastHit hit = Raycast(screen);
  eng::GameObject* under = nullptr;
  HandlerAt(hit.gameObject, &under);
  // Cleared before the handlers run, so code they call sees the press as over.
  p.down = false;
  p.capturedByUI = false;
  p.pressed.reset();
  if (pressed) {
    // OnPointerUp may destroy the object; the reference shows that before the click is sent. A
    // click also needs the release to land on the owner that was pressed.
    eng::Ref<eng::GameObject> keep(pressed);
    Send(pressed, [&](IPointerHandler& h) { h.OnPointerUp(p.data); });
    if (keep && under == pressed) Send(pressed, [&](IPointerHandler& h) { h.OnPointerClick(p.data); });
  }
  // Touches end with the finger: nothing hovers after.
  if (id >= 0) {
    if (auto* h = p.hovered.get()) Send(h, [&](IPointerHandler& x) { x.OnPointerExit(p.data); });
    pointers_.erase(id);
  }
  return captured;
}

// Ends a pointer without a click: the pressed object gets its release and the hovered one its
// exit, then the state is dropped.
void EventSystem::PointerCancel(int id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerState& p = it->second;
  if (auto* go = p.pressed.get()) Send(go, [&](IPointerHandler& h) { h.OnPointerUp(p.data); });
  if (auto* h = p.hovered.get()) Send(h, [&](IPointerHandler& x) { x.OnPointerExit(p.data); });
  pointers_.erase(it);
}

bool EventSystem::IsPointerOverUI(int id) {
  EventSystem* es = g_current;
  if (!es) return false;
  for (auto& [pid, p] : es->pointers_) {
    // -2 asks about all pointers and -1 is the mouse; a held press that began on the UI counts
    // even after sliding off it.
    if (id != -2 && pid != id) continue;
    if (p.overUI || (p.down && p.capturedByUI)) return true;
  }
  return false;
}

void EventSystem::PreFrame() {
  // The layout is made when a pointer needs a hit test (Raycast), at most
  // once a frame.
  if (!enabled) return;
  const auto& touches = eng::Input::touches();
  bool anyTouchPointers = false;
  for (auto& [id, p] : pointers_)
    if (id >= 0) anyTouchPointers = true;
  // Remaining touch pointers keep this branch running for a frame without touches, so that
  // vanished fingers are still cancelled. The mouse is not read while it runs.
  if (!touches.empty() || anyTouchPointers) {
    std::vector<int> seen;
    std::vector<eng::Touch> kept;
    for (const eng::Touch& t : touches) {
      seen.push_back(t.fingerId);
      bool known = pointers_.count(t.fingerId) && pointers_[t.fingerId].down;
      bool captured = false;
      switch (t.phase) {
        case eng::TouchPhase::Began:
          captured = PointerDown(t.fingerId, t.position);
          break;
        case eng::TouchPhase::Moved:
        case eng::TouchPhase::Stationary:
          // A finger whose start was not seen is pressed now, so it gets a state like any other.
          if (!known) PointerDown(t.fingerId, t.position);
          else PointerMove(t.fingerId, t.position);
          captured = pointers_[t.fingerId].capturedByUI;
          break;
        case eng::TouchPhase::Ended:
          // Read before PointerUp, which erases a touch's state.
          captured = known && pointers_[t.fingerId].capturedByUI;
          if (known) PointerUp(t.fingerId, t.position);
          break;
        case eng::TouchPhase::Canceled:
          captured = known && pointers_[t.fingerId].capturedByUI;
          PointerCancel(t.fingerId);
          break;
      }
      if (!captured) kept.push_back(t);
    }
    // Fingers that vanished without an end.
    std::vector<int> gone;
    // Gathered first, as PointerCancel erases from the map being walked.
    for (auto& [id, p] : pointers_)
      if (id >= 0 && std::find(seen.begin(), seen.end(), id) == seen.end()) gone.push_back(id);
    for (int id : gone) PointerCancel(id);
    if (kept.size() != touches.size()) eng::Input::SetTouches(std::move(kept));
    return;
  }
  // The mouse, by its held state (edges may be lost when it is set between
  // frames); a press and release inside one frame still clicks.
  eng::Vec2 pos = eng::Input::mousePosition();
  bool held = eng::Input::GetMouseButton(0);
  // A mouse that never moved nor pressed (headless runs, phones) is not
  // there; one at rest away from the UI has nothing to hit either.
  const bool pressedNow = eng::Input::GetMouseButtonDown(0);
  if (!mouseSeen_ && (pos != eng::Vec2(0) || held || pressedNow)) mouseSeen_ = true;
  if (!mouseSeen_) return;
  auto known = pointers_.find(-1);
  const bool onUI = known != pointers_.end() && (known->second.overUI || known->second.hovered || known->second.down);
  // An idle mouse off the UI skips the hit test and with it the layout. One resting on the UI goes
  // on, since elements may move or vanish beneath it.
  if (!held && !mouseWasDown_ && !pressedNow && !onUI && known != pointers_.end() && pos == lastMousePos_) return;
  lastMousePos_ = pos;
  if (held && !mouseWasDown_) {
    PointerDown(-1, pos);
  } else if (!held && !mouseWasDown_ && eng::Input::GetMouseButtonDown(0)) {
    PointerDown(-1, pos);
    PointerUp(-1, pos);
  } else {
    PointerMove(-1, pos);
    if (!held && mouseWasDown_) PointerUp(-1, pos);
  }
  mouseWasDown_ = held;
}

void EventSystem::SceneUnloading(eng::Scene&) {
  // Handlers may be going; drop presses whose objects go with the scene.
  for (auto& [id, p] : pointers_) {
    // No release or exit is sent; the states stay in the map without targets.
    p.hovered.reset();
    p.pressed.reset();
    p.down = false;
    p.capturedByUI = false;
  }
  mouseWasDown_ = false;
}

EventSystem* Install(eng::Engine& engine) { return engine.Own<EventSystem>(); }

}  // namespace ui
