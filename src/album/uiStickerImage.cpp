/*
 * Redraws a sticker's picture to match its transform. Set stores the picture and pivot and forces
 * a redraw; Apply moves the rect on each call but draws only when scale, mirror or turns differ
 * from those last drawn. Drawing walks the output pixels, traces each back to its source and
 * writes it as a block.
 */
#include "album/uiStickerImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(uiStickerImage)

void uiStickerImage::Set(std::shared_ptr<engine::Sprite> base, engine::Vector2 pivot) {
    m_base = std::move(base);
    m_pivot = pivot;
    m_k = 0;  // drawn again at the next Apply
    Apply();
}

void uiStickerImage::Apply() {
    engine::Transform& t = transform();
    const engine::Vector3 scale = t.localScale();
    // At least 1, so it can't equal the 0 that Set leaves in m_k.
    const int k = std::clamp(static_cast<int>(engine::Round(std::abs(scale.y))), 1, 4);
    const bool flip = scale.x < 0;
    // Negated to count clockwise turns; the added 4 keeps the result in 0..3, so z = 270 gives -3,
    // then 1.
    const int turns = ((static_cast<int>(engine::Round(-t.localEulerAngles().z / 90)) % 4) + 4) % 4;
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (rect) {
        const engine::Vector3 p = t.localPosition();
        rect->set_anchoredPosition({p.x, p.y});
    }
    if (!m_base || (k == m_k && flip == m_flip && turns == m_turns)) return;
    m_k = k, m_flip = flip, m_turns = turns;
    const engine::RectInt src = m_base->rect();
    const std::shared_ptr<const engine::Texture>& tex = m_base->texture();
    if (!tex || src.width <= 0 || src.height <= 0) return;
    // Clockwise quarter turns swap the sides; each picture pixel becomes k x k.
    const int w = (turns % 2 == 0 ? src.width : src.height), h = (turns % 2 == 0 ? src.height : src.width);
    auto out = std::make_shared<engine::Texture>(w * k, h * k);
    engine::Vector2 pivot = m_pivot;
    if (flip) pivot.x = 1 - pivot.x;
    // One clockwise turn with y up: (0.2, 0.9) becomes (0.9, 0.8).
    for (int i = 0; i < turns; ++i) pivot = {pivot.y, 1 - pivot.x};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Back from the shown pixel (x right, y down) to the picture's: undo the turns, then the mirror.
            int sx = x, sy = y, cw = w, ch = h;
            for (int i = 0; i < turns; ++i) {
                // The shown top-right pixel (cw - 1, 0) goes back to (0, 0), the corner a
                // clockwise turn moved there.
                const int nx = sy, ny = cw - 1 - sx;  // one anticlockwise quarter turn
                sx = nx, sy = ny;
                std::swap(cw, ch);
            }
            if (flip) sx = src.width - 1 - sx;
            const uint32_t c = tex->row(src.y + sy)[src.x + sx];
            for (int dy = 0; dy < k; ++dy) {
                uint32_t* row = out->row(y * k + dy);
                for (int dx = 0; dx < k; ++dx) row[x * k + dx] = c;
            }
        }
    auto sprite = engine::Sprite::Create(out, {0, 0, w * k, h * k}, pivot, m_base->pixelsPerUnit());
    if (auto* image = GetComponent<engine::ui::Image>()) {
        image->set_sprite(sprite);
        image->SetNativeSize();
    }
    if (rect) rect->set_pivot(pivot);
}
