/*
 * Tracks which framebuffer rows changed between presents, and gives Graphics its static access to
 * the current world's framebuffer. Drawing marks rows, the presenter takes the flags, and a height
 * that no longer matches them makes the next take answer null.
 */
#include "engine/render/screen.h"

#include "engine/render/render_world.h"

#include <algorithm>

namespace engine {

RenderWorld::RenderWorld() = default;
RenderWorld::~RenderWorld() = default;

RenderWorld& RenderWorld::Current() {
    static RenderWorld spare;  // before any world exists (start-up code sizing the frame)
    World* w = World::current();
    return w ? Of(*w) : spare;
}

void RenderWorld::MarkRowsChanged(int y0, int y1) {
    const size_t h = size_t(framebuffer.height());
    if (m_changed.size() != h) {
        m_changed.assign(h, 1);  // a new size: every row is new
        m_rowsKnown = false;
    }
    // y1 is exclusive: with 400 rows, (-5, 10) marks rows 0 to 9, and (390, 450) marks 390 to 399.
    y0 = std::max(y0, 0), y1 = std::min(y1, int(h));
    if (y0 < y1) std::fill(m_changed.begin() + y0, m_changed.begin() + y1, uint8_t{1});
}

const uint8_t* RenderWorld::TakeChangedRows() {
    const size_t h = size_t(framebuffer.height());
    // Worked out before the swap and reset below overwrite both inputs. The returned pointer is
    // into m_taken, so it holds only until the next call.
    const bool known = m_rowsKnown && m_changed.size() == h;
    m_taken.swap(m_changed);
    m_changed.assign(h, 0);
    m_rowsKnown = true;
    return known ? m_taken.data() : nullptr;
}

Framebuffer& Graphics::framebuffer() { return RenderWorld::Current().framebuffer; }

int Graphics::width() { return framebuffer().width(); }
int Graphics::height() { return framebuffer().height(); }

void Graphics::SetSize(int width, int height) {
    Framebuffer& fb = framebuffer();
    if (fb.width() == width && fb.height() == height) return;
    fb.Resize(width, height, {0, 0, 0, 255});
}

}  // namespace engine
