/*
 * Steps a frame index back and forth between the ends of m_frames and puts the matching sprite on
 * the item. HoverInteract moves the index, while the two attachment value methods pack it with the
 * direction and unpack it again. Usable has to pass before Show, which indexes m_frames without a
 * check.
 */
#include "props/puzzleScript.h"

#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(puzzleScript)

bool puzzleScript::Usable() {
    if (m_frames.size() >= 2) return true;
    if (!m_warned) engine::Log::Warning(gameObject().name + " : a puzzle needs at least 2 frames", this);
    m_warned = true;
    return false;
}

void puzzleScript::Show() {
    // The lookup is repeated on later calls as long as no item was found.
    if (!m_target) m_target = item();
    if (itemScript* it = m_target.get()) it->SetArt(m_frames[static_cast<size_t>(m_frameCurrent)]);
}

std::vector<int32_t> puzzleScript::GetAttachmentValues() {
    const int32_t n = static_cast<int32_t>(m_frames.size());
    // With 4 frames, frame 1 gives 1 while twisting forwards and 2 * 4 - 1 - 1 = 6 while
    // untwisting.
    return {m_increasing ? m_frameCurrent : 2 * n - 1 - m_frameCurrent};
}

void puzzleScript::SetAttachmentValues(const std::vector<int32_t>& _values) {
    if (_values.empty() || !Usable()) return;
    const int32_t v = _values[0];
    const int32_t n = static_cast<int32_t>(m_frames.size());
    // Only 0..n-2 (forwards) and n..2n-2 (backwards) are ever saved: anything else would show a
    // frame outside the cube or one the next twist steps past.
    if (v < 0 || v == n - 1 || v >= 2 * n - 1) {
        engine::Log::Warning(gameObject().name + " : saved puzzle value " + std::to_string(v) + " is out of range",
                             this);
        m_frameCurrent = 0;
        m_increasing = true;
    } else if (v < n) {
        m_frameCurrent = v;
        m_increasing = true;
    } else {
        // The saving formula is its own inverse: with 4 frames, 6 gives frame 1 again.
        m_frameCurrent = 2 * n - 1 - v;
        m_increasing = false;
    }
    Show();
}

bool puzzleScript::HoverInteract() {
    if (!Usable()) return false;
    const int32_t last = static_cast<int32_t>(m_frames.size()) - 1;
    if (m_increasing) {
        // The direction flips in the same twist that reaches the end, so the last of 4 frames is
        // saved as 4, not as 3.
        if (++m_frameCurrent >= last) {
            m_frameCurrent = last;
            stageServices::SpecialEvent(stageServices::specialEvents::puzzleCube);
            stageServices::AwardSticker(stageServices::stickers::sticker_brain);
            m_increasing = false;
        }
    } else if (--m_frameCurrent <= 0) {
        m_frameCurrent = 0;
        m_increasing = true;
    }
    Show();
    return true;
}

void puzzleScript::fields(engine::Fields& f) {
    f("m_frames", m_frames);
    f("m_audio", m_audio);
}
