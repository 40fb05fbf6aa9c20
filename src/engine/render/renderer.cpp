#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

namespace {
std::vector<Renderer*>& registry() {
    static std::vector<Renderer*> r;
    return r;
}
uint64_t& nextRegistration() {
    static uint64_t n = 1;
    return n;
}
const Material& defaultMaterial() {
    static const Material m;
    return m;
}
}  // namespace

uint64_t NextRenderRegistration() { return nextRegistration()++; }

Renderer::~Renderer() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Renderer::OnAttached() {
    m_registration = NextRenderRegistration();
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Renderer::OnDetached() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Renderer*>& Renderer::all() { return registry(); }

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    m_material = std::move(m);
    m_ownsMaterial = false;
}

Material& Renderer::material() {
    if (!m_ownsMaterial) {
        m_material = std::make_shared<Material>(m_material ? *m_material : defaultMaterial());
        m_ownsMaterial = true;
    }
    return *m_material;
}

const Material& Renderer::drawMaterial() const { return m_material ? *m_material : defaultMaterial(); }

float Renderer::sortingDepth() const { return transform().position().z; }

bool Renderer::drawable() const {
    const Object& o = gameObject();
    return enabled() && o.scene() && o.scene()->live() && !o.destroyPending() && o.activeInHierarchy();
}

void Renderer::rendererFields(Fields& f) {
    RegisterMaterialLoader();
    f("sortingOrder", m_sortingOrder);
    f("maskInteraction", m_maskInteraction);
    if (f.reading()) {
        std::shared_ptr<Material> m = m_material;
        f("material", m);
        if (m != m_material) set_sharedMaterial(m);
    } else {
        // A material made at run time has no asset path; it is written as null.
        std::shared_ptr<Material> m = m_material;
        f("material", m);
    }
}

}  // namespace engine
