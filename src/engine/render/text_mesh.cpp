#include "engine/render/text_mesh.h"

#include "engine/core/registry.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh)

const Unifont& Unifont::Get() {
    static Unifont f;
    return f;
}
Unifont Unifont::Parse(std::string_view) { return {}; }
const Unifont::Glyph& Unifont::glyph(char32_t) const {
    static Glyph g;
    return g;
}
int Unifont::LineWidth(std::u32string_view) const { return 0; }
std::u32string DecodeUtf8(std::string_view) { return {}; }

int TextMesh::PixelScale(float) const { return 1; }
void TextMesh::fields(Fields& f) {
    f("text", m_text);
    f("color", m_color);
    f("fontSize", m_fontSize);
    f("characterSize", m_characterSize);
    f("anchor", m_anchor);
    f("alignment", m_alignment);
    f("offsetZ", m_offsetZ);
    f("lineSpacing", m_lineSpacing);
    rendererFields(f);
}
void TextMesh::Draw(DrawContext&) const {}
RectInt TextMesh::ScreenRect(const DrawContext&) const { return {}; }
float TextMesh::sortingDepth() const { return transform().position().z + m_offsetZ; }

}  // namespace engine
