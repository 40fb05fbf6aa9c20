/*
 * Turns canvas rects into target pixels and draws images, textures, vertical gradients and text
 * there. Each Draw works out its colour, rounds its rect with PixelRect and builds a Blit, which
 * either prepares a clipped draw context or, when the context is measuring, only grows the
 * measured rect and reports itself empty. Images at whole multiples and text keep prepared sprites
 * in the component, so Draw is const yet updates those caches. Text goes through ParseRichText and
 * Layout before it is painted into its cached image. Fades are not stepped by anything: tint()
 * computes the present value from the clock each time it is read.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/animatable.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"
#include "engine/render/sprite.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Image)
ENGINE_REGISTER_COMPONENT(RawImage)
ENGINE_REGISTER_COMPONENT(QuadRenderer)
ENGINE_REGISTER_COMPONENT(Text)

void Graphic::animatable(Animatable& a) { a.numbers("color", "rgba", &Graphic::color, &Graphic::set_color); }
ENGINE_REGISTER_ANIMATABLE(Graphic)
void Image::animatable(Animatable& a) { a.sprite("sprite", &Image::set_sprite); }
ENGINE_REGISTER_ANIMATABLE(Image)

RectInt UIDrawContext::PixelRect(const Rect& r) const {
    // Edges are rounded rather than sizes, so two rects that share a canvas edge share a pixel
    // edge, with no gap or overlap. Canvas y runs up and target y runs down, hence the flip. At
    // scale 2 on a target 100 high, a rect from y 10 to 20 becomes rows 20 to 40 from the bottom,
    // returned as y 60, height 20.
    const float s = float(scale);
    int x0 = int(std::floor(r.xMin() * s + 0.5f)), x1 = int(std::floor(r.xMax() * s + 0.5f));
    int y0 = int(std::floor(r.yMin() * s + 0.5f)), y1 = int(std::floor(r.yMax() * s + 0.5f));
    int H = target ? target->height() : 0;
    return {x0, H - y1, x1 - x0, y1 - y0};
}

namespace {

// Rects that miss or merely touch give zero width and zero height together, so a caller need test
// only one of the two.
RectInt intersect(RectInt a, RectInt b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// An empty first rect counts as nothing, which lets a measurement start from a zero rect and grow.
// The second is not checked, so callers must pass a rect with some size.
RectInt unite(RectInt a, RectInt b) {
    if (a.width <= 0 || a.height <= 0) return b;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A draw context for the blitters; a clip that cuts the drawn rect becomes a mask over the part left.
struct Blit {
    DrawContext dc;
    MaskCoverage cover;
    // When set, the caller must return without drawing: the part was only measured, in which case
    // dc was not filled in, or the clip left nothing of it.
    bool empty = false;
    Blit(UIDrawContext& ctx, RectInt drawn) {
        if (ctx.measure) {
            // Measured, not drawn: the part inside the clip and the target.
            if (ctx.clipped) drawn = intersect(drawn, ctx.PixelRect(ctx.clip));
            if (ctx.target) drawn = intersect(drawn, {0, 0, ctx.target->width(), ctx.target->height()});
            if (drawn.width > 0 && drawn.height > 0) *ctx.measure = unite(*ctx.measure, drawn);
            empty = true;
            return;
        }
        dc.target = ctx.target;
        if (const RectInt* c = ctx.pixelClip) {
            dc.clipX0 = c->x, dc.clipY0 = c->y, dc.clipX1 = c->x + c->width, dc.clipY1 = c->y + c->height;
        }
        if (!ctx.clipped) return;
        RectInt keep = intersect(drawn, ctx.PixelRect(ctx.clip));
        if (keep.width <= 0) {
            empty = true;
            return;
        }
        // A clip that cuts nothing needs no mask. Wash depends on this, as it refuses any context
        // that has one.
        if (keep == drawn) return;
        cover.area = keep;
        // One entry per pixel of the part left, all set: a 100 by 20 rect cut to 60 by 20 takes
        // 1200 entries.
        cover.inside.assign(size_t(keep.width) * size_t(keep.height), 1);
        dc.interaction = SpriteMaskInteraction::VisibleInsideMask;
        // The context points at this Blit's own member, so the Blit must stay alive, uncopied,
        // until the drawing with dc is done.
        dc.mask = &cover;
    }
    // Solid fills are narrowed to the clip here. Sprites pass their full rect instead, because
    // narrowing it would squeeze their texels into the smaller area; for them the mask does the
    // trimming.
    RectInt clipRect(UIDrawContext& ctx, RectInt r) const {
        return ctx.clipped ? intersect(r, ctx.PixelRect(ctx.clip)) : r;
    }
};

// The sprite's texels spread over a target pixel rect.
Affine2 mapOnto(const Sprite& s, RectInt px) {
    // Scale and offset only: a 16 by 16 sprite over 48 by 32 pixels gets a = 3 and d = 2. The
    // lower bound of 1 keeps a sprite without size from dividing by zero.
    Affine2 m;
    m.a = float(px.width) / float(std::max(1, s.width()));
    m.d = float(px.height) / float(std::max(1, s.height()));
    m.tx = float(px.x);
    m.ty = float(px.y);
    return m;
}

}  // namespace

// Returns either the sprite itself or the cached copy, so the reference holds only while s lives
// and until a call with another sprite or scale replaces the copy. At k = 2 a 1024 by 1024 sprite
// is exactly at the limit and is still copied; at k = 3 it is not. The 64-bit product keeps the
// size test from overflowing.
const Sprite& PrescaledSprite::At(const std::shared_ptr<Sprite>& s, int k) {
    // Big images are scaled as they are blitted rather than copied (at most 4 M pixels a copy).
    if (k <= 1 || int64_t(s->width()) * s->height() * k * k > (int64_t(4) << 20)) return *s;
    // The copy is keyed on the sprite's pointer and the scale. Since source shares ownership, the
    // old sprite stays alive and a new one cannot turn up at the same address and match by
    // accident.
    if (source != s || scale != k || !sprite) {
        const int w = s->width(), h = s->height();
        auto tex = std::make_shared<Texture>(w * k, h * k);
        for (int v = 0; v < h; ++v) {
            // Each texel becomes a k by k block: at k = 3, texel 1 of row 0 fills columns 3 to 5
            // of rows 0 to 2.
            const uint32_t* src = s->row(v);
            for (int dy = 0; dy < k; ++dy) {
                uint32_t* dst = tex->row(v * k + dy);
                for (int u = 0; u < w; ++u)
                    for (int dx = 0; dx < k; ++dx) dst[u * k + dx] = src[u];
            }
        }
        source = s;
        scale = k;
        sprite = Sprite::Create(tex, {0, 0, w * k, h * k}, s->normalizedPivot(), s->pixelsPerUnit());
    }
    return *sprite;
}

// ---- graphics --------------------------------------------------------------------------------

void Graphic::graphicFields(Fields& f) {
    f("color", m_color);
    f("raycastTarget", m_raycastTarget);
    f("material", m_material);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale) {
    // Must come before the other fields change, since tint() reads them. Starting from the tint of
    // this moment lets a new fade interrupt a running one without a jump.
    m_tintFrom = tint();
    m_tintTo = target;
    m_fadeRealtime = ignoreTimeScale;
    m_fadeStart = ignoreTimeScale ? Time::unscaledTime : Time::time;
    // A negative duration counts as zero, and with zero tint() returns the target at once.
    m_fadeDuration = std::max(0.0f, duration);
    if (m_fadeDuration == 0) m_tintFrom = target;
}

// Linear from start to target, and held at the target once the time is up. A fade of alpha from 1
// to 0 that began at 10 s and lasts 0.5 s has t = 0.4 at 10.2 s, so alpha 0.6.
Color Graphic::tint() const {
    if (m_fadeDuration <= 0) return m_tintTo;
    float now = m_fadeRealtime ? Time::unscaledTime : Time::time;
    float t = std::clamp((now - m_fadeStart) / m_fadeDuration, 0.0f, 1.0f);
    const Color& a = m_tintFrom;
    const Color& b = m_tintTo;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The colour for graphics whose pixels do not yet hold their own colour. The group's alpha scales
// alpha alone. Text does not use this, as its colour is already painted into its cached image.
Color Graphic::drawColor(float groupAlpha) const {
    Color c = m_color * tint();
    if (m_material) c = c * m_material->color();
    c.a *= groupAlpha;
    return c;
}

// ---- images ----------------------------------------------------------------------------------

void Image::fields(Fields& f) {
    graphicFields(f);
    f("sprite", m_sprite);
    f("preserveAspect", m_preserveAspect);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!m_sprite || !rt) return;
    // The anchors are brought together first, because the size delta is added to the span between
    // them; only with no span is it the whole size. One sprite pixel becomes one canvas unit.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({float(m_sprite->width()), float(m_sprite->height())});
}

void Image::Draw(UIDrawContext& ctx) const {
    Color col = drawColor(ctx.alpha);
    if (col.a <= 0) return;
    Rect r = ctx.rect;
    if (m_sprite && m_preserveAspect && m_sprite->width() > 0 && m_sprite->height() > 0) {
        // The smaller ratio fits the sprite inside the rect, and the spare space is split evenly.
        // A 32 by 16 sprite in a 100 by 100 rect takes k = 3.125, giving 100 by 50 with 25 units
        // free above and below.
        float k = std::min(r.width / float(m_sprite->width()), r.height / float(m_sprite->height()));
        float w = float(m_sprite->width()) * k, h = float(m_sprite->height()) * k;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    RectInt px = ctx.PixelRect(r);
    if (px.width <= 0 || px.height <= 0) return;
    Blit b(ctx, px);
    if (b.empty) return;
    if (!m_sprite) {
        FillRect(b.dc, b.clipRect(ctx, px), col);
        return;
    }
    SpriteDrawOptions o;
    o.tint = col;
    // At a whole multiple of its size (native size on a scaled canvas) the sprite is blitted from a
    // copy at that size, which copies opaque runs instead of stepping through texels.
    const int k = px.width / std::max(1, m_sprite->width());
    // Both axes must be the same exact multiple, from 2 to 8. A 16 by 16 sprite over 48 by 48
    // pixels qualifies with k = 3; over 48 by 40 it is stretched from the original texels.
    const bool whole = k > 1 && k <= 8 && px.width == m_sprite->width() * k && px.height == m_sprite->height() * k;
    const Sprite& s = whole ? m_scaled.At(m_sprite, k) : *m_sprite;
    // The mapping is taken from the sprite actually chosen, so a prescaled copy comes out at scale
    // 1 while the original, which At may also return, is still enlarged to fill px.
    DrawSprite(b.dc, s, mapOnto(s, px), o);
}

void RawImage::fields(Fields& f) {
    graphicFields(f);
    f("uvRect", m_uv);
}

// Either setter replaces what the other set: a plain texture releases the render target held
// before.
void RawImage::set_texture(std::shared_ptr<const Texture> t) {
    m_texture = std::move(t);
    m_targetSource.reset();
}

void RawImage::set_renderTarget(std::shared_ptr<RenderTarget> t) {
    m_targetSource = t;
    // The pointer aims at the target's image but shares ownership of the whole target, so the
    // image cannot outlive its owner. A null target clears the texture too.
    m_texture = t ? std::shared_ptr<const Texture>(t, &t->image()) : nullptr;
}

void RawImage::Draw(UIDrawContext& ctx) const {
    Color col = drawColor(ctx.alpha);
    RectInt px = ctx.PixelRect(ctx.rect);
    if (col.a <= 0 || px.width <= 0 || px.height <= 0) return;
    Blit b(ctx, px);
    if (b.empty) return;
    if (!m_texture || m_texture->empty()) {
        FillRect(b.dc, b.clipRect(ctx, px), col);
        return;
    }
    // The uv rect in texels, top-left origin; a fresh sprite each time, since a render target's
    // pixels change between frames.
    const int W = m_texture->width(), H = m_texture->height();
    // The uv rect has its origin at the bottom while texel rows count from the top, so v is turned
    // over. On a 64 by 64 texture, uv y 0.5 with height 0.5 gives rows 0 to 32, the top half.
    int x0 = int(std::floor(m_uv.x * float(W))), x1 = int(std::floor((m_uv.x + m_uv.width) * float(W)));
    int y0 = int(std::floor((1 - m_uv.y - m_uv.height) * float(H))), y1 = int(std::floor((1 - m_uv.y) * float(H)));
    // A uv rect reaching outside 0..1 is cut, not repeated, and the texels left are stretched over
    // the full pixel rect. If none are left, nothing is drawn.
    x0 = std::clamp(x0, 0, W);
    x1 = std::clamp(x1, 0, W);
    y0 = std::clamp(y0, 0, H);
    y1 = std::clamp(y1, 0, H);
    if (x1 <= x0 || y1 <= y0) return;
    auto s = Sprite::Create(m_texture, {x0, y0, x1 - x0, y1 - y0}, {0, 1});
    SpriteDrawOptions o;
    o.tint = col;
    DrawSprite(b.dc, *s, mapOnto(*s, px), o);
}

// ---- quads -----------------------------------------------------------------------------------

void QuadRenderer::fields(Fields& f) { graphicFields(f); }

// The first call swaps the material for a private copy, or a new one if there was none, so
// properties set through the result do not reach other graphics that share the old material. Later
// calls return the same copy unless the material has been cleared.
Material& QuadRenderer::ownMaterial() {
    if (!m_ownsMaterial || !material()) {
        set_material(material() ? std::make_shared<Material>(*material()) : std::make_shared<Material>());
        m_ownsMaterial = true;
    }
    return *material();
}

// Gathers what Draw and Wash both need, and returns false when there is nothing to draw, in which
// case out may be only partly filled. Without a material or the property in question, the end
// colours are white and the amount is 1.
bool QuadRenderer::rows(const UIDrawContext& ctx, Rows& out) const {
    out.base = drawColor(ctx.alpha);
    const Material* m = material().get();
    out.amount = m ? m->GetFloat("_Amount", 1.0f) : 1.0f;
    out.top = m && m->HasProperty("_ColorTop") ? m->GetColor("_ColorTop") : Color::white();
    out.bottom = m && m->HasProperty("_ColorBottom") ? m->GetColor("_ColorBottom") : Color::white();
    // Clear at both ends is clear on every row between (each row's alpha packs to 0): nothing to
    // draw, and nothing to measure.
    if (out.top.a <= 0 && out.bottom.a <= 0 && out.base.a >= 0) return false;
    out.px = ctx.PixelRect(ctx.rect);
    return out.px.width > 0 && out.px.height > 0 && out.amount > 0;
}

Color QuadRenderer::Rows::at(int y) const {
    // The divisor is height minus one so that the last row reaches the bottom colour exactly: of 5
    // rows, the third has t = 0.5. A single row takes the top colour and avoids a division by
    // zero.
    float t = px.height > 1 ? float(y - px.y) / float(px.height - 1) : 0.0f;
    Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
            top.a + (bottom.a - top.a) * t};
    c = c * base;
    c.a *= std::clamp(amount, 0.0f, 1.0f);
    return c;
}

void QuadRenderer::Draw(UIDrawContext& ctx) const {
    Rows r;
    if (!rows(ctx, r)) return;
    Blit b(ctx, r.px);
    if (b.empty) return;
    RectInt keep = b.clipRect(ctx, r.px);
    // Rows are coloured by their place in the full rect, not in the clipped part, so a clip hides
    // some of the gradient without compressing it.
    for (int y = keep.y; y < keep.y + keep.height; ++y) FillRect(b.dc, {keep.x, y, keep.width, 1}, r.at(y));
}

// Gives the gradient as one packed colour per target row when it covers the whole target, without
// touching the target's pixels. The array must hold as many entries as the target has rows. On
// false nothing has been written to it.
bool QuadRenderer::Wash(UIDrawContext& ctx, uint32_t* out) const {
    Rows r;
    // Measuring is ruled out before the Blit is built, because building one would grow the
    // measured rect.
    if (!ctx.target || ctx.measure || ctx.pixelClip || !rows(ctx, r)) return false;
    Blit b(ctx, r.px);
    const int W = ctx.target->width(), H = ctx.target->height();
    const RectInt keep = b.clipRect(ctx, r.px);
    // Every pixel of the target, blended "over" as a fill with no mask blends it.
    if (b.empty || b.dc.interaction != SpriteMaskInteraction::None || keep.x > 0 || keep.y > 0 ||
        keep.x + keep.width < W || keep.y + keep.height < H)
        return false;
    for (int y = 0; y < H; ++y) out[y] = PackColor(Color32(r.at(y)));
    return true;
}

// ---- fonts -----------------------------------------------------------------------------------

int FontAsset::ValidPixelHeight(int requested) {
    // Rounds to the nearest multiple of 16, halves up, and never below 16: 39 gives 32, 40 gives
    // 48 and 5 gives 16.
    int k = int(std::lround(double(requested) / 16.0));
    return std::max(1, k) * 16;
}

std::shared_ptr<FontAsset> FontAsset::Default() {
    // One instance lasts for the rest of the program. Text::fontOrDefault returns a bare reference
    // to it, and Text::Draw compares font addresses to decide whether its image is still valid, so
    // a new object per call would break both.
    static const auto font = std::make_shared<FontAsset>();
    return font;
}

std::shared_ptr<FontAsset> LoadFontAsset(const std::string& path) {
    try {
        auto bytes = files::ReadAll(Assets::Resolve(path));
        auto j = nlohmann::json::parse(bytes.begin(), bytes.end());
        auto f = std::make_shared<FontAsset>();
        // A missing key gives the default, but a value of the wrong type, such as a string here,
        // throws and fails the whole load with a logged error and a null result.
        int h = j.value("pixelHeight", 16);
        f->pixelHeight = FontAsset::ValidPixelHeight(h);
        if (f->pixelHeight != h)
            Log::Warning("font " + path + " : pixel height " + std::to_string(h) + " is not a multiple of 16; using " +
                         std::to_string(f->pixelHeight));
        f->outline = j.value("outline", false);
        // An entry that is not an array of exactly four is ignored and the default outline colour
        // stays.
        if (auto it = j.find("outlineColor"); it != j.end() && it->is_array() && it->size() == 4)
            f->outlineColor = Color{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                                    (*it)[3].get<float>()};
        return f;
    } catch (const std::exception& e) {
        Log::Error("LoadFontAsset : " + path + " : " + e.what());
        return nullptr;
    }
}

namespace {
// The loader is registered while this static is initialised, so no explicit call is needed; the
// comma expression merely supplies the bool.
const bool s_fontLoader = (Assets::RegisterLoader<FontAsset>(LoadFontAsset), true);
}

// ---- rich text -------------------------------------------------------------------------------

bool ColorFromName(std::string_view name, Color& out) {
    struct Named {
        std::string_view name;
        uint32_t rgb;
    };
    static const Named table[] = {
        {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
        {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
    };
    // The match is exact and the table is lower case, so callers must lower the name first. An
    // unknown name leaves out as it was.
    for (const Named& n : table)
        if (n.name == name) {
            out = Color32(uint8_t(n.rgb >> 16), uint8_t(n.rgb >> 8), uint8_t(n.rgb), 255);
            return true;
        }
    return false;
}

namespace {

int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

// Takes a colour name in any case, or # with 6 or 8 hex digits, either one optionally in matching
// quotes. On failure out is unchanged. The length test below keeps a lone quote from being taken
// as both the opening and the closing one.
bool parseColorValue(std::u32string_view v, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        // Alpha starts at 255 for the six-digit form.
        uint8_t b[4] = {0, 0, 0, 255};
        // Each step reads the two digits after i. For #ff8000, i = 0, 2 and 4 give 255, 128 and 0,
        // and the loop ends at 6; the eight-digit form takes one more step and sets alpha.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            int hi = hexValue(v[i + 1]), lo = i + 2 < v.size() ? hexValue(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            b[i / 2] = uint8_t(hi * 16 + lo);
        }
        out = Color32(b[0], b[1], b[2], b[3]);
        return true;
    }
    std::string name;
    for (char32_t c : v) {
        // Rejected before the narrowing to char, which could otherwise turn some other character
        // into a letter of a valid name.
        if (c > 127) return false;
        name.push_back(char(c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    return ColorFromName(name, out);
}

}  // namespace

// Gives every visible character its colour, with a stack so that tags can nest: in
// "<color=red>A</color>B", A is red and B has the base colour. A tag's colour replaces the base,
// alpha included, and an unclosed tag lasts to the end of the text.
std::vector<TextChar> ParseRichText(std::u32string_view s, Color base, bool rich) {
    std::vector<TextChar> out;
    out.reserve(s.size());
    std::vector<Color> stack;
    static constexpr std::u32string_view kOpen = U"<color=", kClose = U"</color>";
    for (size_t i = 0; i < s.size(); ++i) {
        if (rich && s[i] == '<') {
            if (s.compare(i, kOpen.size(), kOpen) == 0) {
                // With no closing bracket or an unreadable colour, the code falls through and the
                // bracket is kept as ordinary text, so a malformed tag shows as typed. The same
                // goes for a closing tag with nothing open.
                size_t end = s.find('>', i);
                Color c;
                if (end != std::u32string_view::npos &&
                    parseColorValue(s.substr(i + kOpen.size(), end - i - kOpen.size()), c)) {
                    stack.push_back(c);
                    i = end;
                    continue;
                }
            } else if (!stack.empty() && s.compare(i, kClose.size(), kClose) == 0) {
                stack.pop_back();
                // One less than the tag's length, because the loop itself moves on by one.
                i += kClose.size() - 1;
                continue;
            }
        }
        out.push_back({s[i], stack.empty() ? base : stack.back()});
    }
    return out;
}

// ---- text ------------------------------------------------------------------------------------

void Text::fields(Fields& f) {
    graphicFields(f);
    f("text", m_text);
    f("font", m_font);
    f("alignment", m_alignment);
    f("horizontalOverflow", m_wrap);
    f("characterSpacing", m_characterSpacing);
    f("lineSpacing", m_lineSpacing);
    f("supportRichText", m_richText);
}

const FontAsset& Text::fontOrDefault() const { return m_font ? *m_font : *FontAsset::Default(); }

int Text::lineHeight() const { return 16 * fontOrDefault().glyphScale(); }

// Splits the text at newlines and, in wrap mode with a width of zero or more, at words. There is
// at least one line even for empty text, which lets callers use the first line and the count minus
// one without a check.
std::vector<Text::Line> Text::Layout(float maxWidth) const {
    const Unifont& font = Unifont::Get();
    const int gs = fontOrDefault().glyphScale();
    auto chars = ParseRichText(DecodeUtf8(m_text), color(), m_richText);
    auto cw = [&](char32_t c) { return font.glyph(c).width * gs; };
    const bool wrap = m_wrap == HorizontalWrapMode::Wrap && maxWidth >= 0;
    std::vector<Line> lines(1);
    auto widthOf = [&](const std::vector<TextChar>& v) {
        int w = 0;
        for (auto& c : v) w += cw(c.code);
        // Spacing goes between characters, so n characters have n - 1 gaps.
        return w + (v.size() > 1 ? m_characterSpacing * int(v.size() - 1) : 0);
    };
    for (const TextChar& tc : chars) {
        if (tc.code == '\r') continue;
        if (tc.code == '\n') {
            lines.back().width = widthOf(lines.back().chars);
            lines.emplace_back();
            continue;
        }
        Line& cur = lines.back();
        int add = cw(tc.code) + (cur.chars.empty() ? 0 : m_characterSpacing);
        // A space does not start a break, so spaces may run past the edge until the next word
        // does. The first character of a line is accepted whatever its width, which keeps a very
        // narrow rect from producing empty lines. With 8-unit characters and a width of 40, "ab
        // cdef" overflows at e: "ab" stays and "cd" moves down to be joined by e.
        if (wrap && !cur.chars.empty() && float(cur.width + add) > maxWidth && tc.code != ' ') {
            // Break at the last space of the line, or before this character when the word fills it.
            auto sp = std::find_if(cur.chars.rbegin(), cur.chars.rend(), [](auto& c) { return c.code == ' '; });
            Line next;
            if (sp != cur.chars.rend()) {
                auto at = sp.base() - 1;  // the space
                next.chars.assign(at + 1, cur.chars.end());
                cur.chars.erase(at, cur.chars.end());
            }
            while (!cur.chars.empty() && cur.chars.back().code == ' ') cur.chars.pop_back();
            cur.width = widthOf(cur.chars);
            next.width = widthOf(next.chars);
            lines.push_back(std::move(next));
            // Fetched again because push_back may have moved the lines, which leaves cur dangling.
            Line& n = lines.back();
            n.width += cw(tc.code) + (n.chars.empty() ? 0 : m_characterSpacing);
            n.chars.push_back(tc);
            continue;
        }
        if (wrap && cur.chars.empty() && tc.code == ' ' && lines.size() > 1) continue;  // no space opens a wrapped line
        cur.width += add;
        cur.chars.push_back(tc);
    }
    lines.back().width = widthOf(lines.back().chars);
    return lines;
}

// A negative width turns wrapping off, so this is the longest line as split by newlines alone.
float Text::preferredWidth() const {
    int w = 0;
    for (auto& l : Layout(-1)) w = std::max(w, l.width);
    return float(w);
}

// In wrap mode the result depends on the rect's present width, so the width must be settled first.
// The last line counts at full height: 3 lines of height 16 with spacing 1.5 have a step of 24,
// giving 2 * 24 + 16 = 64.
float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float width = rt ? rt->canvasRect().width : -1;
    size_t n = Layout(width).size();
    int step = std::max(1, int(std::lround(float(lineHeight()) * m_lineSpacing)));
    return float(step * int(n - 1) + lineHeight());
}

// The caret's canvas x before the given character, on the first line only. The index counts
// characters after layout, so colour tags do not count, and an index past the end stops at the end
// of the line.
float Text::CaretX(int index) const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->canvasRect() : Rect{};
    auto lines = Layout(m_wrap == HorizontalWrapMode::Wrap ? r.width : -1);
    const Line& l = lines.front();
    const Unifont& font = Unifont::Get();
    int ax = int(m_alignment) % 3;
    float x = r.x + (ax == 0 ? 0.0f : ax == 1 ? std::floor((r.width - float(l.width)) / 2) : r.width - float(l.width));
    for (int i = 0; i < index && i < int(l.chars.size()); ++i)
        x += float(font.glyph(l.chars[size_t(i)].code).width * fontOrDefault().glyphScale() + m_characterSpacing);
    return x;
}

// Works in two stages: the text is painted into a cached image when something it depends on has
// changed, then that image is blitted with the present tint.
void Text::Draw(UIDrawContext& ctx) const {
    if (m_text.empty()) return;
    const FontAsset& fa = fontOrDefault();
    Color col = color();
    const int width = m_wrap == HorizontalWrapMode::Wrap ? int(std::floor(ctx.rect.width)) : -1;
    Cache& c = m_cache;
    // Each input that shapes the image must be compared here, or a change to it would leave the
    // old picture on screen. Tint, group alpha and material are left out on purpose: they are
    // applied at the blit, so a fade does not repaint the text.
    if (!c.sprite || c.text != m_text || !(c.color == col) || c.width != width || c.spacing != m_characterSpacing ||
        c.align != int(m_alignment) || c.lineSpacing != m_lineSpacing || c.rich != m_richText || c.font != &fa) {
        c = Cache{m_text,
                  col,
                  width,
                  m_characterSpacing,
                  int(m_alignment),
                  m_lineSpacing,
                  m_richText,
                  m_wrap == HorizontalWrapMode::Wrap,
                  &fa,
                  nullptr};
        auto lines = Layout(float(width));
        const Unifont& font = Unifont::Get();
        const int gs = fa.glyphScale(), lh = lineHeight();
        const int step = std::max(1, int(std::lround(float(lh) * m_lineSpacing)));
        // Room for an outline one glyph dot wide on every side.
        const int pad = fa.outline ? gs : 0;
        // A text's image is at most kMaxTextImage units each way: a runaway string (data or typed)
        // is cut there instead of taking the memory.
        constexpr int kMaxTextImage = 4096;
        int blockW = 0;
        for (auto& l : lines) blockW = std::max(blockW, l.width);
        blockW = std::min(blockW, kMaxTextImage);
        const int blockH = std::min(step * int(lines.size() - 1) + lh, kMaxTextImage);
        auto tex = std::make_shared<Texture>(blockW + 2 * pad, blockH + 2 * pad);
        const int ax = int(m_alignment) % 3;
        const Color32 outline(fa.outlineColor);
        // The outline of the whole text is painted before any ink, so that one character's outline
        // cannot cover its neighbour. Without an outline only the second pass runs.
        for (int pass = fa.outline ? 0 : 1; pass < 2; ++pass) {
            for (size_t li = 0; li < lines.size(); ++li) {
                const Line& l = lines[li];
                int x = pad + (ax == 0 ? 0 : ax == 1 ? (blockW - l.width) / 2 : blockW - l.width);
                int y = pad + int(li) * step;
                // Lines go downwards, so once one starts below a cut image, the rest do too.
                if (y >= tex->height()) break;
                for (const TextChar& tc : l.chars) {
                    if (x >= tex->width()) break;
                    const Unifont::Glyph& g = font.glyph(tc.code);
                    // The outline's alpha is scaled by the character's own, so a faded character
                    // does not keep a solid outline.
                    Color32 ink = pass == 0 ? Color32(Color{outline.r / 255.0f, outline.g / 255.0f, outline.b / 255.0f,
                                                            outline.a / 255.0f * tc.color.a})
                                            : Color32(tc.color);
                    for (int gy = 0; gy < 16; ++gy)
                        for (int gx = 0; gx < g.width; ++gx) {
                            // The highest bit of a row is the leftmost dot, so a glyph 8 wide uses
                            // bits 15 down to 8.
                            if (!(g.rows[gy] & (0x8000 >> gx))) continue;
                            // The outline pass stamps each lit dot over its 3 by 3 neighbourhood,
                            // and each dot is gs pixels square. At gs = 2, dot 3 inks columns 6
                            // and 7 from x, and its outline covers 4 to 9.
                            for (int oy = pass == 0 ? -1 : 0; oy <= (pass == 0 ? 1 : 0); ++oy)
                                for (int ox = pass == 0 ? -1 : 0; ox <= (pass == 0 ? 1 : 0); ++ox)
                                    for (int py = 0; py < gs; ++py)
                                        for (int px = 0; px < gs; ++px)
                                            tex->SetPixel(x + (gx + ox) * gs + px, y + (gy + oy) * gs + py, ink);
                        }
                    x += g.width * gs + m_characterSpacing;
                }
            }
        }
        c.sprite = Sprite::Create(tex, {0, 0, tex->width(), tex->height()}, {0, 1});
    }
    Color tintNow = tint();
    // The text's own colour is left out because the image already contains it; including it would
    // apply it twice.
    Color groupTint{tintNow.r, tintNow.g, tintNow.b, tintNow.a * ctx.alpha};
    if (material()) groupTint = groupTint * material()->color();
    if (groupTint.a <= 0) return;
    // The block placed in the rect by the alignment, on whole canvas units.
    const Sprite& s = *c.sprite;
    const int pad = fa.outline ? fa.glyphScale() : 0;
    // The padding is taken off so that alignment goes by the text itself and an outline does not
    // shift it.
    const float bw = float(s.width() - 2 * pad), bh = float(s.height() - 2 * pad);
    // The alignment counts across, then down: the remainder picks left, centre or right and the
    // quotient top, middle or bottom. Value 5 gives 2 and 1, right and middle.
    const int ax = int(m_alignment) % 3, ay = int(m_alignment) / 3;
    const Rect& r = ctx.rect;
    float left = std::floor(ax == 0 ? r.x : ax == 1 ? r.x + (r.width - bw) / 2 : r.xMax() - bw);
    // This is the block's upper edge with y running up, which is why bottom alignment adds the
    // block's height.
    float top = std::floor(ay == 0 ? r.yMax() : ay == 1 ? r.yMax() - (r.height - bh) / 2 : r.y + bh);
    RectInt px = ctx.PixelRect({left - float(pad), top - bh - float(pad), float(s.width()), float(s.height())});
    Blit b(ctx, px);
    if (b.empty) return;
    SpriteDrawOptions o;
    o.tint = groupTint;
    // One image texel is one canvas unit, so a copy at the canvas scale matches the pixel rect one
    // to one. When At declines to copy, the mapping enlarges the original instead.
    const Sprite& scaled = m_scaled.At(c.sprite, ctx.scale);
    DrawSprite(b.dc, scaled, mapOnto(scaled, px), o);
}

}  // namespace engine::ui
