// One album book on the stack: its cover in the album's colour, the name and years on its face, the
// completion star, how far it is slid out of the pile and the shadow it casts on the book below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"

namespace engine {
class SpriteRenderer;
class Sprite;
class TextMesh;
namespace ui {
class Selectable;
}
}  // namespace engine

class albumItemScript : public engine::Component {
    ENGINE_COMPONENT(albumItemScript)
public:
    enum class animType : int32_t { select = 0, pull = 1, place = 2, replace = 3 };

    // Longest name on a book face, in character cells of the face's text (an 8-pixel glyph is one).
    static constexpr float c_maxNameWidth = 21;

    engine::Ref<engine::Transform> m_pivot;
    engine::Ref<engine::SpriteRenderer> m_cover;
    engine::Ref<engine::TextMesh> m_name, m_year;
    engine::Ref<engine::SpriteRenderer> m_coverName;
    engine::Ref<engine::SpriteRenderer> m_star;
    std::vector<std::shared_ptr<engine::Sprite>> m_stars;
    engine::Ref<engine::Object> m_shadowRoot, m_shadow, m_shadowMask, m_shadowMaskAlt;
    engine::Ref<engine::ui::Selectable> m_uiHookInstance;
    engine::AnimationCurve m_animCurvePull, m_animCurvePlace;

    int m_colorIndex = 0;
    animType m_anim = animType::select;
    float m_animTime = 0;
    float m_position = 0;
    float m_positionTarget = 0;
    int m_pixelPosition = 0;

    // The book face: colour, name (cut to fit), years up to the last reached stage (-1 hides them) and
    // the star (0 none, 1 star, 2 dark star).
    void Set(engine::Color _color, int _colorIndex, const std::string& _name, int _stageReached, int _completeState);
    // True when the target changed.
    bool Select(bool _selected);
    bool selected() const { return m_positionTarget > 0; }
    int colorIndex() const { return m_colorIndex; }
    engine::ui::Selectable* UIHookInstance() const;
    int GetPosition() const { return m_pixelPosition; }
    void Position(float _value);
    void Pull();
    void Place();
    void Replace();
    void ShowShadow(float _offset);
    // The shadow from the book above, slid out by _upper pixels.
    void SetShadow(int _upper);

    // The name as a face shows it: characters are dropped from its end while wider than the face.
    static std::string FitName(const std::string& _name, float _maxWidth);
    // Width of a face text in character cells.
    static float FaceTextWidth(const std::string& _text);

    void Update() override;
    void OnDestroy() override;
    void fields(engine::Fields& f) override;
};

ENGINE_ENUM(albumItemScript::animType, select, pull, place, replace)
