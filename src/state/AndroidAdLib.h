// The bridge to the Android host's rewarded adverts, and what belongs with it. On this desktop build
// there is no host: the bridge logs why, requests only remember their kind, and no reward comes, so
// both advert gates (the held item's "valid anywhere" and the album's next stage) stay closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

class AndroidAdLib : public engine::Component {
    ENGINE_COMPONENT(AndroidAdLib)
public:
    static constexpr const char* c_hostClass = "com.Quellvane.host.QelCompat";
    static inline AndroidAdLib* _instance = nullptr;
    // Found by type, created (kept across scene loads) when there is none.
    static AndroidAdLib* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Remembers the reward kind; asks the host for an advert when there is one.
    void AdShowReward(const std::string& flag, const std::string& kind);
    bool hasHost() const { return m_host; }

    std::string levelid;
    bool isKan = false;

private:
    bool m_host = false;
};

// Receives the host's messages; its object is named "AndroidCustomAPI".
class AndroidCustomAPI : public engine::Component {
    ENGINE_COMPONENT(AndroidCustomAPI)
public:
    static constexpr const char* c_objectName = "AndroidCustomAPI";
    void OnReward(std::string argument);
    void OnFailure(std::string argument);
    void OnRewardCall(std::string argument) { (void)argument; }
    void OnTestCall(std::string argument);
    void bindings(engine::Bindings& b) override;
};

// Keeps exactly one receiver alive.
class KanGuangGao : public engine::Component {
    ENGINE_COMPONENT(KanGuangGao)
public:
    static inline KanGuangGao* _instance = nullptr;
    void Awake() override;
    void OnDestroy() override;
    void fields(engine::Fields& f) override;
    engine::Ref<engine::Object> AndroidCustomAPI;
};

// A small picture gallery with next and previous buttons.
class ViewImages : public engine::Component {
    ENGINE_COMPONENT(ViewImages)
public:
    void Start() override;
    void BtnNext();
    void BtnPrev();
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    std::vector<std::shared_ptr<engine::Sprite>> gallery;
    engine::Ref<engine::ui::Image> displayImage;
    engine::Ref<engine::ui::Button> nextImg, prevImg;
    int32_t i = 0;

private:
    void Show();
};

class YuLanTu : public engine::Component {
    ENGINE_COMPONENT(YuLanTu)
};
