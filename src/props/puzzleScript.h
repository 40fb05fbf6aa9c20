// A puzzle cube: while the player holds it, each turn twists it one frame on; at the last frame it
// awards its sticker and untwists back to the first. Frame and direction are saved as one value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "grid/attachmentBaseScript.h"

class puzzleScript : public attachmentBaseScript {
    ENGINE_COMPONENT(puzzleScript)
public:
    int32_t attachmentValues() override { return 1; }
    // f while twisting forwards, 2n - 1 - f while untwisting.
    std::vector<int32_t> GetAttachmentValues() override;
    void SetAttachmentValues(const std::vector<int32_t>& _values) override;
    // One twist; false (and nothing changes) for a cube without two frames.
    bool HoverInteract() override;

    void fields(engine::Fields& f) override;

    std::vector<std::shared_ptr<engine::Sprite>> m_frames;
    int32_t m_frameCurrent = 0;
    bool m_increasing = true;
    engine::Ref<itemScript> m_target;
    std::string m_audio = "Play_turn";

private:
    bool Usable();
    void Show();
    bool m_warned = false;
};
