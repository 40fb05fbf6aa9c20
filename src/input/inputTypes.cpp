/*
 * Translates actions to their stored names and back through one table indexed by the action's
 * number, and names the device families through a switch. The two action lookups are inverses over
 * 0 to 47. No state is kept between calls, and the returned views refer to string literals, so
 * callers may hold them.
 */
#include "input/inputTypes.h"

#include <array>

namespace {

// Position is the only link to the enum: entry i must be the name of the member whose value is i,
// so "Menu_Accept" stands sixth for value 5. Swapping two lines would compile and silently
// exchange two actions.
constexpr std::array<std::string_view, kInputActionCount> kActionNames = {
    "Menu_Navigate",
    "Menu_NavigateUp",
    "Menu_NavigateDown",
    "Menu_NavigateLeft",
    "Menu_NavigateRight",
    "Menu_Accept",
    "Menu_Back",
    "Menu_Choice1",
    "Menu_Choice2",
    "Menu_NextPage",
    "Menu_PrevPage",
    "Menu_Slider_Left",
    "Menu_Slider_Right",
    "Menu_Cursor",
    "Gameplay_CursorMove",
    "Gameplay_LiftAndPlace",
    "Gameplay_TurnAndInteract",
    "Gameplay_ScreenPan",
    "Gameplay_ScreenPanMove",
    "Gameplay_SPMove_Up",
    "Gameplay_SPMove_Right",
    "Gameplay_SPMove_Down",
    "Gameplay_SPMove_Left",
    "Gameplay_Menu",
    "Gameplay_PhotoMode",
    "Gameplay_FloorplanMode",
    "Gameplay_ZoomIn",
    "Gameplay_ZoomOut",
    "Gameplay_ChangeZoneLeft",
    "Gameplay_ChangeZoneRight",
    "Album_DeleteAlbum",
    "Album_CopyAlbum",
    "Album_RestartStage",
    "Album_RecordStage",
    "Album_Rename",
    "Album_StickerSheets",
    "Photo_HideUI",
    "Photo_Capture",
    "Filter_IntensityInc",
    "Filter_IntensityDec",
    "Sticker_ScaleInc",
    "Sticker_ScaleDec",
    "Sticker_Rotate",
    "Sticker_Flip",
    "Sticker_DeleteCurrent",
    "Floorplan_Up",
    "Floorplan_Down",
    "Gameplay_Focus",
};

}  // namespace

std::string_view InputActionName(InputAction action) {
    const int i = static_cast<int>(action);
    // The bounds also turn away MAX (48) and negative casts, which would index outside the table.
    return i >= 0 && i < kInputActionCount ? kActionNames[static_cast<size_t>(i)] : std::string_view{};
}

bool InputActionFromName(std::string_view name, InputAction& out) {
    for (size_t i = 0; i < kActionNames.size(); ++i)
        if (kActionNames[i] == name) {
            out = static_cast<InputAction>(i);
            return true;
        }
    // On a miss, out keeps whatever the caller had in it, so test the result before using it.
    return false;
}

namespace input_types {

std::string_view ControllerInputTypeName(ControllerInputType type) {
    switch (type) {
        case ControllerInputType::Unknown: return "Unknown";
        case ControllerInputType::Keyboard: return "Keyboard";
        case ControllerInputType::Gamepad: return "Gamepad";
        case ControllerInputType::Touch: return "Touch";
    }
    // Reached only by a number cast to the enum that matches no member.
    return "";
}

}  // namespace input_types
