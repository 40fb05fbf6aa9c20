// The input vocabulary every consumer asks in: the game's actions, the device families and the
// motion-control modes. Action member names are stored in the binding files and form label keys:
// never rename or renumber them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

enum class InputAction : std::int32_t {
    Menu_Navigate = 0,
    Menu_NavigateUp = 1,
    Menu_NavigateDown = 2,
    Menu_NavigateLeft = 3,
    Menu_NavigateRight = 4,
    Menu_Accept = 5,
    Menu_Back = 6,
    Menu_Choice1 = 7,
    Menu_Choice2 = 8,
    Menu_NextPage = 9,
    Menu_PrevPage = 10,
    Menu_Slider_Left = 11,
    Menu_Slider_Right = 12,
    Menu_Cursor = 13,
    Gameplay_CursorMove = 14,
    Gameplay_LiftAndPlace = 15,
    Gameplay_TurnAndInteract = 16,
    Gameplay_ScreenPan = 17,
    Gameplay_ScreenPanMove = 18,
    Gameplay_SPMove_Up = 19,
    Gameplay_SPMove_Right = 20,
    Gameplay_SPMove_Down = 21,
    Gameplay_SPMove_Left = 22,
    Gameplay_Menu = 23,
    Gameplay_PhotoMode = 24,
    Gameplay_FloorplanMode = 25,
    Gameplay_ZoomIn = 26,
    Gameplay_ZoomOut = 27,
    Gameplay_ChangeZoneLeft = 28,
    Gameplay_ChangeZoneRight = 29,
    Album_DeleteAlbum = 30,
    Album_CopyAlbum = 31,
    Album_RestartStage = 32,
    Album_RecordStage = 33,
    Album_Rename = 34,
    Album_StickerSheets = 35,
    Photo_HideUI = 36,
    Photo_Capture = 37,
    Filter_IntensityInc = 38,
    Filter_IntensityDec = 39,
    Sticker_ScaleInc = 40,
    Sticker_ScaleDec = 41,
    Sticker_Rotate = 42,
    Sticker_Flip = 43,
    Sticker_DeleteCurrent = 44,
    Floorplan_Up = 45,
    Floorplan_Down = 46,
    Gameplay_Focus = 47,
    MAX = 48,  // a count, never an action
};
inline constexpr int kInputActionCount = static_cast<int>(InputAction::MAX);

// The member name of an action 0..47 ("" otherwise).
std::string_view InputActionName(InputAction action);
// The action of a member name, case-sensitive; "MAX" is no action.
bool InputActionFromName(std::string_view name, InputAction& out);

namespace input_types {

// The active device family.
enum class ControllerInputType : std::int32_t { Unknown = 0, Keyboard = 1, Gamepad = 2, Touch = 3 };
// The motion-control mode of the virtual cursor.
enum class tiltMode : std::int32_t { none = 0, left = 1, right = 2 };

std::string_view ControllerInputTypeName(ControllerInputType type);

// A parameterless event that exists from start-up on, so listeners may subscribe before anything
// raises it. Listeners added while it is raised wait for the next time.
class Signal {
public:
    int AddListener(std::function<void()> fn) {
        m_listeners.emplace_back(m_next, std::move(fn));
        return m_next++;
    }
    void RemoveListener(int handle) {
        std::erase_if(m_listeners, [handle](const auto& p) { return p.first == handle; });
    }
    void Invoke() const {
        auto copy = m_listeners;
        for (auto& [h, fn] : copy) fn();
    }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

private:
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_next = 1;
};

}  // namespace input_types
