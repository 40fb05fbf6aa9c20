#pragma once
#include "engine/render/framebuffer.h"
namespace engine {
class Camera;
struct PostProcessing {
    static void Apply(Camera& camera, Framebuffer& image);
};
}
