/*
 * Gives every renderer its membership of the world's list, its material, its draw stamps and its
 * saved fields. Attaching takes a registration number and joins the list; detaching leaves it.
 * Changes made here end in touch(), and trackedStamp() adds the material's and block's own stamps,
 * so a change to any of the three shows. Saved property blocks pass through BlockRecord, which
 * holds names in place of ids.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/core/fields.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {
uint64_t& nextRegistration() {
    // Starts at 1, so the 0 a renderer holds before it is attached is never handed out.
    static uint64_t n = 1;
    return n;
}
const Material& defaultMaterial() {
    static const Material m;
    return m;
}
}  // namespace

uint64_t NextRenderRegistration() { return nextRegistration()++; }

void Renderer::OnAttached() {
    // Attaching again takes a new number, so the renderer then loses ties to those attached
    // earlier.
    m_registration = NextRenderRegistration();
    touch();
    if (World* w = gameObject().world()) m_member.Join(*this, RenderWorld::Of(*w).renderers);
}

void Renderer::OnDetached() { m_member.Leave(); }

const std::vector<Renderer*>& Renderer::all() { return RenderWorld::Current().renderers.items(); }

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    m_material = std::move(m);
    // Even a material got from material() counts as shared once set here, so the next material()
    // call copies it again.
    m_ownsMaterial = false;
    touch();
}

Material& Renderer::material() {
    if (!m_ownsMaterial) {
        // With no material set, the copy is of the default one, which itself stays unchanged.
        m_material = std::make_shared<Material>(m_material ? *m_material : defaultMaterial());
        m_ownsMaterial = true;
        touch();
    }
    return *m_material;
}

const Material& Renderer::drawMaterial() const { return m_material ? *m_material : defaultMaterial(); }

uint64_t Renderer::drawStamp() const { return NextDrawStamp(); }

uint64_t Renderer::trackedStamp() const {
    // A newly set material may carry an older stamp than the last one; the result still changes
    // because set_sharedMaterial() touched m_stamp.
    return std::max({m_stamp, m_material ? m_material->drawStamp() : 0, m_block.drawStamp()});
}

float Renderer::sortingDepth() const { return transform().position().z; }

bool Renderer::drawable() const {
    const Object& o = gameObject();
    return enabled() && o.scene() && o.scene()->live() && !o.destroyPending() && o.activeInHierarchy();
}

namespace detail {
std::string RunTimeAssetPath() {
    static uint64_t n = 0;
    return "<run time>/" + std::to_string(++n);
}
}  // namespace detail

namespace {

// The property block as editor data: lists of named values.
struct BlockRecord {
    struct FloatValue {
        std::string name;
        float value = 0;
        void fields(Fields& f) { f("name", name), f("value", value); }
    };
    struct ColorValue {
        std::string name;
        Color value;
        void fields(Fields& f) { f("name", name), f("value", value); }
    };
    struct TextureValue {
        std::string name;
        std::shared_ptr<Texture> value;
        void fields(Fields& f) { f("name", name), AssetField(f, "value", value); }
    };
    std::vector<FloatValue> floats;
    std::vector<ColorValue> colors;
    std::vector<TextureValue> textures;
    void fields(Fields& f) { f("floats", floats), f("colors", colors), f("textures", textures); }

    // Values of other types and null textures are left out of the record. The cast drops const
    // because the field needs a plain Texture pointer.
    static BlockRecord From(const MaterialPropertyBlock& block) {
        BlockRecord r;
        for (auto& [id, v] : block.properties().values()) {
            const std::string& name = Shader::IDToName(id);
            if (auto* x = std::get_if<float>(&v)) r.floats.push_back({name, *x});
            else if (auto* c = std::get_if<Color>(&v))
                r.colors.push_back({name, *c});
            else if (auto* t = std::get_if<std::shared_ptr<const Texture>>(&v); t && *t)
                r.textures.push_back({name, std::const_pointer_cast<Texture>(*t)});
        }
        return r;
    }
    MaterialPropertyBlock ToBlock() const {
        MaterialPropertyBlock b;
        for (auto& v : floats) b.SetFloat(v.name, v.value);
        for (auto& v : colors) b.SetColor(v.name, v.value);
        for (auto& v : textures) b.SetTexture(v.name, v.value);
        return b;
    }
};

}  // namespace

void Renderer::rendererFields(Fields& f) {
    RegisterMaterialLoader();
    if (f.reading()) touch();  // fields read straight into members
    f("sortingOrder", m_sortingOrder);
    f("maskInteraction", m_maskInteraction);
    // Read into a copy so that set_sharedMaterial() runs only for a different material; reading
    // the same one back keeps m_ownsMaterial as it was.
    std::shared_ptr<Material> m = m_material;
    AssetField(f, "material", m);
    if (f.reading() && m != m_material) set_sharedMaterial(m);
    if (f.writing() && m_block.isEmpty()) return;
    // When reading, the record starts from the current block, so whatever the fields leave
    // untouched survives the rebuild below.
    BlockRecord block = BlockRecord::From(m_block);
    f("propertyBlock", block);
    if (f.reading()) m_block = block.ToBlock();
}

}  // namespace engine
