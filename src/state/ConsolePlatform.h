// The console and store service layer. On this platform it is inert: every operation is a fixed
// answer, callbacks are never called and events never raised; nothing in the game calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

class ConsolePlatform : public engine::Component {
    ENGINE_COMPONENT(ConsolePlatform)
public:
    std::function<void(bool)> UserChanged;
    std::function<void()> PlatformInitialised;

    virtual void Initialise() {}
    virtual bool IsPlatformInitialised() { return true; }
    virtual std::string GetCurrentUserName() { return "NO USER"; }
    virtual void GetCurrentUserImage(std::function<void()> completion) { (void)completion; }
    virtual bool IsUserSignedIn() { return true; }
    virtual void SignInUser() {}
    virtual void LoadData(const std::string& bufferName, std::function<void(std::vector<uint8_t>)> loaded) {
        (void)bufferName, (void)loaded;
    }
    virtual void SaveData(const std::string& bufferName, const std::vector<uint8_t>& bytes) {
        (void)bufferName, (void)bytes;
    }
    virtual void DeleteData(const std::string& bufferName) { (void)bufferName; }
    virtual void DeleteAllData() {}
    virtual bool SaveDataExists(const std::string& bufferName) {
        (void)bufferName;
        return false;
    }
    virtual void UnlockAchievement(const std::string& achievementId, float progress, float target) {
        (void)achievementId, (void)progress, (void)target;
    }
    virtual void SetPresence(const std::string& location) { (void)location; }
    virtual void GetTextInput(const std::string& title, const std::string& subtitle, const std::string& defaultText,
                              std::function<void(std::string)> callback) {
        (void)title, (void)subtitle, (void)defaultText, (void)callback;
    }
    virtual void TakeScreenShot() {}
    virtual bool IsCapturingScreenShot() { return false; }
};

// Per-console variants; on this platform they answer as the base does.
class GDKPlatform : public ConsolePlatform {
    ENGINE_COMPONENT(GDKPlatform)
};
class SwitchPlatform : public ConsolePlatform {
    ENGINE_COMPONENT(SwitchPlatform)
};

class ConsoleManager : public engine::Component {
    ENGINE_COMPONENT(ConsoleManager)
};
class resetController : public engine::Component {
    ENGINE_COMPONENT(resetController)
};

// A store achievement's id for a game achievement.
struct PlatformAchievementMapping {
    std::string AchievementString;
    std::string PlatformID;
    // PlatformID as a decimal integer (optional sign, surrounding blanks allowed); -1 when it is not
    // one or does not fit 32 bits.
    int32_t GetIDAsInt() const;
    void fields(engine::Fields& f) {
        f("AchievementString", AchievementString);
        f("PlatformID", PlatformID);
    }
};

// Marks an editor field as a set of flags of the named enum; it has no effect at run time.
struct EnumFlagAttribute {
    std::string enumName;
};
