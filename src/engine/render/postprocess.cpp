#include "engine/render/postprocess.h"
namespace engine {
void PostProcessing::Apply(Camera&, Framebuffer&) {}
}
