/*
 * Registers a component that adds no behaviour of its own.
 */
#include "stage/cameraOverlayScript.h"

ENGINE_REGISTER_COMPONENT(cameraOverlayScript)
