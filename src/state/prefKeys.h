// Every key the game keeps in the preferences store, in one place, so that writers and readers in
// different subsystems cannot drift apart. Types and defaults are the readers' (see each line).
#pragma once

#include <string>
#include <string_view>

namespace prefKeys {

inline constexpr std::string_view language = "language";              // int, chosen language id
inline constexpr std::string_view systemLanguage = "systemLanguage";  // int, system language at last start
// Accessibility options: accessPrefix + the option's member name; int, 0 (stored by deleting the key).
inline constexpr std::string_view accessPrefix = "access_";
inline constexpr std::string_view playbackSpeed = "playback_speed";         // int, default 2
inline constexpr std::string_view audioShuffle = "audio_shuffle";           // int, absent = off
inline constexpr std::string_view cursorConstrain = "cursor_constrain";     // int, default 1
inline constexpr std::string_view pathScreenshot = "pathScreenshot";        // string, absent = default folder
inline constexpr std::string_view pathVideo = "pathVideo";                  // string
inline constexpr std::string_view pathGif = "pathGif";                      // string
inline constexpr std::string_view inputSensitivity = "inputHandler.js";     // int, the handler's editor default
inline constexpr std::string_view inputSticksSwapped = "inputHandler.asr";  // int, default 0
inline constexpr std::string_view inputVibration = "inputHandler.vi";       // int, default 1
inline constexpr std::string_view volumeMaster = "volume_master";           // float, default 1.0
inline constexpr std::string_view volumeMusic = "volume_music";             // float, default 1.0
inline constexpr std::string_view volumeSfx = "volume_sfx";                 // float, default 1.0
inline constexpr std::string_view volumeValue = "VolumeValue";              // float, 0.0 when absent
// "endnum1" .. "endnum8": int, 1 = that stage ended with the all-valid star.
inline std::string endNum(int _stageNumber) { return "endnum" + std::to_string(_stageNumber); }
// Special events: specialPrefix + the event's member name; int, 0.
inline constexpr std::string_view specialPrefix = "special_";

}  // namespace prefKeys
