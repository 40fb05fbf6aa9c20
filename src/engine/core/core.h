// Everything game code needs of the engine core in one include.
#pragma once

#include "engine/core/assets.h"
#include "engine/core/bindings.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/pointer.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
