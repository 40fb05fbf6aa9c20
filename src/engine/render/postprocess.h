// Post-processing: volumes on scene objects blend profiles of effect settings, and a camera with a
// PostProcessLayer runs the blended effects over its image after it has drawn (phases.h).
//
// A profile is a JSON asset ("profiles/dusk.json"):
//   {"effects": [
//     {"type": "ColorGrading", "postExposure": 0.5, "saturation": -30},
//     {"type": "Vignette", "enabled": true, "intensity": 0.4},
//     {"type": "Custom/GradRamp", "blend": 1, "rampTex": "sprites/ramps/warm.png"}]}
// Each entry names an effect by its registered type; a parameter given is overridden by the
// profile, one left out keeps the value of what lies under it. "enabled" is true when left out.
// Texture parameters name a PNG below the data folder.
//
// Blending (each frame, per camera): the global, enabled volumes on active objects of the camera's
// world whose layer is in the layer's volumeLayer, with a profile and a weight above 0, in ascending
// priority (equal priorities in attachment order). Every effect starts from its defaults; each
// volume whose profile holds the effect moves every overridden parameter towards its value by the
// volume's weight: floats and colours linearly, flags and textures switch at any weight above 0.
// An effect runs when its blended "enabled" is true. A camera without a PostProcessLayer, or with
// no such volume, pays nothing.
//
// Order of one camera's effects: custom effects injected BeforeStack (registration order), the
// built-ins (Bloom, ColorGrading, Vignette), custom effects injected AfterStack.
//
// Built-in effects and their parameters (defaults):
//   "ColorGrading": postExposure (0, stops: colours times 2^value), contrast (0, -100..100: around
//     mid grey, 100 doubles), colorFilter (white, multiplies), hueShift (0, -180..180 degrees around
//     the grey axis), saturation (0, -100..100: -100 grey by Rec.709 luma, 100 doubles). The steps are
//     applied in that order to display values without clamping in between, so together they form one
//     affine colour map baked into a fixed-point table when the blend changes; the result is clamped.
//   "Vignette": intensity (0, 0..1), smoothness (0.2, 0.01..1), color (black). At distance d from the
//     centre (0 centre, 1 corners) the colour moves towards `color` by
//     intensity * smoothstep((d - (1 - smoothness)) / smoothness).
//   "Bloom": intensity (0), threshold (0.8, 0..1 of a channel), color (white tint). The parts of each
//     channel above the threshold are averaged over 4 x 4 blocks, blurred by a 3 x 3 box and added back
//     times intensity and tint.
//
// Custom effects (registered with PostProcessing::RegisterEffect, injected before or after the
// built-ins) get a PostProcessRenderContext: the source image, the destination image and property
// sheets of full-screen shaders found by name, for one full-screen pass. Shipped ones ("_Blend" 0
// leaves the source unchanged, 1 takes the effect's colour, alpha is kept):
//   "Custom/GradRamp"     (blend, rampTex)  shader "Hidden/Custom/GradRamp": the ramp texture's middle
//                          row at u = the pixel's Rec.709 luma ("_RampTex").
//   "Custom/PaletteMatch" (blend, rampTex)  shader "Hidden/Custom/PaletteMatch": the nearest colour
//                          (squared RGB distance, first on ties) among the opaque texels of "_Palette".
//   "Custom/SimpleLUT"    (blend, lutTex)   shader "Hidden/Custom/SimpleLUT", after the built-ins: a
//                          3-D table "_LutTex" of N x N x N entries laid out as a strip N*N wide and
//                          N high: entry (r, g, b) (each 0..N-1) is the texel at column b*N + r and row
//                          N-1-g from the top (green grows upwards). A channel value v maps to
//                          v * (N-1) / 255 and the eight surrounding entries are blended trilinearly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/member_list.h"
#include "engine/core/object.h"
#include "engine/render/framebuffer.h"
#include "engine/render/material.h"

namespace engine {

class Camera;
class World;

// A value of an effect and whether a profile overrides it.
template <class T> struct PostParameter {
    T value{};
    bool overrideState = false;
    PostParameter() = default;
    PostParameter(T v) : value(std::move(v)) {}
    void Override(T v) {
        value = std::move(v);
        overrideState = true;
    }
    operator const T&() const { return value; }
};
using FloatParameter = PostParameter<float>;
using BoolParameter = PostParameter<bool>;
using ColorParameter = PostParameter<Color>;
using TextureParameter = PostParameter<std::shared_ptr<const Texture>>;

// The parameters of a settings class by name, in a fixed order.
class PostParameterList {
public:
    using Entry = std::variant<FloatParameter*, BoolParameter*, ColorParameter*, TextureParameter*>;
    template <class T> void operator()(std::string_view name, PostParameter<T>& p) {
        m_entries.push_back({std::string(name), &p});
    }
    const std::vector<std::pair<std::string, Entry>>& entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, Entry>> m_entries;
};

// The settings of one effect in a profile.
class PostProcessEffectSettings {
public:
    virtual ~PostProcessEffectSettings() = default;
    // Overridden from the start: a profile holding an effect turns it on unless it says otherwise.
    BoolParameter enabled = [] {
        BoolParameter on;
        on.Override(true);
        return on;
    }();
    // The registered type ("ColorGrading", "Custom/GradRamp").
    virtual std::string_view type() const = 0;
    virtual std::unique_ptr<PostProcessEffectSettings> clone() const = 0;
    // Every parameter but "enabled".
    virtual void parameters(PostParameterList& list) = 0;
    // "enabled" and every parameter; made once per object (the blend walks it every frame).
    const PostParameterList& allParameters();

private:
    // The list points into its own object: a copy of the settings makes its own.
    struct ListCache {
        std::unique_ptr<PostParameterList> list;
        ListCache() = default;
        ListCache(const ListCache&) {}
        ListCache& operator=(const ListCache&) { return *this; }
    };
    ListCache m_list;
};

// Writes the boilerplate of a settings class.
#define ENGINE_POST_SETTINGS(T, NAME)                        \
public:                                                      \
    static constexpr std::string_view kType = NAME;          \
    std::string_view type() const override { return kType; } \
    std::unique_ptr<PostProcessEffectSettings> clone() const override { return std::make_unique<T>(*this); }

class PostProcessProfile {
public:
    PostProcessProfile() = default;
    PostProcessProfile(const PostProcessProfile& other);
    PostProcessProfile& operator=(const PostProcessProfile& other);

    std::string name;
    const std::vector<std::unique_ptr<PostProcessEffectSettings>>& settings() const { return m_settings; }
    PostProcessEffectSettings* Find(std::string_view type) const;
    template <class T> T* GetSetting() const { return static_cast<T*>(Find(T::kType)); }
    // Adds (or replaces) the settings of an effect; returns it.
    PostProcessEffectSettings& Add(std::unique_ptr<PostProcessEffectSettings> s);
    template <class T> T& AddSettings() { return static_cast<T&>(Add(std::make_unique<T>())); }
    void RemoveSettings(std::string_view type);

    // From the JSON above; unknown types and bad values warn and are left out.
    static std::shared_ptr<PostProcessProfile> FromJson(const std::string& text, const std::string& where);

private:
    std::vector<std::unique_ptr<PostProcessEffectSettings>> m_settings;
};

// A full-screen shader: reads the source, writes every destination pixel.
class PropertySheet;
using FullScreenShaderFn =
    std::function<void(const Framebuffer& src, Framebuffer& dst, const PropertySheet& sheet, int pass)>;

class FullScreenShader {
public:
    static const FullScreenShader* Register(std::string name, FullScreenShaderFn fn);
    // Null, with a warning, for an unknown name.
    static const FullScreenShader* Find(std::string_view name);
    const std::string& name() const { return m_name; }
    void Run(const Framebuffer& src, Framebuffer& dst, const PropertySheet& sheet, int pass) const {
        m_fn(src, dst, sheet, pass);
    }
    FullScreenShader(std::string name, FullScreenShaderFn fn) : m_name(std::move(name)), m_fn(std::move(fn)) {}

private:
    std::string m_name;
    FullScreenShaderFn m_fn;
};

// A shader with the properties one effect sets on it.
class PropertySheet {
public:
    explicit PropertySheet(const FullScreenShader* shader) : m_shader(shader) {}
    const FullScreenShader* shader() const { return m_shader; }
    MaterialPropertyBlock properties;

private:
    const FullScreenShader* m_shader;
};

// Property sheets by shader name, kept for the camera.
class PropertySheetFactory {
public:
    // Null when no shader has that name.
    PropertySheet* Get(std::string_view shaderName);

private:
    std::vector<std::unique_ptr<PropertySheet>> m_sheets;
};

struct PostProcessRenderContext {
    Camera* camera = nullptr;
    const Framebuffer* source = nullptr;
    Framebuffer* destination = nullptr;
    PropertySheetFactory* propertySheets = nullptr;
    int width() const { return source ? source->width() : 0; }
    int height() const { return source ? source->height() : 0; }
    // One full-screen pass of the sheet's shader from src to dst (dst takes src's size).
    void BlitFullscreen(const Framebuffer& src, Framebuffer& dst, const PropertySheet& sheet, int pass = 0) const;
};

class PostProcessEffectRenderer {
public:
    virtual ~PostProcessEffectRenderer() = default;
    // Writes the whole destination from the source.
    virtual void Render(PostProcessRenderContext& context, const PostProcessEffectSettings& settings) = 0;
};

template <class S> class PostProcessEffectRendererOf : public PostProcessEffectRenderer {
public:
    virtual void Render(PostProcessRenderContext& context, const S& settings) = 0;
    void Render(PostProcessRenderContext& context, const PostProcessEffectSettings& settings) final {
        Render(context, static_cast<const S&>(settings));
    }
};

enum class PostProcessEvent { BeforeStack, AfterStack };

class PostProcessing {
public:
    struct Effect {
        std::string type;
        PostProcessEvent event;
        std::function<std::unique_ptr<PostProcessEffectSettings>()> makeSettings;
        std::function<std::unique_ptr<PostProcessEffectRenderer>()> makeRenderer;  // null for built-ins
    };
    // A custom effect: its settings class (default-constructed settings are its defaults), where
    // it runs and its renderer. Registering a type again replaces it.
    template <class S, class R> static void RegisterEffect(PostProcessEvent event) {
        registerEffect(
            {std::string(S::kType), event, [] { return std::make_unique<S>(); }, [] { return std::make_unique<R>(); }});
    }
    static const Effect* FindEffect(std::string_view type);
    static const std::vector<Effect>& effects();

    // The camera's effects over its image (the render system calls this after the camera's UI).
    // With a source (the image's size) the effects read it instead, and the image needs no copy of
    // it first; with a wash (one colour a row of the image, straight alpha), each finished pixel gets
    // its row's colour blended "over" it as it is written (what the overlays would draw first over the
    // whole frame, taken into this pass); with also, the finished image is copied there too, row by
    // row while it is warm.
    static void Apply(Camera& camera, Framebuffer& image, const Framebuffer* source = nullptr,
                      Framebuffer* also = nullptr, const uint32_t* wash = nullptr);
    // A hash of what Apply would do to the camera's image now (the blended settings of its live
    // volumes; textures by identity): equal signatures over an unchanged scene give equal pixels,
    // so the frame need not be drawn again. 0 for a camera without post-processing.
    static uint64_t Signature(Camera& camera);
    // Whether the effects of this frame's blend (Signature made it) each work a pixel alone (no bloom,
    // no custom effect), so that the image can be finished where the scene changed.
    static bool PerPixel(Camera& camera);
    // Apply inside rect alone, with the blend Signature made this frame (PerPixel must hold).
    static void ApplyIn(Camera& camera, Framebuffer& image, RectInt rect, const Framebuffer* source = nullptr,
                        Framebuffer* also = nullptr);
    // A wash as Apply takes it (one colour a row of the image) blended over the image's pixels in rect.
    static void WashIn(Framebuffer& image, RectInt rect, const uint32_t* wash);

    static void registerEffect(Effect effect);
};

// Marks a camera for post-processing and keeps its blend and buffers.
class PostProcessLayer final : public Component {
    ENGINE_COMPONENT(PostProcessLayer)
public:
    PostProcessLayer();
    ~PostProcessLayer() override;
    // Bit n set: volumes on layer n count. All layers by default.
    int volumeLayer = -1;
    void fields(Fields& f) override;  // "volumeLayer"

    // The settings the last frame blended for an effect type; null when it did not run.
    const PostProcessEffectSettings* blended(std::string_view type) const;

    struct State;
    State& state() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};

class PostProcessVolume final : public Component {
    ENGINE_COMPONENT(PostProcessVolume)
public:
    // Only global volumes take part.
    // LATER: local volumes (inside a collider, with a blend distance) once a scene needs them.
    bool isGlobal = true;
    float priority = 0;
    float weight() const { return m_weight; }
    void set_weight(float w);  // clamped to 0..1

    // The asset the volume uses; setting one (or null, for none) drops an own copy.
    const std::shared_ptr<PostProcessProfile>& sharedProfile() const { return m_shared; }
    void set_sharedProfile(std::shared_ptr<PostProcessProfile> p);
    // The volume's own copy, made from the shared profile on first use, so changes touch only it.
    PostProcessProfile* profile();
    void set_profile(std::shared_ptr<PostProcessProfile> p) { set_sharedProfile(std::move(p)); }
    // What blending reads: the own copy, else the shared profile (null for none).
    const PostProcessProfile* activeProfile() const { return m_own ? m_own.get() : m_shared.get(); }

    // The volume on the active object of that name (or root path) in the current world.
    static PostProcessVolume* Find(std::string_view objectName);
    // Every volume attached in the current world, in attachment order.
    static const std::vector<PostProcessVolume*>& all();

    void fields(Fields& f) override;  // "isGlobal", "weight", "priority", "sharedProfile"
    void OnAttached() override;
    void OnDetached() override;

private:
    float m_weight = 1;
    std::shared_ptr<PostProcessProfile> m_shared;
    std::shared_ptr<PostProcessProfile> m_own;
    Membership<PostProcessVolume> m_member;  // in the world's volumes
};

// Loads "profiles/x.json" (registered with engine::Assets).
std::shared_ptr<PostProcessProfile> LoadPostProcessProfile(const std::string& path);
void RegisterPostProcessLoaders();

}  // namespace engine

ENGINE_ENUM(engine::PostProcessEvent, BeforeStack, AfterStack)
