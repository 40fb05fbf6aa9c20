// The library that every class record of the game's stored files (the saves and the binding files)
// names: one text, so the two mappings cannot drift apart.
#pragma once

inline constexpr const char* kGameLibrary = "Assembly-Gamecode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
