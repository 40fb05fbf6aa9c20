// Shaders, materials, per-renderer property blocks and global shader properties.
//
// A shader is a C++ function registered by name; it draws one renderer into the target through
// the blitters of engine/render/draw.h. A material is a shader plus named properties (floats,
// colours, textures) and override tags; materials are values and copy freely. A property is
// looked up in the renderer's property block, then the material, then the globals.
//
// Built-in shaders:
//   "Sprites/Default"       the sprite tinted by the renderer colour and the material "_Color"
//   "Sprites/DepthSplit"    draws only the band "_SplitStart" <= x < "_SplitEnd", x in world units
//                           from the renderer's object origin along the world x axis
//   "Sprites/Outline"       as Default (outlined when the game's outline chooser says so)
//   "Custom/ShaderForTest2" as Default (the blink of invalid items drives its "_Color")
//   "Sprites/StencilWrite", "Sprites/StencilClear"  mark or unmark the sprite's shape (alpha above
//                           "_Cutoff", default 0.5) in the camera's stencil; draw nothing
//   "Sprites/StencilMasked" as Default, only where the stencil is marked
// Every sprite shader draws the outline that the game's chooser (SetOutlineChooser in draw.h)
// picks from the material, its tags and properties. The split band also clips the outline, so
// adjacent slices join up.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math/vector.h"
#include "engine/render/framebuffer.h"

namespace engine {

struct DrawContext;
using ShaderFn = std::function<void(DrawContext&)>;
// What a shader is known to draw for a sprite renderer: Plain and Split are the sprite shaders'
// own draw (the renderer's sprite through DrawSprite with the standard options, Split through the
// depth-split band) and nothing more, which the draw list may keep between frames; None anything else.
enum class SpriteDraw : uint8_t { None, Plain, Split };

// A named property value.
using ShaderValue = std::variant<float, Color, std::shared_ptr<const Texture>>;

// Properties by id (Shader::PropertyToID); shared by materials, blocks and the globals.
class PropertySet {
public:
    void Set(int id, ShaderValue v) { m_values[id] = std::move(v); }
    const ShaderValue* Find(int id) const;
    bool Has(int id) const { return m_values.count(id) != 0; }
    void Clear() { m_values.clear(); }
    bool empty() const { return m_values.empty(); }
    const std::map<int, ShaderValue>& values() const { return m_values; }
    bool operator==(const PropertySet&) const = default;

private:
    std::map<int, ShaderValue> m_values;
};

class Shader {
public:
    const std::string& name() const { return m_name; }
    void Draw(DrawContext& ctx) const {
        if (m_fn) m_fn(ctx);
    }

    // Registers (or replaces) a shader under a name; the pointer stays valid for the program.
    static const Shader* Register(std::string name, ShaderFn fn, SpriteDraw kind = SpriteDraw::None);
    // Null, with a warning, when no shader has that name.
    static const Shader* Find(std::string_view name);
    static const Shader* Default();  // "Sprites/Default"

    // Stable small integers for property names.
    static int PropertyToID(std::string_view name);
    static const std::string& IDToName(int id);

    // Global properties, read by every shader when neither block nor material has the property.
    static void SetGlobalFloat(std::string_view name, float v) { SetGlobalFloat(PropertyToID(name), v); }
    static void SetGlobalFloat(int id, float v);
    static void SetGlobalColor(std::string_view name, Color c) { SetGlobalColor(PropertyToID(name), c); }
    static void SetGlobalColor(int id, Color c);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<const Texture> t);
    static float GetGlobalFloat(std::string_view name, float fallback = 0.0f);
    static Color GetGlobalColor(std::string_view name, Color fallback = Color::white());
    static const PropertySet& globals();
    // Forgets every global (tests).
    static void ClearGlobals();
    // When any global, shader or the outline chooser last changed (NextDrawStamp); TouchGlobals
    // marks such a change, so that every renderer draws again.
    static uint64_t globalsStamp();
    static void TouchGlobals();

    Shader(std::string name, ShaderFn fn, SpriteDraw kind = SpriteDraw::None)
        : m_name(std::move(name)), m_fn(std::move(fn)), m_spriteDraw(kind) {}
    SpriteDraw spriteDraw() const { return m_spriteDraw; }

private:
    std::string m_name;
    ShaderFn m_fn;
    SpriteDraw m_spriteDraw = SpriteDraw::None;
};

// Properties set and read by name or id; materials and per-renderer blocks both carry them.
// A new value from one counter for the whole process on every change of something drawing reads
// (materials, property blocks, renderers, shader globals): the renderer compares stamps to find
// what changed since the frame it last drew, and the newest of several stamps tells all of them.
uint64_t NextDrawStamp();

class PropertyHolder {
public:
    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v) { m_props.Set(id, v), touch(); }
    void SetColor(std::string_view name, Color c);
    void SetColor(int id, Color c) { m_props.Set(id, c), touch(); }
    void SetTexture(std::string_view name, std::shared_ptr<const Texture> t);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    Color GetColor(std::string_view name, Color fallback = Color::white()) const;
    std::shared_ptr<const Texture> GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;
    const PropertySet& properties() const { return m_props; }
    bool operator==(const PropertyHolder& o) const { return m_props == o.m_props; }
    // When these properties last changed (NextDrawStamp).
    uint64_t drawStamp() const { return m_stamp; }

protected:
    void touch() { m_stamp = NextDrawStamp(); }
    PropertySet m_props;
    uint64_t m_stamp = 0;
};

class MaterialPropertyBlock : public PropertyHolder {
public:
    void Clear() { m_props.Clear(), touch(); }
    bool isEmpty() const { return m_props.empty(); }
    bool operator==(const MaterialPropertyBlock&) const = default;
};

class Material : public PropertyHolder {
public:
    Material();  // "Sprites/Default"
    explicit Material(const Shader* shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;

    const Shader* shader() const { return m_shader; }
    // A null shader falls back to "Sprites/Default".
    void set_shader(const Shader* shader);

    // "_Color", white when unset.
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }

    void CopyPropertiesFromMaterial(const Material& other);

    // Override tags, such as the game's "Outline" choosing the outline style. GetTag answers fallback when unset.
    void SetOverrideTag(std::string_view tag, std::string_view value);
    std::string GetTag(std::string_view tag, std::string_view fallback = "") const;

private:
    const Shader* m_shader;
    std::map<std::string, std::string, std::less<>> m_tags;
};

// Loads a material by asset path ("materials/split.json"):
//   {"shader": "Sprites/DepthSplit", "floats": {"_SplitStart": -10}, "colors": {"_Color": [1, 1, 1, 1]},
//    "tags": {"Outline": ""}}
// Registered with engine::Assets; an unknown shader warns and falls back to "Sprites/Default".
std::shared_ptr<Material> LoadMaterial(const std::string& path);
void RegisterMaterialLoader();

}  // namespace engine
