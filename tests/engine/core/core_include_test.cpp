// Every component lists its fields through core.h; the JSON library must stay out of that path, or
// it is compiled again in nearly every unit of the game. Only the units that handle JSON nodes
// include <nlohmann/json.hpp> themselves.
#include "engine/core/core.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "engine/core/core.h reaches <nlohmann/json.hpp>; keep field code out of line"
#endif
