// What the game-state components ask of interface elements: a label's text, a picture's sprite and a
// canvas's scale. Each is a small interface the interface element's component implements; `Of`
// finds it among an object's components (null when the object has none).
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"

struct fontAsset;
namespace engine {
class Sprite;
}

// A text label: localised strings, fonts and spacing go through here.
class uiTextTarget {
public:
    virtual ~uiTextTarget() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual const std::string& GetText() const = 0;
    // The width the current text wants, in the label's units.
    virtual float PreferredWidth() const = 0;
    virtual void SetFont(std::shared_ptr<const fontAsset> font) = 0;
    virtual void SetCharacterSpacing(float spacing) = 0;
    // Draws the font's texture without smoothing.
    virtual void SetPointFiltering() = 0;

    // LATER: UI text: the engine's UI text and simple text components answer here.
    static uiTextTarget* Of(const engine::Object& object);
};

// A UI image showing one sprite.
class uiImageTarget {
public:
    virtual ~uiImageTarget() = default;
    virtual void SetSprite(std::shared_ptr<engine::Sprite> sprite) = 0;

    // LATER: UI image: the engine's UI image answers here.
    static uiImageTarget* Of(const engine::Object& object);
};

// A canvas scaler: the whole-number factor its canvas is drawn at.
class uiCanvasScaleTarget {
public:
    virtual ~uiCanvasScaleTarget() = default;
    virtual void SetScaleFactor(float factor) = 0;

    // LATER: UI canvas: the engine's canvas scaler answers here.
    static uiCanvasScaleTarget* Of(const engine::Object& object);
};
