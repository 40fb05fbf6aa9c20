// The game-state service: one persistent component that owns settings, saving and scene changes.
// Its static operations are reached from every subsystem; they work with or without the component
// (settings and the save flags are process-wide, editor data reads as empty without it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"

class uiCursor;
class checksumData;

class gameStateScript : public engine::Component {
    ENGINE_COMPONENT(gameStateScript)
public:
    // Accessibility options, stored as "access_" + member name.
    enum class accessSetting : int32_t {
        zonefade = 0, iconsize = 1, placementhints = 2, itemsanywhere = 3, inputcooldown = 4, invalidhighlight = 5
    };

    static inline gameStateScript* s_instance = nullptr;

    // ---- preferences --------------------------------------------------------------------------
    static int32_t GetAccessSetting(accessSetting _setting);
    // 0 deletes the key; marks the store dirty.
    static void SetAccessSetting(accessSetting _setting, int32_t _value);
    static void ResetAccessSetting(accessSetting _setting);
    static std::string AccessKey(accessSetting _setting);

    static int32_t GetValidationColorCount();
    // The colour the invalid-highlight option names; the first colour for a value outside the list.
    static engine::Color GetValidationColor();
    static engine::Color GetValidationColor(int32_t _index);

    // "playback_speed", default 2; not marked dirty.
    static int32_t playbackSpeed();
    static void set_playbackSpeed(int32_t _value);
    static bool AudioShuffle();
    static void set_AudioShuffle(bool _value);
    // "cursor_constrain", default on; writing also sets the cursor's confine flag.
    static bool ConstrainCursor();
    static void set_ConstrainCursor(bool _value);

    // Marks the preferences store for writing at the next save point.
    static void PrefSaveDirty();
    // Writes the store when it was ever marked dirty; false when nothing was written or it failed.
    static bool PrefSaveNow();

    // Capture folders: empty deletes the key; otherwise stored ending in one separator.
    static void SetPathScreenshot(const std::string& _path);
    static void SetPathVideo(const std::string& _path);
    static void SetPathGif(const std::string& _path);
    static std::string GetPathScreenshot();
    static std::string GetPathVideo();
    static std::string GetPathGif();

    // The pointer cursor the service hands to the input handler; null until one is registered.
    static uiCursor* GetCursor();

    // ---- deferred album save ------------------------------------------------------------------
    // The current album has changes not yet written.
    static void SaveNeeded();
    static bool IsSaveNeeded() { return s_saveNeeded; }
    // Writes the album now when it is dirty; a failed write keeps it dirty. A main-file write that
    // failed earlier is tried again first.
    static void DiskSaveNow();

    // ---- stage checksums ----------------------------------------------------------------------
    static std::string GetChecksumZone(int _stageIndex);
    static std::string GetChecksumItem(int _stageIndex);
    // True when the saved record of the stage may be used (its room text or one of its overrides).
    static bool CompareChecksums(int _stageIndex, bool _strict);

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    // ---- editor data --------------------------------------------------------------------------
    std::vector<engine::Color> m_validationColors;
    std::shared_ptr<checksumData> m_checksums;

    // ---- run-time state (process-wide) --------------------------------------------------------
    static inline bool s_prefSaveDirty = false;
    static inline bool s_saveNeeded = false;
    static inline float s_saveTimer = 0.0f;
    // The last value written to the cursor's confine flag (the cursor reads it once it exists).
    static inline bool s_confineInGame = true;
    static inline bool s_warnedHighlight = false;
};

ENGINE_ENUM(gameStateScript::accessSetting, zonefade, iconsize, placementhints, itemsanywhere, inputcooldown,
            invalidhighlight)
