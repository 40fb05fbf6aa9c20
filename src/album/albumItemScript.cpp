/*
 * Runs one book as a small state machine: the public calls only set a target or an animation, and
 * Update moves the pivot frame by frame according to m_anim. Select moves the target that the
 * resting state eases towards, while Pull, Place and Replace restart the clock and take over from
 * it. The offset is kept twice, as the exact m_position for easing and as the whole
 * m_pixelPosition that GetPosition and SetShadow use. Set is separate from all this and fills in
 * the face alone.
 */
#include "album/albumItemScript.h"

#include "album/albumText.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/selectable.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(albumItemScript)

using engine::Vector3;

namespace {

// The year of each stage after the first, in stage order.
const char* const kStageYears[] = {"album_studioapt_year",   "album_sharehouse_year", "album_boyfriendapt_year",
                                   "album_parenthouse_year", "album_soloapt_year",    "album_partnerapt_year",
                                   "album_house_year"};

}  // namespace

// The animation state and colour index are not listed, so they start from the defaults in the
// header.
void albumItemScript::fields(engine::Fields& f) {
    f("m_pivot", m_pivot);
    f("m_cover", m_cover);
    f("m_name", m_name);
    f("m_year", m_year);
    f("m_coverName", m_coverName);
    f("m_star", m_star);
    f("m_stars", m_stars);
    f("m_shadowRoot", m_shadowRoot);
    f("m_shadow", m_shadow);
    f("m_shadowMask", m_shadowMask);
    f("m_shadowMaskAlt", m_shadowMaskAlt);
    f("m_uiHookInstance", m_uiHookInstance);
    f("m_animCurvePull", m_animCurvePull);
    f("m_animCurvePlace", m_animCurvePlace);
}

float albumItemScript::FaceTextWidth(const std::string& _text) {
    return float(engine::Unifont::Get().LineWidth(engine::DecodeUtf8(_text))) / 8.0f;
}

// Measures again after each cut, since glyph widths can differ. A width equal to the limit is
// kept: 23 narrow letters against 21 lose two. The loop relies on DropLast shortening the string
// each time.
std::string albumItemScript::FitName(const std::string& _name, float _maxWidth) {
    std::string name = _name;
    while (!name.empty() && FaceTextWidth(name) > _maxWidth) albumText::DropLast(name);
    return name;
}

void albumItemScript::Set(engine::Color _color, int _colorIndex, const std::string& _name, int _stageReached,
                          int _completeState) {
    if (auto* cover = m_cover.get()) cover->set_color(_color);
    m_colorIndex = _colorIndex;
    // The face is a text mesh: it reads no markup, so a name shows exactly as typed.
    const bool named = !_name.empty();
    if (auto* plate = m_coverName.get()) plate->gameObject().SetActive(named);
    if (auto* name = m_name.get()) {
        name->gameObject().SetActive(named);
        if (named) name->set_text(FitName(_name, c_maxNameWidth));
    }
    // A negative stage hides the star as well, whatever _completeState says.
    if (_stageReached < 0) {
        if (auto* year = m_year.get()) year->gameObject().SetActive(false);
        if (auto* star = m_star.get()) star->gameObject().SetActive(false);
        return;
    }
    if (auto* year = m_year.get()) {
        // LATER: the smallAlt font style on world-space text comes with text-mesh fonts.
        std::string text = gameStateScript::GetString("album_childroom_year");
        // Stage 0 shows the first year alone. Stage 1 takes key 0 and stage 7 key 6; the clamp
        // keeps higher stages on the last key instead of reading past the table.
        if (_stageReached > 0) text += "-\n" + gameStateScript::GetString(kStageYears[std::min(_stageReached - 1, 6)]);
        year->set_text(text);
        year->gameObject().SetActive(true);
    }
    if (auto* star = m_star.get()) {
        const int index = _completeState - 1;
        // State 1 uses sprite 0. Testing for less than 1 keeps a negative index from reaching the
        // size_t cast below.
        if (_completeState < 1 || index >= int(m_stars.size())) {
            star->gameObject().SetActive(false);
        } else {
            star->set_sprite(m_stars[size_t(index)]);
            star->gameObject().SetActive(true);
        }
    }
}

// Only the target changes here, so repeating the same choice returns false. During another
// animation the new target waits until m_anim is select again.
bool albumItemScript::Select(bool _selected) {
    if (_selected && m_positionTarget < 10) {
        m_positionTarget = 10;
        return true;
    }
    if (!_selected && m_positionTarget > 0) {
        m_positionTarget = 0;
        return true;
    }
    return false;
}

engine::ui::Selectable* albumItemScript::UIHookInstance() const { return m_uiHookInstance.get(); }

// The cast drops any fraction, which is why Update rounds first. A value of 10 puts the pivot at
// (-0.2, -0.1).
void albumItemScript::Position(float _value) {
    m_pixelPosition = int(_value);
    if (auto* pivot = m_pivot.get()) pivot->set_localPosition({-0.02f * _value, -0.01f * _value, 0});
}

// m_position is left alone as the starting point of the slide. Update never ends this state
// itself; it lasts until something else sets m_anim.
void albumItemScript::Pull() {
    m_anim = animType::pull;
    m_animTime = 0;
}

void albumItemScript::Place() {
    m_anim = animType::place;
    m_animTime = 0;
}

// Jumps straight to 80 and holds there until Update hands over to select, which then eases the
// book to its target.
void albumItemScript::Replace() {
    m_anim = animType::replace;
    m_animTime = 0;
    m_position = 80;
    Position(m_position);
}

void albumItemScript::ShowShadow(float _offset) {
    if (auto* shadow = m_shadow.get()) {
        const float x = std::max(0.01f, _offset);
        shadow->transform().set_localPosition({x, 0, 0});
        // The width shrinks by the offset and by whatever the 0.01 minimum added to x: offset 0.5
        // gives 4.34, offset 0 gives 4.83.
        shadow->transform().set_localScale({4.84f - std::abs(_offset) - (x - _offset), 1.21f, 1});
        shadow->SetActive(true);
    }
    if (auto* root = m_shadowRoot.get()) root->SetActive(true);
}

void albumItemScript::SetShadow(int _upper) {
    // Negative when the upper book is slid out further. With this book at 0 and the upper at 4, d
    // is -4: the mask moves to -0.04 and the alternative mask to -0.1.
    const int d = m_pixelPosition - _upper;
    if (auto* mask = m_shadowMask.get()) mask->transform().set_localPosition({0, 0.01f * float(d), 0});
    if (auto* alt = m_shadowMaskAlt.get()) {
        if (d >= 0) {
            alt->SetActive(false);
        } else {
            alt->SetActive(true);
            alt->transform().set_localPosition({0, engine::Round(2.5f * float(d)) * 0.01f, 0});
        }
    }
}

void albumItemScript::Update() {
    if (auto* hook = m_uiHookInstance.get()) {
        const auto type = inputHandler::CurrentControllerInputType();
        // Any other input type leaves the hook as it was.
        if (type == inputHandler::ControllerInputType::Gamepad) hook->gameObject().SetActive(true);
        else if (type == inputHandler::ControllerInputType::Keyboard)
            hook->gameObject().SetActive(false);
    }
    const float dt = engine::Time::deltaTime;
    switch (m_anim) {
        case animType::select:
            if (m_position != m_positionTarget) {
                // The unrounded value is stored so that small steps add up. At 60 frames a second
                // each step covers a fifth of the gap; going from 8 to 10, a stored 8.4 rounded to
                // 8 would never advance.
                m_position = engine::Lerp(m_position, m_positionTarget, dt * 12);
                Position(engine::Round(m_position));
            }
            break;
        case animType::pull:
            m_animTime += dt;
            // The curve is added to an unchanged m_position, so a start of 10 and a curve value of
            // 0.5 give 85.
            Position(engine::Round(m_position + m_animCurvePull.Evaluate(m_animTime) * 150));
            break;
        case animType::place:
            m_animTime += 1.25f * dt;
            if (auto* pivot = m_pivot.get())
                pivot->set_localPosition({0, engine::Round(m_animCurvePlace.Evaluate(m_animTime) * 150) * 0.01f, 0});
            // Reached after 0.8 seconds, as the clock runs at 1.25. The pivot was set directly
            // until now, so Position(0) brings m_pixelPosition back in line with it.
            if (m_animTime >= 1) {
                m_anim = animType::select;
                m_position = 0;
                Position(0);
            }
            break;
        case animType::replace:
            m_animTime += dt;
            if (m_animTime >= 0.6f) m_anim = animType::select;
            break;
    }
}

void albumItemScript::OnDestroy() {
    if (auto* hook = m_uiHookInstance.get()) engine::Destroy(&hook->gameObject());
}
