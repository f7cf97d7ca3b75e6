// Input as the game reads it: keys, a pointer (mouse or first touch), touches,
// named axes, the accelerometer, and a scripted source for tests that presses
// buttons by object path and sets sliders and toggles at given frames.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace eng {

enum class Key {
  Unknown, Up, Down, Left, Right, W, A, S, D, Space, Escape, Enter, Backspace, Tab,
  C, M, P, R, F1, F9, F11, F12, LeftShift, Num1, Num2, Num3, Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};  // window pixels, origin bottom-left
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);  // this frame
  static bool GetKeyUp(Key k);
  static bool GetMouseButton(int b);
  static bool GetMouseButtonDown(int b);
  static bool GetMouseButtonUp(int b);
  static Vec2 mousePosition();  // window pixels, origin bottom-left
  static const std::vector<Touch>& touches();
  static int touchCount() { return int(touches().size()); }
  // "Horizontal" and "Vertical" in [-1, 1] from keys and the controller.
  static float GetAxis(const std::string& name);
  // Device tilt in g; on desktop from keys or a controller axis.
  static Vec3 acceleration();
  static bool escapePressed() { return GetKeyDown(Key::Escape); }
  // Takes this frame's press of a key away from everyone who reads it later
  // in the frame: a layer drawn over the game that answers the key itself
  // (Back closing an overlay before the screen below sees it).
  static void ConsumeKeyDown(Key k);

  // Backend side: called by the window (or the scripted source) each frame.
  // The engine opens and closes each frame; edges set in between show in the next.
  static void BeginFrame(uint64_t frame);
  static void EndFrame();
  static void SetKey(Key k, bool down);
  static void SetMouse(Vec2 pos, int button, bool down);
  static void MoveMouse(Vec2 pos);
  static void SetTouches(std::vector<Touch> t);
  static void SetControllerAxis(const std::string& name, float v);  // "Horizontal", "Vertical", "Tilt"
  static void SetAcceleration(Vec3 a);
  static void ResetState();
};

// Something that clicks a UI object by path; the UI toolkit installs one so
// scripted presses go through the same path as the pointer.
class ScriptedInput {
 public:
  // Actions run at the start of the given frame (Time::frameCount()).
  static void PressAt(uint64_t frame, const std::string& objectPath);
  static void SetValueAt(uint64_t frame, const std::string& objectPath, float value);
  static void KeyAt(uint64_t frame, Key k, bool down);
  static void CallAt(uint64_t frame, std::function<void()> fn);
  // The app leaves the foreground (paused) or comes back, as when the window
  // loses focus or is minimised (Application::SetPaused).
  static void ApplicationPauseAt(uint64_t frame, bool paused);
  // Immediate forms; return false (and log) when the object is missing,
  // inactive or not pressable.
  static bool Press(const std::string& objectPath);
  static bool SetValue(const std::string& objectPath, float value);
  // Runs what is due; the engine calls it at the start of each frame.
  static void RunDue(uint64_t frame);
  static void ResetState();
};

}  // namespace eng
