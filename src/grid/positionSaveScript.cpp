/*
 * Registers the component that stores the list of item positions.
 */
#include "grid/positionSaveScript.h"

#include "engine/core/registry.h"

ENGINE_REGISTER_COMPONENT(positionSaveScript)
