// What the game-state components ask of interface elements: a label's text, a picture's sprite and a
// canvas's scale. Each is a small interface; `Of` gives the one an object offers: a component of
// its own that implements it, else the engine UI's text, image or canvas behind an adapter; null
// when the object has neither. Keep the answer only while using it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "state/fontAsset.h"

namespace engine {
class Sprite;
}

// A text label: localised strings, fonts and spacing go through here. Colours come with the text
// as colour spans ("<color=#RRGGBBAA>" ... "</color>").
class uiTextTarget {
public:
    virtual ~uiTextTarget() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual const std::string& GetText() const = 0;
    // The width the current text wants, in the label's units.
    virtual float PreferredWidth() const = 0;
    virtual void SetFont(std::shared_ptr<fontAsset> font) = 0;
    virtual void SetCharacterSpacing(float spacing) = 0;
    // Draws the font's texture without smoothing.
    virtual void SetPointFiltering() = 0;

    static std::shared_ptr<uiTextTarget> Of(const engine::Object& object);
};

// A UI image showing one sprite.
class uiImageTarget {
public:
    virtual ~uiImageTarget() = default;
    virtual void SetSprite(std::shared_ptr<engine::Sprite> sprite) = 0;

    static std::shared_ptr<uiImageTarget> Of(const engine::Object& object);
};

// A canvas scaler: the whole-number factor its canvas is drawn at.
class uiCanvasScaleTarget {
public:
    virtual ~uiCanvasScaleTarget() = default;
    virtual void SetScaleFactor(float factor) = 0;

    static std::shared_ptr<uiCanvasScaleTarget> Of(const engine::Object& object);
};
