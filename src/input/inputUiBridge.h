// What the input handler needs of the UI event system, behind replaceable functions so the
// handler builds and tests on its own. Unset functions answer as an empty interface would.
// LATER: answered by the UI module's event system when it is installed.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class Object;
class Component;
}  // namespace engine

struct inputUiBridge {
  // Objects of every UI ray caster under a screen point, topmost first (entries may be null).
  static inline std::function<void(engine::Vector2 position, std::vector<engine::Object*>& results)> RaycastAll;
  // The mouse pointer (-1) or a touch pointer (0..) is over a UI object.
  static inline std::function<bool(int pointerId)> IsPointerOverGameObject;
  static inline std::function<void(engine::Object*)> SetSelectedGameObject;  // null clears
  static inline std::function<engine::Object*()> currentSelectedGameObject;
  static inline std::function<bool()> alreadySelecting;  // in the middle of a selection change

  static void Raycast(engine::Vector2 p, std::vector<engine::Object*>& out) {
    if (RaycastAll) RaycastAll(p, out);
  }
  static bool PointerOver(int id) { return IsPointerOverGameObject && IsPointerOverGameObject(id); }
  static void Select(engine::Object* o) {
    if (SetSelectedGameObject) SetSelectedGameObject(o);
  }
  static engine::Object* Selected() { return currentSelectedGameObject ? currentSelectedGameObject() : nullptr; }
  static bool Selecting() { return alreadySelecting && alreadySelecting(); }
  static void Reset() {
    RaycastAll = nullptr;
    IsPointerOverGameObject = nullptr;
    SetSelectedGameObject = nullptr;
    currentSelectedGameObject = nullptr;
    alreadySelecting = nullptr;
  }
};
