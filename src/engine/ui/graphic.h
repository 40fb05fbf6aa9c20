// What the UI draws: images, raw images, coloured quads with a material, and text.
//
// Every graphic fills its rect transform's rect. Its colour is multiplied by the cross-fade tint a
// selectable drives (CrossFadeColor) and by the alpha of the canvas groups above it. Drawing goes
// through the software blitters of engine/render/draw.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/framebuffer.h"
#include "engine/render/material.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Sprite;
class RenderTarget;
struct MaskCoverage;
}  // namespace engine

namespace engine::ui {

// One graphic's place in the frame, filled by the canvas walk.
struct UIDrawContext {
    Framebuffer* target = nullptr;
    int scale = 1;         // target pixels per canvas unit
    Rect rect;             // the graphic's rect in canvas space
    float alpha = 1;       // canvas groups above
    bool clipped = false;  // a RectMask2D above: only clip (canvas space) is drawn
    Rect clip;
    const RectInt* pixelClip = nullptr;  // the frame is finished only there (target pixels)
    // When set, nothing is drawn: the target pixels the graphic would draw are added to it instead.
    RectInt* measure = nullptr;
    // Target pixel rect (top-left origin) of a canvas rect.
    RectInt PixelRect(const Rect& r) const;
};

// A sprite redrawn at a whole-number scale once, so the canvas scale blits it pixel for pixel.
struct PrescaledSprite {
    std::shared_ptr<Sprite> source;  // kept, so the cache cannot outlive what it copies
    int scale = 0;
    std::shared_ptr<Sprite> sprite;
    const Sprite& At(const std::shared_ptr<Sprite>& s, int k);
};

class Graphic : public UIBehaviour {
public:
    // Animations key the colour of every graphic.
    static void animatable(Animatable& a);
    Color color() const { return m_color; }
    void set_color(Color c) { m_color = c; }
    // Whether the pointer can hit this graphic.
    bool raycastTarget() const { return m_raycastTarget; }
    void set_raycastTarget(bool v) { m_raycastTarget = v; }
    // Optional; its "_Color" multiplies into the colour.
    const std::shared_ptr<Material>& material() const { return m_material; }
    void set_material(std::shared_ptr<Material> m) { m_material = std::move(m); }

    // Blends the tint to target over duration seconds (real time when ignoreTimeScale), from the
    // tint shown now; 0 sets it at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true);
    // The tint shown now.
    Color tint() const;
    // colour x material "_Color" x tint, alpha x the groups' alpha.
    Color drawColor(float groupAlpha) const;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    virtual void Draw(UIDrawContext& ctx) const = 0;

protected:
    void graphicFields(Fields& f);  // "color", "raycastTarget", "material"

private:
    Color m_color = Color::white();
    bool m_raycastTarget = true;
    std::shared_ptr<Material> m_material;
    Color m_tintFrom = Color::white(), m_tintTo = Color::white();
    float m_fadeStart = 0, m_fadeDuration = 0;
    bool m_fadeRealtime = true;
};

class Image final : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    // Animations key the sprite (and the colour, as a graphic).
    static void animatable(Animatable& a);
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void set_sprite(std::shared_ptr<Sprite> s) { m_sprite = std::move(s); }
    // Fits the sprite inside the rect keeping its shape, centred; otherwise it fills the rect.
    bool preserveAspect() const { return m_preserveAspect; }
    void set_preserveAspect(bool v) { m_preserveAspect = v; }
    // The rect takes the sprite's size in pixels (one canvas unit per sprite pixel).
    void SetNativeSize();

    void fields(Fields& f) override;  // graphic fields, "sprite", "preserveAspect"
    void Draw(UIDrawContext& ctx) const override;

private:
    std::shared_ptr<Sprite> m_sprite;
    bool m_preserveAspect = false;
    mutable PrescaledSprite m_scaled;
};

// A texture or a render target shown through a uv rect (0..1 of the texture, origin bottom-left).
class RawImage final : public Graphic {
    ENGINE_COMPONENT(RawImage)
public:
    const std::shared_ptr<const Texture>& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<const Texture> t);
    void set_renderTarget(std::shared_ptr<RenderTarget> t);
    Rect uvRect() const { return m_uv; }
    void set_uvRect(Rect r) { m_uv = r; }

    void fields(Fields& f) override;  // graphic fields, "uvRect"
    void Draw(UIDrawContext& ctx) const override;

private:
    std::shared_ptr<const Texture> m_texture;
    std::shared_ptr<RenderTarget> m_targetSource;
    Rect m_uv{0, 0, 1, 1};
};

// A quad over its rect coloured by its material: a vertical blend from "_ColorTop" to
// "_ColorBottom" (both the colour when unset) times the colour, its opacity scaled by "_Amount"
// (1 when unset) so code can fade an overlay through its material.
class QuadRenderer final : public Graphic {
    ENGINE_COMPONENT(QuadRenderer)
public:
    // This quad's own material, copied from the shared one on first use.
    Material& ownMaterial();
    void fields(Fields& f) override;  // graphic fields
    void Draw(UIDrawContext& ctx) const override;
    // When the quad would wash every pixel of ctx's target (no clip inside it), the colour Draw
    // blends over each row, packed, into rows (one a target row); false otherwise.
    bool Wash(UIDrawContext& ctx, uint32_t* rows) const;

private:
    // The rows of its pixel rect the quad fills, each with its own colour.
    struct Rows {
        RectInt px;
        Color top, bottom, base;
        float amount;
        Color at(int y) const;
    };
    // False when the quad draws nothing.
    bool rows(const UIDrawContext& ctx, Rows& out) const;
    bool m_ownsMaterial = false;
};

// A pixel font: Unifont drawn at a whole multiple of its 16-pixel glyphs, optionally outlined.
// Asset JSON ("fonts/ui.json"): {"pixelHeight": 16, "outline": false, "outlineColor": [0, 0, 0, 1]}.
struct FontAsset {
    int pixelHeight = 16;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    // Font pixels per glyph pixel.
    int glyphScale() const { return std::max(1, pixelHeight / 16); }
    // A pixel height rounded to the nearest multiple of 16 (at least 16).
    static int ValidPixelHeight(int requested);
    static std::shared_ptr<FontAsset> Default();
};
std::shared_ptr<FontAsset> LoadFontAsset(const std::string& path);

enum class HorizontalWrapMode { Wrap, Overflow };

// One character of a laid-out text and its colour.
struct TextChar {
    char32_t code;
    Color color;
};

// Splits rich text into characters with their colours. Only colour tags are read:
// "<color=#RRGGBBAA>", "<color=#RRGGBB>" and "<color=name>" (quotes around the value allowed),
// closed by "</color>"; every other tag, and a closing tag with no open span, stays as typed.
std::vector<TextChar> ParseRichText(std::u32string_view text, Color base, bool richText);
// A colour by name ("red", "white", ...); false when the name is unknown.
bool ColorFromName(std::string_view name, Color& out);

class Text final : public Graphic, public ILayoutElement {
    ENGINE_COMPONENT(Text)
public:
    const std::string& text() const { return m_text; }
    void set_text(std::string t) { m_text = std::move(t); }
    const std::shared_ptr<FontAsset>& font() const { return m_font; }
    void set_font(std::shared_ptr<FontAsset> f) { m_font = std::move(f); }
    TextAnchor alignment() const { return m_alignment; }
    void set_alignment(TextAnchor a) { m_alignment = a; }
    HorizontalWrapMode horizontalOverflow() const { return m_wrap; }
    void set_horizontalOverflow(HorizontalWrapMode m) { m_wrap = m; }
    // Extra canvas units after every character but the last of a line.
    int characterSpacing() const { return m_characterSpacing; }
    void set_characterSpacing(int s) { m_characterSpacing = s; }
    float lineSpacing() const { return m_lineSpacing; }
    void set_lineSpacing(float s) { m_lineSpacing = s; }
    // Off, tags show as typed (text a player typed is always shown so).
    bool supportRichText() const { return m_richText; }
    void set_supportRichText(bool v) { m_richText = v; }

    // The width of the widest line without wrapping, tags left out, in canvas units.
    float preferredWidth() const override;
    // The height of the text wrapped to the rect's current width.
    float preferredHeight() const override;

    struct Line {
        std::vector<TextChar> chars;
        int width = 0;
    };
    // The lines as drawn, wrapped to maxWidth when wrapping is on (maxWidth < 0: no limit).
    std::vector<Line> Layout(float maxWidth) const;
    // Canvas units of one glyph cell's height, one line step.
    int lineHeight() const;
    // Canvas-space x of the caret before character index (in characters of the shown text), on
    // the first line; used by the input field.
    float CaretX(int index) const;

    void fields(Fields& f) override;  // graphic fields, "text", "font", "alignment", "horizontalOverflow",
                                      // "characterSpacing", "lineSpacing", "supportRichText"
    void Draw(UIDrawContext& ctx) const override;

private:
    const FontAsset& fontOrDefault() const;
    std::string m_text;
    std::shared_ptr<FontAsset> m_font;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_wrap = HorizontalWrapMode::Wrap;
    int m_characterSpacing = 0;
    float m_lineSpacing = 1;
    bool m_richText = true;
    // The text drawn into an image once; rebuilt when anything it shows changes.
    struct Cache {
        std::string text;
        Color color;
        int width = -1, spacing = 0, align = 0;
        float lineSpacing = 1;
        bool rich = true, wrap = true;
        const FontAsset* font = nullptr;
        std::shared_ptr<Sprite> sprite;
    };
    mutable Cache m_cache;
    mutable PrescaledSprite m_scaled;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::HorizontalWrapMode, Wrap, Overflow)
