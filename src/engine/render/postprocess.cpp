/*
 * Turns JSON profiles into effect settings and blends them into one set per camera, which then
 * drives custom passes and the built-in effects over the camera's image. Volumes join a per-world
 * list when attached; BlendVolumes filters and sorts that list and folds each profile into the
 * slots of the layer's State. That State is the shared ground: Signature blends and stamps it with
 * the frame number, PerPixel and ApplyIn work only from a blend stamped this frame, and Apply uses
 * the stamp up or blends for itself. Shaders and effects sit in process-wide registries searched
 * by name.
 */
#include "engine/render/postprocess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/io/files.h"
#include "engine/io/png.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/postprocess_effects.h"
#include "engine/render/postprocess_state.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PostProcessLayer)
ENGINE_REGISTER_COMPONENT(PostProcessVolume)

uint64_t NextRenderRegistration();  // renderer.cpp

// ---- settings and profiles -------------------------------------------------------------------

const PostParameterList& PostProcessEffectSettings::allParameters() {
    // Built on first use and then kept. The entries are pointers to this object's own members,
    // with "enabled" first. blendInto and resetTo pair the lists of two objects by index, so
    // parameters() must add the same entries in the same order for each object of a type.
    if (!m_list.list) {
        m_list.list = std::make_unique<PostParameterList>();
        (*m_list.list)("enabled", enabled);
        parameters(*m_list.list);
    }
    return *m_list.list;
}

// Assignment does the deep copy; m_settings is still empty here, so its clear() has nothing to
// drop.
PostProcessProfile::PostProcessProfile(const PostProcessProfile& other) { *this = other; }

PostProcessProfile& PostProcessProfile::operator=(const PostProcessProfile& other) {
    // Without this check a self-assignment would clear the settings it is about to clone.
    if (this == &other) return *this;
    name = other.name;
    m_settings.clear();
    for (auto& s : other.m_settings) m_settings.push_back(s->clone());
    return *this;
}

// The pointer is to a separately owned object, so adding other effects leaves it valid; replacing
// or removing this type, or assigning the profile, ends it.
PostProcessEffectSettings* PostProcessProfile::Find(std::string_view type) const {
    for (auto& s : m_settings)
        if (s->type() == type) return s.get();
    return nullptr;
}

// Keeps at most one settings object per type. A replaced effect moves to the end of the list, and
// pointers to the old settings dangle. s must not be null.
PostProcessEffectSettings& PostProcessProfile::Add(std::unique_ptr<PostProcessEffectSettings> s) {
    RemoveSettings(s->type());
    m_settings.push_back(std::move(s));
    return *m_settings.back();
}

void PostProcessProfile::RemoveSettings(std::string_view type) {
    std::erase_if(m_settings, [type](auto& s) { return s->type() == type; });
}

namespace {

// Three numbers get alpha 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). Channels are not
// range-checked. A wrong shape or a non-number throws, which FromJson catches for that one
// parameter.
Color readColor(const nlohmann::json& v) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) throw std::runtime_error("expected [r, g, b, a]");
    return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f);
}

// Has the shape of an asset loader: failures are logged and come back as null rather than as an
// exception.
std::shared_ptr<Texture> loadPngTexture(const std::string& path) {
    try {
        RgbaImage img = Png::DecodeFile(Assets::Resolve(path));
        auto t = std::make_shared<Texture>(img.width, img.height);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) t->SetPixel(x, y, img.at(x, y));
        return t;
    } catch (const std::exception& e) {
        Log::Error("LoadTexture : " + path + ": " + e.what());
        return nullptr;
    }
}

}  // namespace

// Returns null only when the text does not parse. Anything wrong below that level costs just the
// entry or parameter concerned, and the rest of the profile is still returned.
std::shared_ptr<PostProcessProfile> PostProcessProfile::FromJson(const std::string& text, const std::string& where) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        Log::Error("LoadPostProcessProfile : " + where + ": " + e.what());
        return nullptr;
    }
    auto profile = std::make_shared<PostProcessProfile>();
    profile->name = where;
    if (!j.is_object() || !j.contains("effects") || !j["effects"].is_array()) {
        Log::Warning("LoadPostProcessProfile : " + where + ": a profile is {\"effects\": [...]}; it stays empty");
        return profile;
    }
    // Texture parameters go through Assets::Load below, so the PNG loader has to be registered
    // before the first entry is read.
    RegisterPostProcessLoaders();
    for (const auto& e : j["effects"]) {
        // e is const, and operator[] with a missing key is undefined on a const json, so
        // contains() has to come first. The string check keeps get from throwing here, where no
        // try block surrounds it.
        const std::string type = e.is_object() && e.contains("type") && e["type"].is_string()
                                     ? e["type"].get<std::string>()
                                     : "";
        const PostProcessing::Effect* effect = PostProcessing::FindEffect(type);
        if (!effect) {
            Log::Warning("LoadPostProcessProfile : " + where + ": unknown effect \"" + type + "\" left out");
            continue;
        }
        // Fresh settings have only "enabled" overridden. A parameter the entry leaves out keeps
        // overrideState false, and blending then passes over it.
        auto s = effect->makeSettings();
        // The list points into *s. Moving the unique_ptr into the profile later does not move the
        // object, so the cached list stays valid.
        const PostParameterList& list = s->allParameters();
        for (auto& entry : e.items()) {
            // Named, not bound: lambdas may not capture structured bindings on every compiler we build with.
            const std::string& key = entry.key();
            const Json& value = entry.value();
            if (key == "type") continue;
            // "enabled" is found here like any other parameter, since allParameters puts it in the
            // list.
            auto it = std::find_if(list.entries().begin(), list.entries().end(),
                                   [&](auto& p) { return p.first == key; });
            if (it == list.entries().end()) {
                Log::Warning("LoadPostProcessProfile : " + where + ": " + type + " has no parameter \"" + key + "\"");
                continue;
            }
            try {
                // The pointer type held by the entry decides how the JSON value is read. Override
                // runs only after the conversion has succeeded, so a value that throws leaves both
                // the default and its override flag untouched.
                std::visit(
                    [&](auto* p) {
                        using P = std::remove_pointer_t<decltype(p)>;
                        using T = std::decay_t<decltype(p->value)>;
                        if constexpr (std::is_same_v<T, Color>) p->Override(readColor(value));
                        else if constexpr (std::is_same_v<T, std::shared_ptr<const Texture>>) {
                            // An explicit null overrides with no texture, which hides a texture
                            // from a lower volume; leaving the key out lets that texture show
                            // through.
                            if (value.is_null()) p->Override(nullptr);
                            else
                                p->Override(Assets::Load<Texture>(value.get<std::string>()));
                        } else
                            p->Override(value.get<T>());
                        (void)sizeof(P);
                    },
                    it->second);
            } catch (const std::exception& ex) {
                Log::Warning("LoadPostProcessProfile : " + where + ": " + type + "." + key + ": " + ex.what() +
                             "; the default stays");
            }
        }
        // A second entry of the same type replaces the first as a whole; their parameters are not
        // merged.
        profile->Add(std::move(s));
    }
    return profile;
}

// Gives null for an unreadable file or invalid JSON, each logged. The path as given, not the
// resolved one, becomes the profile's name.
std::shared_ptr<PostProcessProfile> LoadPostProcessProfile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = files::ReadAll(Assets::Resolve(path), 1u << 20);
    } catch (const std::exception& e) {
        Log::Error("LoadPostProcessProfile : " + path + ": " + e.what());
        return nullptr;
    }
    return PostProcessProfile::FromJson(std::string(bytes.begin(), bytes.end()), path);
}

// Called from both FromJson and PostProcessVolume::fields, so whichever runs first registers the
// loaders and later calls do nothing.
void RegisterPostProcessLoaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        Assets::RegisterLoader<PostProcessProfile>(LoadPostProcessProfile);
        Assets::RegisterLoader<Texture>(loadPngTexture);
    });
}

// ---- shaders and sheets ----------------------------------------------------------------------

namespace {
// A local static exists from its first use, so registration does not depend on the order in which
// files initialise their statics. Each shader has its own allocation because property sheets keep
// raw pointers to it while the vector grows.
std::vector<std::unique_ptr<FullScreenShader>>& fullScreenShaders() {
    static std::vector<std::unique_ptr<FullScreenShader>> s;
    return s;
}
// Effects are held by value, so a pointer from FindEffect or a reference into effects() is good
// only until the next registration, which may move them.
std::vector<PostProcessing::Effect>& effectRegistry() {
    static std::vector<PostProcessing::Effect> e;
    return e;
}
}  // namespace

// A known name is overwritten in place: sheets that already point at the shader run the new
// function from then on.
const FullScreenShader* FullScreenShader::Register(std::string name, FullScreenShaderFn fn) {
    for (auto& s : fullScreenShaders())
        if (s->name() == name) {
            *s = FullScreenShader(std::move(name), std::move(fn));
            return s.get();
        }
    fullScreenShaders().push_back(std::make_unique<FullScreenShader>(std::move(name), std::move(fn)));
    return fullScreenShaders().back().get();
}

const FullScreenShader* FullScreenShader::Find(std::string_view name) {
    for (auto& s : fullScreenShaders())
        if (s->name() == name) return s.get();
    Log::Warning("FullScreenShader : no shader named \"" + std::string(name) + "\"");
    return nullptr;
}

// A sheet is made on first request and keeps its properties between calls, so a value set for one
// pass is still there in the next unless it is set again. Unknown names are not remembered and
// warn on each call.
PropertySheet* PropertySheetFactory::Get(std::string_view shaderName) {
    for (auto& s : m_sheets)
        if (s->shader()->name() == shaderName) return s.get();
    const FullScreenShader* shader = FullScreenShader::Find(shaderName);
    if (!shader) return nullptr;
    m_sheets.push_back(std::make_unique<PropertySheet>(shader));
    return m_sheets.back().get();
}

void PostProcessRenderContext::BlitFullscreen(const Framebuffer& src, Framebuffer& dst, const PropertySheet& sheet,
                                              int pass) const {
    // Resized only on a mismatch, so a destination that already fits keeps its buffer.
    if (dst.width() != src.width() || dst.height() != src.height()) dst.Resize(src.width(), src.height());
    sheet.shader()->Run(src, dst, sheet, pass);
}

// ---- the effect registry ---------------------------------------------------------------------

void PostProcessing::registerEffect(Effect effect) {
    // Replacing in place keeps the effect's position, and with it its turn among the custom
    // passes, which run in registry order.
    for (auto& e : effectRegistry())
        if (e.type == effect.type) {
            e = std::move(effect);
            return;
        }
    effectRegistry().push_back(std::move(effect));
}

// Unknown types give null without a log; FromJson words its own warning.
const PostProcessing::Effect* PostProcessing::FindEffect(std::string_view type) {
    for (auto& e : effectRegistry())
        if (e.type == type) return &e;
    return nullptr;
}

const std::vector<PostProcessing::Effect>& PostProcessing::effects() { return effectRegistry(); }

// ---- volumes ---------------------------------------------------------------------------------

namespace {
struct VolumeRegistry final : WorldService {
    MemberList<PostProcessVolume> volumes;  // attachment order
};
}  // namespace

// blendInto interpolates without clamping and relies on this range; a weight above 1 would
// overshoot the profile's values.
void PostProcessVolume::set_weight(float w) { m_weight = Clamp01(w); }

// Drops the own copy even when p is the profile already shared, and with it any edits made through
// profile().
void PostProcessVolume::set_sharedProfile(std::shared_ptr<PostProcessProfile> p) {
    m_shared = std::move(p);
    m_own.reset();
}

// Never null: without a shared profile the copy starts empty. Once the copy exists, activeProfile
// prefers it, so later edits to the shared profile no longer reach this volume. The pointer lasts
// until a profile is set again.
PostProcessProfile* PostProcessVolume::profile() {
    if (!m_own) m_own = std::make_shared<PostProcessProfile>(m_shared ? *m_shared : PostProcessProfile{});
    return m_own.get();
}

// Null when there is no current world, no such object, or no volume on it.
PostProcessVolume* PostProcessVolume::Find(std::string_view objectName) {
    World* w = World::current();
    Object* o = w ? w->Find(objectName) : nullptr;
    return o ? o->GetComponent<PostProcessVolume>() : nullptr;
}

void PostProcessVolume::fields(Fields& f) {
    RegisterPostProcessLoaders();
    f("isGlobal", isGlobal);
    f("weight", m_weight);
    f("priority", priority);
    // A local stands in for m_shared so that a read goes through set_sharedProfile, and only when
    // the profile really changed. Reading back the same profile therefore keeps the volume's own
    // copy.
    std::shared_ptr<PostProcessProfile> p = m_shared;
    f("sharedProfile", p);
    if (f.reading()) {
        // The field is read straight into m_weight, past set_weight, so the clamp is repeated
        // here.
        m_weight = Clamp01(m_weight);
        if (p != m_shared) set_sharedProfile(p);
    }
}

void PostProcessVolume::OnAttached() {
    // A volume on an object without a world joins no list and so takes no part in blending.
    if (World* w = gameObject().world()) m_member.Join(*this, w->service<VolumeRegistry>().volumes);
}

void PostProcessVolume::OnDetached() { m_member.Leave(); }

// The reference is to the world's own list, so attaching or detaching volumes while walking it
// changes it underfoot. The static empty vector serves when no world is current.
const std::vector<PostProcessVolume*>& PostProcessVolume::all() {
    static const std::vector<PostProcessVolume*> none;
    World* w = World::current();
    return w ? w->service<VolumeRegistry>().volumes.items() : none;
}

// ---- the layer and its blend -----------------------------------------------------------------

PostProcessLayer::PostProcessLayer() : m_state(std::make_unique<State>()) {}
// Defined here rather than in the header because unique_ptr needs the complete State to delete it.
PostProcessLayer::~PostProcessLayer() = default;

void PostProcessLayer::fields(Fields& f) { f("volumeLayer", volumeLayer); }

// A slot keeps its settings after its effect goes off, so the active flag has to be checked before
// handing them out.
const PostProcessEffectSettings* PostProcessLayer::blended(std::string_view type) const {
    for (auto& s : m_state->slots)
        if (s.type == type) return s.active ? s.blended.get() : nullptr;
    return nullptr;
}

namespace {

// Moves every overridden parameter of `to` into `acc` by weight t.
void blendInto(PostProcessEffectSettings& acc, PostProcessEffectSettings& to, float t) {
    // Weights blend in steps of 1/4096: a weight moved by a clock every frame changes the picture by
    // far less than one colour level a step, and between steps the blend (and so the frame) holds.
    const float steps = std::nearbyint(t * 4096.0f) / 4096.0f;
    // Both objects are of one effect type, so entry i names the same parameter in each; std::get
    // would throw if the types differed.
    const PostParameterList &a = acc.allParameters(), &b = to.allParameters();
    for (size_t i = 0; i < a.entries().size(); ++i) {
        std::visit(
            [&](auto* pa) {
                using P = std::remove_pointer_t<decltype(pa)>;
                auto* pb = std::get<P*>(b.entries()[i].second);
                if (!pb->overrideState) return;
                using T = std::decay_t<decltype(pa->value)>;
                // Floats and colours use the rounded weight, flags and textures the raw one. A
                // weight of 0.0001 gives 0.41 steps, which rounds to 0 and moves no float, yet it
                // still switches a flag.
                if constexpr (std::is_same_v<T, float>) pa->value = LerpUnclamped(pa->value, pb->value, steps);
                else if constexpr (std::is_same_v<T, Color>)
                    pa->value = Color::LerpUnclamped(pa->value, pb->value, steps);
                else if (t > 0)
                    pa->value = pb->value;
                pa->overrideState = true;
            },
            a.entries()[i].second);
    }
}

// Every parameter of s takes the value and override flag of the same parameter of from (same type).
void resetTo(PostProcessEffectSettings& s, PostProcessEffectSettings& from) {
    // Copies value by value instead of replacing the object, so the cached lists and pointers to
    // the blended settings survive from frame to frame.
    const PostParameterList &a = s.allParameters(), &b = from.allParameters();
    for (size_t i = 0; i < a.entries().size(); ++i)
        std::visit(
            [&](auto* pa) {
                using P = std::remove_pointer_t<decltype(pa)>;
                const P* pb = std::get<P*>(b.entries()[i].second);
                pa->value = pb->value;
                pa->overrideState = pb->overrideState;
            },
            a.entries()[i].second);
}

// scene() is tested before live() because an object may have no scene.
bool liveComponent(const Component& c) {
    const Object& o = c.gameObject();
    return c.enabled() && o.scene() && o.scene()->live() && !o.destroyPending() && o.activeInHierarchy();
}

}  // namespace

namespace {

// Blends the camera's live volumes into its layer's slots; false when no effect is on. Volumes are
// taken in ascending priority, equal priorities in registration order.
bool BlendVolumes(Camera& camera, PostProcessLayer& layer) {
    World* world = camera.gameObject().world();
    auto* registry = world ? world->findService<VolumeRegistry>() : nullptr;
    auto& state = layer.state();
    // Done before the early returns, so that blended() does not report last frame's effects once
    // the volumes are gone.
    for (auto& s : state.slots) s.active = false;
    if (!registry) return false;
    // The vector belongs to the layer's state, and clear() keeps its capacity for the next frame.
    std::vector<PostProcessVolume*>& volumes = state.volumes;
    volumes.clear();
    // The mask with 31 keeps the shift count in 0..31, since shifting by 32 or more is undefined.
    // A volume on layer 3 tests bit 3, so a volumeLayer of 8 lets it in and 7 does not.
    for (PostProcessVolume* v : registry->volumes)
        if (v->isGlobal && v->weight() > 0 && v->activeProfile() && liveComponent(*v) &&
            ((unsigned(layer.volumeLayer) >> (unsigned(v->gameObject().layer) & 31)) & 1u))
            volumes.push_back(v);
    if (volumes.empty()) return false;
    // Stable by priority, in place: a scene has a handful of volumes, and std::stable_sort takes a buffer.
    for (size_t i = 1; i < volumes.size(); ++i)
        for (size_t j = i; j > 0 && volumes[j]->priority < volumes[j - 1]->priority; --j)
            std::swap(volumes[j], volumes[j - 1]);

    bool any = false;
    for (const PostProcessing::Effect& e : PostProcessing::effects()) {
        bool present = false;
        for (PostProcessVolume* v : volumes) present = present || v->activeProfile()->Find(e.type);
        // An effect that no volume holds is passed over here and stays inactive.
        if (!present) continue;
        auto& slot = state.slot(e);
        // Back to the defaults, in place: the blend runs every frame and allocates nothing.
        if (!slot.defaults) slot.defaults = e.makeSettings(), slot.blended = e.makeSettings();
        resetTo(*slot.blended, *slot.defaults);
        slot.blended->enabled = BoolParameter(false);  // on only where a profile turns it on
        // Later volumes have higher priority and pull from where the earlier ones left off.
        // Starting at 0, a volume with 0.4 at weight 1 gives 0.4, and a following one with 0.8 at
        // weight 0.5 gives 0.6.
        for (PostProcessVolume* v : volumes)
            if (PostProcessEffectSettings* s = v->activeProfile()->Find(e.type))
                blendInto(*slot.blended, *s, v->weight());
        // Flags switch whole, so a high-priority volume with "enabled" false turns the effect off
        // at any weight above 0.
        slot.active = slot.blended->enabled.value;
        any = any || slot.active;
    }
    return any;
}

void Mix(uint64_t& h, uint64_t v) { h = (h ^ v) * 0x100000001b3ull; }
// Hashes the bit pattern, so the smallest change in a value counts, and 0 and -0 differ. memcpy
// reads the bits without breaking aliasing rules.
void MixFloat(uint64_t& h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(h, bits);
}

}  // namespace

// More than a query: it makes and stores the frame's blend, so it must run before PerPixel and
// ApplyIn in the same frame.
uint64_t PostProcessing::Signature(Camera& camera) {
    auto* layer = camera.gameObject().GetComponent<PostProcessLayer>();
    if (!layer || !layer->enabled()) return 0;
    uint64_t h = 0xcbf29ce484222325ull;
    auto& state = layer->state();
    // This frame's Apply uses this blend rather than making it again.
    state.blendFrame = Time::frameCount;
    state.blendAny = BlendVolumes(camera, *layer);
    // A layer with no active effect returns the bare starting value, which differs from the 0 of a
    // camera without an enabled layer.
    if (!state.blendAny) return h;
    for (auto& slot : layer->state().slots) {
        if (!slot.active || !slot.blended) continue;
        // The type name goes in first, so that two effects with equal parameter values hash
        // differently. Textures below count by address alone: repainting one in place leaves the
        // signature as it was.
        for (char c : slot.type) Mix(h, static_cast<unsigned char>(c));
        const PostParameterList& list = slot.blended->allParameters();
        for (const auto& entry : list.entries())
            std::visit(
                [&](auto* p) {
                    using T = std::decay_t<decltype(p->value)>;
                    if constexpr (std::is_same_v<T, float>) MixFloat(h, p->value);
                    else if constexpr (std::is_same_v<T, Color>)
                        MixFloat(h, p->value.r), MixFloat(h, p->value.g), MixFloat(h, p->value.b),
                            MixFloat(h, p->value.a);
                    else if constexpr (std::is_same_v<T, bool>)
                        Mix(h, p->value ? 2 : 1);
                    else
                        Mix(h, reinterpret_cast<uintptr_t>(p->value.get()));
                },
                entry.second);
    }
    return h;
}

bool PostProcessing::PerPixel(Camera& camera) {
    auto* layer = camera.gameObject().GetComponent<PostProcessLayer>();
    // Without an enabled layer there is nothing to run, so finishing part of the image is fine.
    if (!layer || !layer->enabled()) return true;
    const auto& state = layer->state();
    if (state.blendFrame != Time::frameCount) return false;  // no blend made this frame
    for (const auto& slot : state.slots) {
        if (!slot.active) continue;
        if (slot.renderer) return false;
        // Bloom spreads light to neighbouring pixels, so a change would reach outside its
        // rectangle. At intensity 0 it adds nothing and does not count.
        if (slot.type == Bloom::kType && static_cast<const Bloom&>(*slot.blended).intensity.value > 0) return false;
    }
    return true;
}

namespace {
// What the effects leave when they do nothing: the source's pixels in the image (with the wash over
// them, when given), and the image's in also.
void passThrough(Framebuffer& image, const Framebuffer* source, Framebuffer* also, RectInt rect,
                 const uint32_t* wash = nullptr) {
    if (wash) CopyWashed(image, source, rect, wash);
    else if (source && source != &image)
        image.CopyRect(*source, rect);
    // Copied from the image after the wash has gone in, so both end up with the same pixels.
    if (also && also != &image) also->CopyRect(image, rect);
}
}  // namespace

void PostProcessing::ApplyIn(Camera& camera, Framebuffer& image, RectInt rect, const Framebuffer* source,
                             Framebuffer* also) {
    auto* layer = camera.gameObject().GetComponent<PostProcessLayer>();
    auto* state = layer && layer->enabled() && !image.empty() ? &layer->state() : nullptr;
    // With a blend from another frame, or one with no effect on, the rectangle still gets the
    // source's pixels.
    if (!state || state->blendFrame != Time::frameCount || !state->blendAny)
        return passThrough(image, source, also, rect);
    // Bloom is passed as null because PerPixel has ruled it out. The frame stamp is left alone, so
    // further rectangles can be finished with the same blend.
    ApplyBuiltIns(*state, nullptr, layer->blended(ColorGrading::kType), layer->blended(Vignette::kType), image, &rect,
                  source, also);
}

void PostProcessing::WashIn(Framebuffer& image, RectInt rect, const uint32_t* wash) {
    CopyWashed(image, nullptr, rect, wash);
}

void PostProcessing::Apply(Camera& camera, Framebuffer& image, const Framebuffer* source, Framebuffer* also,
                           const uint32_t* wash) {
    const RectInt all{0, 0, image.width(), image.height()};
    auto* layer = camera.gameObject().GetComponent<PostProcessLayer>();
    if (!layer || !layer->enabled() || image.empty()) return passThrough(image, source, also, all, wash);
    auto& state = layer->state();
    const bool any = state.blendFrame == Time::frameCount ? state.blendAny : BlendVolumes(camera, *layer);
    // The stored blend is good for one Apply. A second call in the same frame, such as for another
    // image, blends anew, and PerPixel and ApplyIn no longer accept the old one.
    state.blendFrame = -1;
    if (!any) return passThrough(image, source, also, all, wash);

    PostProcessRenderContext ctx;
    ctx.camera = &camera;
    ctx.propertySheets = &state.sheets;
    // Custom passes ping-pong between the image and a scratch image; the result lands in the image.
    Framebuffer* current = &image;
    auto runCustom = [&](PostProcessEvent event) {
        for (const Effect& e : effects()) {
            if (e.event != event || !e.makeRenderer) continue;
            auto& slot = state.slot(e);
            if (!slot.active || !slot.renderer) continue;
            Framebuffer* dst = current == &image ? &state.scratch : &image;
            // Only the scratch image can differ in size here, since the other candidate is the
            // image itself.
            if (dst->width() != image.width() || dst->height() != image.height())
                dst->Resize(image.width(), image.height());
            ctx.source = current;
            ctx.destination = dst;
            slot.renderer->Render(ctx, *slot.blended);
            // The next pass reads what this one wrote, so source and destination are different
            // buffers in each pass.
            current = dst;
        }
    };
    bool custom = false;
    for (const Effect& e : effects())
        if (e.makeRenderer && state.slot(e).active && state.slot(e).renderer) custom = true;
    if (custom) {
        // Custom passes work on whole images of their own.
        passThrough(image, source, nullptr, all);
        // The built-ins work in place on whichever buffer holds the result so far, so the passes
        // after them carry on the alternation.
        runCustom(PostProcessEvent::BeforeStack);
        ApplyBuiltIns(state, layer->blended(Bloom::kType), layer->blended(ColorGrading::kType),
                      layer->blended(Vignette::kType), *current);
        runCustom(PostProcessEvent::AfterStack);
        // An odd number of custom passes ends in the scratch image: one pass leaves the result
        // there, two bring it back.
        if (current != &image) std::swap(*current, image);
        // The wash waits until now because the custom passes would otherwise process its colour as
        // part of the picture.
        passThrough(image, nullptr, also, all, wash);
        return;
    }
    // With no custom pass, reading the source, the effects, the wash and the extra copy are all
    // handed to one call, with no copy of the source beforehand.
    ApplyBuiltIns(state, layer->blended(Bloom::kType), layer->blended(ColorGrading::kType),
                  layer->blended(Vignette::kType), image, nullptr, source, also, wash);
}

}  // namespace engine
