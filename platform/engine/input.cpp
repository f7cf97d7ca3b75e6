// Input state fed by the window (or by scripts), read by the game.
#include "platform/engine/input.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"

namespace eng {
namespace {
// Keeps one shared input state that the setters write and the getters read, plus a queue of
// actions to run at given frames. A press or release is stored as the number of the frame it
// belongs to, and the Down and Up getters compare that stamp with the current frame, so edges
// expire without being cleared. BeginFrame therefore has to set a new number before the game reads
// edges, and EndFrame has to close it. Scripted actions go through the same setters, or act on
// objects found by path.
constexpr int kKeys = int(Key::Count);
constexpr int kButtons = 3;
// An edge (press or release) belongs to the frame in which it is first seen:
// the current one when set while a frame runs (input backends, scripts),
// the next one when set between frames (tests, tools).
struct InputState {
  std::array<bool, kKeys> cur{};
  // Frame of the last press and release of each key. 0 means none, so Seen rejects it even while
  // the frame counter itself is still 0.
  std::array<uint64_t, kKeys> downAt{}, upAt{};
  std::array<bool, kButtons> mcur{};
  std::array<uint64_t, kButtons> mdownAt{}, mupAt{};
  uint64_t frame = 0;
  bool open = false;
  Vec2 mouse{0, 0};
  std::vector<Touch> touches;
  std::map<std::string, float> axes;
  Vec3 accel{0, 0, -1};
};
InputState& I() {
  static InputState s;
  return s;
}

struct Scripted {
  uint64_t frame;
  std::function<void()> fn;
};
std::vector<Scripted>& Queue() {
  static std::vector<Scripted> q;
  return q;
}
}  // namespace

namespace {
// With frame 7 open an edge is stamped 7; after EndFrame it is stamped 8 and shows once
// BeginFrame(8) has run. This relies on frame numbers rising by one.
uint64_t EdgeFrame() { return I().open ? I().frame : I().frame + 1; }
bool Seen(uint64_t at) { return at != 0 && at == I().frame; }
}  // namespace

bool Input::GetKey(Key k) { return I().cur[int(k)]; }
bool Input::GetKeyDown(Key k) { return Seen(I().downAt[int(k)]); }
bool Input::GetKeyUp(Key k) { return Seen(I().upAt[int(k)]); }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && I().mcur[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && Seen(I().mdownAt[b]); }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && Seen(I().mupAt[b]); }
Vec2 Input::mousePosition() { return I().mouse; }
const std::vector<Touch>& Input::touches() { return I().touches; }

float Input::GetAxis(const std::string& name) {
  auto& s = I();
  float v = 0;
  if (name == "Horizontal") {
    // Opposite keys held together cancel out to 0.
    v = float(s.cur[int(Key::Right)] || s.cur[int(Key::D)]) - float(s.cur[int(Key::Left)] || s.cur[int(Key::A)]);
  } else if (name == "Vertical") {
    v = float(s.cur[int(Key::Up)] || s.cur[int(Key::W)]) - float(s.cur[int(Key::Down)] || s.cur[int(Key::S)]);
  }
  auto it = s.axes.find(name);
  // The larger magnitude wins and a tie stays with the keys: Right held gives 1, which a stored
  // -0.4 does not change. Other axis names come from the stored values alone, or read 0 if never
  // set.
  if (it != s.axes.end() && std::fabs(it->second) > std::fabs(v)) v = it->second;
  return std::clamp(v, -1.f, 1.f);
}

Vec3 Input::acceleration() { return I().accel; }

void Input::BeginFrame(uint64_t frame) {
  I().frame = frame;
  I().open = true;
}

void Input::EndFrame() { I().open = false; }

void Input::SetKey(Key k, bool down) {
  auto& s = I();
  int i = int(k);
  if (i <= 0 || i >= kKeys) return;
  // Only a change of state makes an edge, so repeated downs for a held key do not count as new
  // presses. A press and release within one frame leave both stamps, so the Down and Up getters
  // both report it.
  if (down && !s.cur[i]) s.downAt[i] = EdgeFrame();
  if (!down && s.cur[i]) s.upAt[i] = EdgeFrame();
  s.cur[i] = down;
}

void Input::SetMouse(Vec2 pos, int b, bool down) {
  auto& s = I();
  s.mouse = pos;
  if (b < 0 || b >= kButtons) return;
  if (down && !s.mcur[b]) s.mdownAt[b] = EdgeFrame();
  if (!down && s.mcur[b]) s.mupAt[b] = EdgeFrame();
  s.mcur[b] = down;
}

void Input::ConsumeKeyDown(Key k) {
  int i = int(k);
  // Only the press stamp goes: GetKey still reports the key as held, and no new press can appear
  // until it is released.
  if (i > 0 && i < kKeys && I().downAt[i] == I().frame) I().downAt[i] = 0;
}

void Input::MoveMouse(Vec2 pos) { I().mouse = pos; }
void Input::SetTouches(std::vector<Touch> t) { I().touches = std::move(t); }
void Input::SetControllerAxis(const std::string& name, float v) { I().axes[name] = v; }
void Input::SetAcceleration(Vec3 a) { I().accel = a; }
void Input::ResetState() { I() = InputState{}; }

// ---- scripted ----

void ScriptedInput::PressAt(uint64_t f, const std::string& path) {
  Queue().push_back({f, [path] { Press(path); }});
}
void ScriptedInput::SetValueAt(uint64_t f, const std::string& path, float v) {
  Queue().push_back({f, [path, v] { SetValue(path, v); }});
}
void ScriptedInput::KeyAt(uint64_t f, Key k, bool down) {
  Queue().push_back({f, [k, down] { Input::SetKey(k, down); }});
}
void ScriptedInput::CallAt(uint64_t f, std::function<void()> fn) { Queue().push_back({f, std::move(fn)}); }
void ScriptedInput::ApplicationPauseAt(uint64_t f, bool paused) {
  Queue().push_back({f, [paused] { Application::SetPaused(paused); }});
}

namespace {
IScriptable* FindScriptable(const std::string& path, GameObject** goOut) {
  GameObject* go = GameObject::Find(path);
  // Handed back separately so that Press can tell a missing object from one that has nothing to
  // press.
  if (goOut) *goOut = go;
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (auto* s = dynamic_cast<IScriptable*>(c.get())) return s;
  return nullptr;
}
}  // namespace

bool ScriptedInput::Press(const std::string& path) {
  GameObject* go = nullptr;
  IScriptable* s = FindScriptable(path, &go);
  if (!go) {
    Log::Warning("ScriptedInput: no active object at '" + path + "'");
    return false;
  }
  if (!s || !s->ScriptClick()) {
    Log::Warning("ScriptedInput: '" + path + "' can't be pressed");
    return false;
  }
  return true;
}

bool ScriptedInput::SetValue(const std::string& path, float v) {
  GameObject* go = nullptr;
  IScriptable* s = FindScriptable(path, &go);
  if (!s || !s->ScriptSetValue(v)) {
    Log::Warning("ScriptedInput: can't set a value on '" + path + "'");
    return false;
  }
  return true;
}

void ScriptedInput::RunDue(uint64_t frame) {
  auto& q = Queue();
  // Due actions leave the queue before the first one runs, because an action may queue others and
  // so reallocate the vector. One queued that way waits for the next RunDue even if already due.
  // Actions run in the order they were queued, not by frame number.
  std::vector<std::function<void()>> due;
  for (auto& e : q)
    if (e.frame <= frame) due.push_back(std::move(e.fn));
  std::erase_if(q, [frame](const Scripted& e) { return e.frame <= frame; });
  for (auto& f : due) f();
}

void ScriptedInput::ResetState() { Queue().clear(); }

}  // namespace eng
