// The screen's density, for touch handling that measures finger travel in real distance.
#pragma once

#include "engine/platform/screen.h"

class Display {
public:
    // Dots per inch of the screen the game is shown on.
    static float DPI() { return engine::Screen::dpi(); }
};
