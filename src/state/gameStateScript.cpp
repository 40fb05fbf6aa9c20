// The game-state service's settings accessors, its deferred album save and its checksum checks.
// Scene loading, the save timer and the one-shot flags are in gameStateScript_scenes.cpp.
#include "state/gameStateScript.h"

#include <algorithm>

#include "engine/io/files.h"
#include "engine/platform/command_line.h"
#include "engine/ui/graphic.h"
#include "input/uiCursor.h"
#include "engine/io/prefs.h"
#include "state/checksumData.h"
#include "state/prefKeys.h"
#include "state/saveData.h"
#include "state/stickerData.h"

ENGINE_REGISTER_COMPONENT(gameStateScript)

using engine::PlayerPrefs;

namespace {

constexpr char kSeparator = '/';

// The one colour to show when the list is empty or the index is outside it.
engine::Color FirstColor(const std::vector<engine::Color>& _colors) {
    if (_colors.empty()) {
        engine::Log::Warning("gameStateScript.GetValidationColor : no validation colours, using white");
        return engine::Color(1, 1, 1, 1);
    }
    return _colors.front();
}

// Normalises the ending, so "/a/b" and "/a/b/" are both stored as "/a/b/". The empty test must
// come first, because back() on an empty string is undefined.
void SetPath(std::string_view _key, const std::string& _path) {
    if (_path.empty()) {
        PlayerPrefs::DeleteKey(_key);
        return;
    }
    PlayerPrefs::SetString(_key, _path.back() == kSeparator ? _path : _path + kSeparator);
}

// A stored empty string counts as not set. The fallbacks passed in below also end in the
// separator, so callers can append a file name to either result.
std::string GetPath(std::string_view _key, const std::string& _fallback) {
    std::string path = PlayerPrefs::GetString(_key);
    return path.empty() ? _fallback : path;
}

// The pointer is borrowed from the service's shared_ptr, so use it at once and do not keep it. It
// is null both without a service and when the service holds no checksum asset.
const checksumData* Checksums() {
    auto* self = gameStateScript::s_instance;
    return self != nullptr ? self->m_checksums.get() : nullptr;
}

}  // namespace

void gameStateScript::Awake() {
    s_instance = this;
    ReadCommandLine(engine::CommandLine::args());
}

// Awake overwrites the instance, so an older component destroyed after a newer one woke must leave
// the newer one registered.
void gameStateScript::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

// Each loader is registered before the field that needs it, because reading such a field may load
// its asset by path. Calling checksumData::RegisterLoader again is harmless, since it runs its
// body once, and this way the order does not rest on static initialisation in another source file.
void gameStateScript::fields(engine::Fields& f) {
    checksumData::RegisterLoader();
    f("m_validationColors", m_validationColors);
    f("m_checksums", m_checksums);
    stickerData::RegisterLoader();
    f("m_stickerData", m_stickerData);
    f("m_loadScreen", m_loadScreen);
    f("m_loadBackground", m_loadBackground);
    f("m_cursor", m_cursor);
}

// ---- accessibility ---------------------------------------------------------------------------

std::string gameStateScript::AccessKey(accessSetting _setting) {
    // The enumerator's name is part of the stored key, so renaming a member of accessSetting loses
    // the values players have already saved under the old name.
    return std::string(prefKeys::accessPrefix) + std::string(engine::EnumName(_setting));
}

// An absent key reads as 0. Only the icon size is range-checked: a stored 5 is returned as 2 and a
// stored -1 as 0, while the store itself keeps the bad value. The warning flag lives in the
// world's run flags, so the message appears once per world, not on each read.
int32_t gameStateScript::GetAccessSetting(accessSetting _setting) {
    const int32_t value = PlayerPrefs::GetInt(AccessKey(_setting), 0);
    // The HUD scales by pixel scale + icon size and divides by it: only the three offered sizes are sane.
    if (_setting == accessSetting::iconsize && (value < 0 || value > 2)) {
        if (!flags().s_warnedIconSize) {
            flags().s_warnedIconSize = true;
            engine::Log::Warning("gameStateScript.GetAccessSetting : icon size " + std::to_string(value) +
                                 " is outside 0..2, using " + std::to_string(std::clamp(value, 0, 2)));
        }
        return std::clamp(value, 0, 2);
    }
    return value;
}

void gameStateScript::SetAccessSetting(accessSetting _setting, int32_t _value) {
    // Reading falls back to 0, so deleting the key gives the same answer as storing 0.
    if (_value == 0) PlayerPrefs::DeleteKey(AccessKey(_setting));
    else
        PlayerPrefs::SetInt(AccessKey(_setting), _value);
    PrefSaveDirty();
}

void gameStateScript::ResetAccessSetting(accessSetting _setting) {
    PlayerPrefs::DeleteKey(AccessKey(_setting));
    PrefSaveDirty();
}

int32_t gameStateScript::GetValidationColorCount() {
    return s_instance != nullptr ? static_cast<int32_t>(s_instance->m_validationColors.size()) : 0;
}

// The option's value is used directly as the list index, so an unset option picks colour 0.
engine::Color gameStateScript::GetValidationColor() {
    return GetValidationColor(GetAccessSetting(accessSetting::invalidhighlight));
}

// With three colours, indices 0 to 2 return their own colour, and 3 or -1 returns the first with
// one warning per world. An empty list skips that warning and leaves FirstColor to log its own and
// return white.
engine::Color gameStateScript::GetValidationColor(int32_t _index) {
    // Gives the reference below something lasting to bind to when there is no service, and lets
    // both cases share one path without copying the list.
    static const std::vector<engine::Color> none;
    const auto& colors = s_instance != nullptr ? s_instance->m_validationColors : none;
    if (_index >= 0 && static_cast<size_t>(_index) < colors.size()) return colors[static_cast<size_t>(_index)];
    // A stored value from a longer list (or a bad caller) falls back to the default colour.
    if (!colors.empty() && !flags().s_warnedHighlight) {
        flags().s_warnedHighlight = true;
        engine::Log::Warning("gameStateScript.GetValidationColor : index " + std::to_string(_index) +
                             " is outside the " + std::to_string(colors.size()) +
                             " validation colours, using the first");
    }
    return FirstColor(colors);
}

// ---- other settings --------------------------------------------------------------------------

int32_t gameStateScript::playbackSpeed() { return PlayerPrefs::GetInt(prefKeys::playbackSpeed, 2); }
void gameStateScript::set_playbackSpeed(int32_t _value) { PlayerPrefs::SetInt(prefKeys::playbackSpeed, _value); }

bool gameStateScript::AudioShuffle() { return PlayerPrefs::GetInt(prefKeys::audioShuffle, 0) > 0; }
void gameStateScript::set_AudioShuffle(bool _value) {
    // Off is the default on reading, so it is stored by removing the key.
    if (_value) PlayerPrefs::SetInt(prefKeys::audioShuffle, 1);
    else
        PlayerPrefs::DeleteKey(prefKeys::audioShuffle);
    PrefSaveDirty();
}

bool gameStateScript::ConstrainCursor() { return PlayerPrefs::GetInt(prefKeys::cursorConstrain, 1) > 0; }
void gameStateScript::set_ConstrainCursor(bool _value) {
    // The default here is on, so off has to be written as an explicit 0; deleting the key would
    // turn the option back on.
    PlayerPrefs::SetInt(prefKeys::cursorConstrain, _value ? 1 : 0);
    engine::Log::Info(std::string("setting constraincursor to ") + (_value ? "True" : "False") +
                      " | player prefs is now " + std::to_string(PlayerPrefs::GetInt(prefKeys::cursorConstrain)));
    PrefSaveDirty();
    // Kept in the run flags as well, so the choice is not lost when no cursor exists yet to
    // receive it.
    flags().s_confineInGame = _value;
    if (uiCursor* cursor = GetCursor()) cursor->set_confineInGame(_value);
}

void gameStateScript::PrefSaveDirty() { flags().s_prefSaveDirty = true; }

// The store is not touched while the flag is unset. The flag is not cleared here, so once it is
// set each further call writes again.
bool gameStateScript::PrefSaveNow() { return flags().s_prefSaveDirty && PlayerPrefs::Save(); }

void gameStateScript::SetPathScreenshot(const std::string& _path) { SetPath(prefKeys::pathScreenshot, _path); }
void gameStateScript::SetPathVideo(const std::string& _path) { SetPath(prefKeys::pathVideo, _path); }
void gameStateScript::SetPathGif(const std::string& _path) { SetPath(prefKeys::pathGif, _path); }

std::string gameStateScript::GetPathScreenshot() {
    return GetPath(prefKeys::pathScreenshot, engine::files::PicturesPath() + kSeparator + "Tarrowick" + kSeparator);
}
std::string gameStateScript::GetPathVideo() {
    return GetPath(prefKeys::pathVideo, engine::files::VideosPath() + kSeparator + "Tarrowick" + kSeparator);
}
std::string gameStateScript::GetPathGif() {
    return GetPath(prefKeys::pathGif,
                   engine::files::PicturesPath() + kSeparator + "Tarrowick" + kSeparator + "gifs" + kSeparator);
}

// ---- deferred album save ---------------------------------------------------------------------

void gameStateScript::SaveNeeded() { flags().s_saveNeeded = true; }

// Saves in a fixed order. The two retries come before the dirty test, so earlier failed writes get
// another attempt even when the current album is unchanged. The timer restarts in either case,
// which gives the deferred write a full new wait.
void gameStateScript::DiskSaveNow() {
    saveData::RetryMainWrite();
    saveData::RetryUnwritten();
    flags().s_saveTimer = 0.0f;
    if (!flags().s_saveNeeded) return;
    // Cleared before the write and set again only if the write fails. With no album data loaded it
    // stays cleared, so an empty store does not cause repeated attempts.
    flags().s_saveNeeded = false;
    // Nothing to write is not a failure; a failed write stays pending for the next save point.
    if (saveData::store().m_data && !saveData::SaveAlbumToDisk()) flags().s_saveNeeded = true;
}

// ---- stage checksums -------------------------------------------------------------------------

std::string gameStateScript::GetChecksumZone(int _stageIndex) {
    const checksumData* c = Checksums();
    return c != nullptr ? c->zone(_stageIndex) : std::string();
}

std::string gameStateScript::GetChecksumItem(int _stageIndex) {
    const checksumData* c = Checksums();
    return c != nullptr ? c->item(_stageIndex) : std::string();
}

// Tries the stage's main room text first, then its overrides in array order, and stops at the
// first match. The item text is the same in every attempt, so an override can excuse a different
// room layout but not different items. With two overrides, a record that fails is compared three
// times. Without the asset there is a single comparison, against empty texts, and its outcome is
// left to saveData::CompareChecksums.
bool gameStateScript::CompareChecksums(int _stageIndex, bool _strict) {
    const std::string item = GetChecksumItem(_stageIndex);
    if (saveData::CompareChecksums(_stageIndex, GetChecksumZone(_stageIndex), item, _strict)) return true;
    if (const checksumData* c = Checksums())
        for (const std::string& zone : c->zoneOverride(_stageIndex))
            if (saveData::CompareChecksums(_stageIndex, zone, item, _strict)) return true;
    return false;
}
