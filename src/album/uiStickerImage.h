// A sticker on the photo: the UI draws rects without turning or scaling them, so the sticker's pose
// (its transform's scale k 1..4, mirrored by a negative x, and quarter turns about the view axis, and
// its local position in the layer) is baked into its image: a picture of the base sprite scaled,
// mirrored and turned, placed at the pose's position.
#pragma once

#include <memory>

#include "engine/core/core.h"
#include "engine/math/vector.h"

namespace engine {
class Sprite;
}

class uiStickerImage : public engine::Component {
    ENGINE_COMPONENT(uiStickerImage)
public:
    // The picture and its pivot (normalised, y up) as picked from the sheet.
    void Set(std::shared_ptr<engine::Sprite> base, engine::Vector2 pivot);
    // Brings the image up to the transform's pose.
    void Apply();
    const std::shared_ptr<engine::Sprite>& base() const { return m_base; }

private:
    std::shared_ptr<engine::Sprite> m_base;
    engine::Vector2 m_pivot{0.5f, 0.5f};
    int m_k = 0, m_turns = -1;
    bool m_flip = false;
};
