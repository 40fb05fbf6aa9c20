/*
 * Holds the process-wide tables behind shaders and their properties, and builds materials on top
 * of them. A property name is turned into an integer id once, and both the global values and each
 * holder's own values are stored under that id. Changing a global, or replacing a registered
 * shader, takes a new number from a shared counter, so a reader that kept the old stamp can tell
 * that something changed. Only the name table is locked here: registering shaders and setting
 * globals must not overlap with threads that read them.
 */
#include "engine/render/material.h"

#include <atomic>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace engine {

namespace detail {
void RegisterBuiltinShaders();  // shaders.cpp
}

namespace {

// byName points into the deque, so an entry must not be removed from shaders while its name is
// still listed.
struct ShaderTable {
    std::deque<Shader> shaders;  // deque: pointers stay valid as shaders are added
    std::unordered_map<std::string, Shader*> byName;
};

ShaderTable& shaderTable() {
    static ShaderTable t;
    return t;
}

// The flag is set before the call, so a lookup made during registration would go on to the table
// instead of starting registration again.
void ensureBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    detail::RegisterBuiltinShaders();
}

// Locked: bands of a frame draw on several threads, and shaders may name a property first there.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    // A name's index here is its id, so names are only appended, never removed or reordered.
    std::deque<std::string> names;  // deque: names handed out stay put
};

PropertyNames& propertyNames() {
    static PropertyNames p;
    return p;
}

PropertySet& globalProps() {
    static PropertySet g;
    return g;
}

// Gives null both when the id is absent and when it holds another type, so a float read with
// GetColor yields the caller's fallback.
template <class T> const T* findAs(const PropertySet& s, int id) {
    const ShaderValue* v = s.Find(id);
    return v ? std::get_if<T>(v) : nullptr;
}

}  // namespace

// fetch_add returns the old value, so the first stamp handed out is 2 and cannot equal the 1 that
// the globals start with. Relaxed order is enough for distinct numbers, but it publishes no other
// data between threads.
uint64_t NextDrawStamp() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {
uint64_t g_globalsStamp = 1;
}
uint64_t Shader::globalsStamp() { return g_globalsStamp; }
void Shader::TouchGlobals() { g_globalsStamp = NextDrawStamp(); }

const ShaderValue* PropertySet::Find(int id) const {
    auto it = m_values.find(id);
    return it == m_values.end() ? nullptr : &it->second;
}

// ---- shaders ---------------------------------------------------------------------------------

const Shader* Shader::Register(std::string name, ShaderFn fn, SpriteDraw kind) {
    auto& t = shaderTable();
    // A known name is overwritten in place, so pointers already held, by materials for example,
    // stay valid and see the new function. Those holders are not touched one by one; the globals
    // stamp announces the change instead.
    if (auto it = t.byName.find(name); it != t.byName.end()) {
        *it->second = Shader(name, std::move(fn), kind);
        TouchGlobals();
        return it->second;
    }
    // The name is copied here because it is still needed as the map key, into which it is moved
    // afterwards.
    t.shaders.emplace_back(name, std::move(fn), kind);
    Shader* s = &t.shaders.back();
    t.byName.emplace(std::move(name), s);
    return s;
}

const Shader* Shader::Find(std::string_view name) {
    ensureBuiltins();
    auto& t = shaderTable();
    if (auto it = t.byName.find(std::string(name)); it != t.byName.end()) return it->second;
    Log::Warning("Shader not found: " + std::string(name));
    return nullptr;
}

// Looked up on the first call and then kept. Registering the same name again still takes effect,
// since that reuses the object.
const Shader* Shader::Default() {
    static const Shader* s = Find("Sprites/Default");
    return s;
}

int Shader::PropertyToID(std::string_view name) {
    auto& p = propertyNames();
    std::string key(name);
    // Lookup and insertion share one lock, so two threads naming a new property at once get the
    // same id. Ids count up from 0 in order of first use, so they depend on the run and should not
    // be saved in place of names.
    std::lock_guard lock(p.mutex);
    if (auto it = p.ids.find(key); it != p.ids.end()) return it->second;
    int id = static_cast<int>(p.names.size());
    p.names.push_back(key);
    p.ids.emplace(std::move(key), id);
    return id;
}

// The reference is used after the lock is released, which works because stored names neither move
// nor change. Negative and unknown ids get the static fallback.
const std::string& Shader::IDToName(int id) {
    static const std::string none;
    auto& p = propertyNames();
    std::lock_guard lock(p.mutex);
    return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[size_t(id)] : none;
}

void Shader::SetGlobalFloat(int id, float v) { globalProps().Set(id, v), TouchGlobals(); }
void Shader::SetGlobalColor(int id, Color c) { globalProps().Set(id, c), TouchGlobals(); }
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<const Texture> t) {
    globalProps().Set(PropertyToID(name), std::move(t));
    TouchGlobals();
}
float Shader::GetGlobalFloat(std::string_view name, float fallback) {
    const float* f = findAs<float>(globalProps(), PropertyToID(name));
    return f ? *f : fallback;
}
Color Shader::GetGlobalColor(std::string_view name, Color fallback) {
    const Color* c = findAs<Color>(globalProps(), PropertyToID(name));
    return c ? *c : fallback;
}
const PropertySet& Shader::globals() { return globalProps(); }
void Shader::ClearGlobals() { globalProps().Clear(), TouchGlobals(); }

// ---- property blocks -------------------------------------------------------------------------

void PropertyHolder::SetFloat(std::string_view name, float v) { m_props.Set(Shader::PropertyToID(name), v), touch(); }
void PropertyHolder::SetColor(std::string_view name, Color c) { m_props.Set(Shader::PropertyToID(name), c), touch(); }
void PropertyHolder::SetTexture(std::string_view name, std::shared_ptr<const Texture> t) {
    m_props.Set(Shader::PropertyToID(name), std::move(t));
    touch();
}
float PropertyHolder::GetFloat(std::string_view name, float fallback) const {
    const float* f = findAs<float>(m_props, Shader::PropertyToID(name));
    return f ? *f : fallback;
}
Color PropertyHolder::GetColor(std::string_view name, Color fallback) const {
    const Color* c = findAs<Color>(m_props, Shader::PropertyToID(name));
    return c ? *c : fallback;
}
// Returns a shared owner, so the texture stays alive for the caller even if the property is
// replaced meanwhile.
std::shared_ptr<const Texture> PropertyHolder::GetTexture(std::string_view name) const {
    auto* t = findAs<std::shared_ptr<const Texture>>(m_props, Shader::PropertyToID(name));
    return t ? *t : nullptr;
}
bool PropertyHolder::HasProperty(std::string_view name) const { return m_props.Has(Shader::PropertyToID(name)); }

// ---- materials -------------------------------------------------------------------------------

Material::Material() : m_shader(Shader::Default()) {}
// A null shader means the default one, here and in set_shader, so the result of a failed
// Shader::Find can be passed straight in.
Material::Material(const Shader* shader) : m_shader(shader ? shader : Shader::Default()) {}

void Material::set_shader(const Shader* shader) {
    m_shader = shader ? shader : Shader::Default();
    touch();
}

// Replaces all values and tags, dropping those that other lacks, but keeps this material's shader
// and name. Textures are shared with other, not duplicated.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    m_props = other.m_props;
    m_tags = other.m_tags;
    touch();
}

void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
    m_tags[std::string(tag)] = std::string(value);
    touch();
}

std::string Material::GetTag(std::string_view tag, std::string_view fallback) const {
    auto it = m_tags.find(tag);
    return it == m_tags.end() ? std::string(fallback) : it->second;
}

// ---- material assets -------------------------------------------------------------------------

std::shared_ptr<Material> LoadMaterial(const std::string& path) {
    std::ifstream in(Assets::Resolve(path), std::ios::binary);
    if (!in) {
        Log::Error("LoadMaterial : cannot open " + path);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Parsing, at() and get() throw on malformed text or a wrong type. Any such error discards the
    // half-filled material and returns null, so a caller gets a complete material or none.
    try {
        auto j = nlohmann::json::parse(ss.str());
        auto m = std::make_shared<Material>();
        m->name = path;
        // An unknown shader name does not fail the load: Find logs a warning and the material
        // takes the default shader.
        if (j.contains("shader")) m->set_shader(Shader::Find(j.at("shader").get<std::string>()));
        if (j.contains("floats"))
            for (auto& [k, v] : j.at("floats").items()) m->SetFloat(k, v.get<float>());
        if (j.contains("colors"))
            for (auto& [k, v] : j.at("colors").items()) {
                // Three components mean opaque: [1, 0.5, 0] gets alpha 1. Other lengths abort the
                // whole load through the catch below.
                if (!v.is_array() || v.size() < 3 || v.size() > 4)
                    throw std::runtime_error("colour " + k + " is not [r, g, b, a]");
                m->SetColor(k, Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                     v.size() > 3 ? v[3].get<float>() : 1.0f));
            }
        if (j.contains("tags"))
            for (auto& [k, v] : j.at("tags").items()) m->SetOverrideTag(k, v.get<std::string>());
        return m;
    } catch (const std::exception& e) {
        Log::Error("LoadMaterial : " + path + ": " + e.what());
        return nullptr;
    }
}

void RegisterMaterialLoader() {
    // Repeated calls, even from several threads, register the loader once.
    static std::once_flag once;
    std::call_once(once, [] { Assets::RegisterLoader<Material>(LoadMaterial); });
}

}  // namespace engine
