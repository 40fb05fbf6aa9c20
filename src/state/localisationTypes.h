// The types the game-state service's localisation operations name.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/fontAsset.h"
#include "state/languageData.h"
#include "state/stringIdScript.h"
