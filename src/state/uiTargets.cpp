/*
 * Finds what an object offers for text, images or canvas scaling and wraps it behind one small
 * interface. Each Of first looks for a component that implements the interface itself and returns
 * a non-owning pointer to it; failing that, it builds an adapter around the engine's UI component.
 * In both cases the result does not keep the component alive, so it must not be held past the
 * component's life.
 */
#include "state/uiTargets.h"

#include "engine/math/mathf.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

// The interfaces are not component types, so each component is tested with a dynamic_cast. The
// first match in component order wins when several implement the same interface.
template <class T> T* findInterface(const engine::Object& object) {
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// An interface the object's own component implements: shared without owning it.
template <class T> std::shared_ptr<T> borrowed(T* t) { return std::shared_ptr<T>(std::shared_ptr<void>(), t); }

class textAdapter final : public uiTextTarget {
public:
    explicit textAdapter(engine::ui::Text& t) : m_text(t) {}
    void SetText(const std::string& text) override { m_text.set_text(text); }
    const std::string& GetText() const override { return m_text.text(); }
    float PreferredWidth() const override { return m_text.preferredWidth(); }
    void SetFont(std::shared_ptr<fontAsset> font) override { m_text.set_font(std::move(font)); }
    // The UI text spaces in whole canvas units, like its glyphs.
    void SetCharacterSpacing(float spacing) override { m_text.set_characterSpacing(engine::RoundToInt(spacing)); }
    // The UI text draws its pixel glyphs at whole multiples, never smoothed: nothing to change.
    void SetPointFiltering() override {}

private:
    // A plain reference: the adapter is valid just as long as the engine text it was made from.
    engine::ui::Text& m_text;
};

class imageAdapter final : public uiImageTarget {
public:
    explicit imageAdapter(engine::ui::Image& i) : m_image(i) {}
    void SetSprite(std::shared_ptr<engine::Sprite> sprite) override { m_image.set_sprite(std::move(sprite)); }

private:
    engine::ui::Image& m_image;
};

class canvasAdapter final : public uiCanvasScaleTarget {
public:
    explicit canvasAdapter(engine::ui::Canvas& c) : m_canvas(c) {}
    // A fixed factor: a reference resolution would choose its own.
    void SetScaleFactor(float factor) override {
        m_canvas.set_referenceResolution({});
        // Rounded to a whole factor and never below 1, so the canvas cannot shrink to nothing: 2.6
        // gives 3, and 0.3 rounds to 0 and is raised to 1.
        m_canvas.set_scaleFactor(std::max(1, engine::RoundToInt(factor)));
    }

private:
    engine::ui::Canvas& m_canvas;
};

}  // namespace

// The object's own implementation goes before the engine text, so a custom label can sit beside a
// Text and still receive the calls.
std::shared_ptr<uiTextTarget> uiTextTarget::Of(const engine::Object& object) {
    if (auto* t = findInterface<uiTextTarget>(object)) return borrowed(t);
    if (auto* t = object.GetComponent<engine::ui::Text>()) return std::make_shared<textAdapter>(*t);
    return nullptr;
}

std::shared_ptr<uiImageTarget> uiImageTarget::Of(const engine::Object& object) {
    if (auto* t = findInterface<uiImageTarget>(object)) return borrowed(t);
    if (auto* i = object.GetComponent<engine::ui::Image>()) return std::make_shared<imageAdapter>(*i);
    return nullptr;
}

std::shared_ptr<uiCanvasScaleTarget> uiCanvasScaleTarget::Of(const engine::Object& object) {
    if (auto* t = findInterface<uiCanvasScaleTarget>(object)) return borrowed(t);
    if (auto* c = object.GetComponent<engine::ui::Canvas>()) return std::make_shared<canvasAdapter>(*c);
    return nullptr;
}
