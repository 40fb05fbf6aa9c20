/*
 * Flips a board item between two variants on a tap and plays a short run of sprites over the
 * change. PlacedInteract switches the variant at once and picks the animation; Update then counts
 * frames, and SetFrame puts either the current frame or the item's own art on screen. Since the
 * variant is already final, cutting the animation short loses nothing but pictures. The drawing
 * set is looked up on the first tap, and m_animIndex, m_anim and m_animFrame carry the choice from
 * one call to the next.
 */
#include "props/whiteboardScript.h"

#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(whiteboardScript)

void whiteboardScript::drawings::fields(engine::Fields& f) {
    f("stage", stage);
    f("variantBase", variantBase);
    f("variantDraw", variantDraw);
    f("draw", draw);
    f("drawFlipped", drawFlipped);
    f("erase", erase);
    f("eraseFlipped", eraseFlipped);
}

// Runs its search once. The first set with the stage's number wins, stage 0 stands in when there
// is no stageServices, and without a match m_animIndex keeps the value it had.
void whiteboardScript::Init() {
    if (m_init) return;
    m_init = true;
    stageServices* game = stageServices::Find();
    const int32_t stage = game ? game->stageIndex() : 0;
    for (size_t i = 0; i < m_drawings.size(); ++i)
        if (m_drawings[i].stage == stage) {
            m_animIndex = static_cast<int32_t>(i);
            break;
        }
}

bool whiteboardScript::canPlacedInteract() {
    const itemScript* it = item();
    return it && it->isNonFlatState();
}

void whiteboardScript::ChangePlaced(bool _value) {
    (void)_value;
    // Picked up or put down, the item ends its animation here, so Update stops writing frames over
    // its art.
    m_anim = animMode::none;
}

bool whiteboardScript::PlacedInteract(bool _instant) {
    Init();
    itemScript* it = item();
    if (m_animIndex < 0 || m_animIndex >= static_cast<int32_t>(m_drawings.size()) || !it || !it->isNonFlatState())
        return false;
    const drawings& d = m_drawings[static_cast<size_t>(m_animIndex)];
    const int32_t variants = static_cast<int32_t>(it->m_variants.size());
    // Both variants are checked before either is set, so bad data leaves the item as it was. The
    // warning flag is shared with SetFrame: one warning per board.
    if (d.variantBase < 0 || d.variantBase >= variants || d.variantDraw < 0 || d.variantDraw >= variants) {
        if (!m_warned)
            engine::Log::Warning(gameObject().name + " : the drawing set names a variant the item lacks", this);
        m_warned = true;
        return false;
    }
    // With base 0 and drawn 1, a tap at 0 gives variant 1 and the draw frames, a tap at 1 gives 0
    // and the erase frames. A third variant counts as drawn and goes back to 0.
    const bool drawing = it->GetVariant() == d.variantBase;
    it->SetVariant(drawing ? d.variantDraw : d.variantBase);
    if (_instant) {
        m_anim = animMode::none;
    } else {
        m_anim = drawing ? animMode::draw : animMode::erase;
        m_animFrame = 0;
        m_animTimer = 0;
    }
    SetFrame();
    return true;
}

const std::vector<whiteboardScript::SpriteRef>* whiteboardScript::Frames() const {
    if (m_animIndex < 0 || m_animIndex >= static_cast<int32_t>(m_drawings.size())) return nullptr;
    const drawings& d = m_drawings[static_cast<size_t>(m_animIndex)];
    const itemScript* it = item();
    // Any state other than wallLeft takes the flipped frames.
    const bool left = it && it->m_state == itemScript::itemState::wallLeft;
    if (m_anim == animMode::draw) return left ? &d.draw : &d.drawFlipped;
    if (m_anim == animMode::erase) return left ? &d.erase : &d.eraseFlipped;
    return nullptr;
}

void whiteboardScript::SetFrame() {
    itemScript* it = item();
    if (!it) return;
    if (m_anim == animMode::none) {
        it->SetArt();
        return;
    }
    const std::vector<SpriteRef>* frames = Frames();
    if (!frames || frames->empty()) {
        // Broken data: the board switches without its animation.
        if (!m_warned) engine::Log::Warning(gameObject().name + " : the drawing set has no frames for this wall", this);
        m_warned = true;
        m_anim = animMode::none;
        it->SetArt();
        return;
    }
    if (m_animFrame >= 0 && m_animFrame < static_cast<int32_t>(frames->size()))
        it->SetArt((*frames)[static_cast<size_t>(m_animFrame)]);
}

void whiteboardScript::Update() {
    if (m_anim == animMode::none) return;
    m_animTimer += engine::Time::deltaTime;
    // A frame stays until more than 0.15 s have passed. The surplus is dropped, so a slow update
    // moves on by one frame at most.
    if (m_animTimer <= c_frameTime) return;
    m_animTimer = 0;
    ++m_animFrame;
    // Needs no range check: an animation starts only after PlacedInteract has checked the index.
    const drawings& d = m_drawings[static_cast<size_t>(m_animIndex)];
    // The plain list times both walls, so the flipped list has to be equally long.
    const size_t length = m_anim == animMode::draw ? d.draw.size() : d.erase.size();
    // Past the last frame the mode is none, and the SetFrame below then restores the item's own
    // art.
    if (m_animFrame >= static_cast<int32_t>(length)) m_anim = animMode::none;
    SetFrame();
}

void whiteboardScript::fields(engine::Fields& f) {
    f("m_drawings", m_drawings);
    f("m_animIndex", m_animIndex);
    f("m_audioDraw", m_audioDraw);
    f("m_audioErase", m_audioErase);
}
