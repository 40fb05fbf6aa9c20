/*
 * Handles rewarded-video requests and their results, and pages through a picture gallery.
 * AdShowReward keeps the kind of reward in levelid; AndroidCustomAPI::OnReward reads it back
 * through Instance and messages the object concerned. KanGuangGao sees to it on waking that a
 * receiver exists and outlives scene changes. Start leaves m_host false here, so a request ends
 * once its kind is stored. ViewImages works independently of the others.
 */
#include "state/AndroidAdLib.h"

#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

ENGINE_REGISTER_COMPONENT(AndroidAdLib)
ENGINE_REGISTER_COMPONENT(AndroidCustomAPI)
ENGINE_REGISTER_COMPONENT(KanGuangGao)
ENGINE_REGISTER_COMPONENT(ViewImages)
ENGINE_REGISTER_COMPONENT(YuLanTu)

// ---- the bridge ---------------------------------------------------------------------------------------

AndroidAdLib* AndroidAdLib::Instance() {
    // Tries the cached bridge, then one already in the world, and creates one last. The result is
    // null only without a current world, so callers have to test it.
    if (_instance) return _instance;
    if (auto* found = engine::FindObjectOfType<AndroidAdLib>(true)) return _instance = found;
    engine::World* world = engine::World::current();
    if (!world) return nullptr;
    engine::Object* o = world->CreateObject("AndroidAdLib");
    world->DontDestroyOnLoad(o);
    return _instance = o->AddComponent<AndroidAdLib>();
}

void AndroidAdLib::Awake() {
    // The first bridge to wake stays the shared one; a later one does not replace it.
    if (!_instance) _instance = this;
    gameObject().world()->DontDestroyOnLoad(&gameObject());
}

void AndroidAdLib::Start() {
    // The host class lives only in the Android build: here its creation fails and no reward can come.
    m_host = false;
    engine::Log::Info(std::string("安卓2.0sdk反射异常：") + c_hostClass + " is not available on this platform", this);
}

void AndroidAdLib::Update() {
    // LATER: the network's reachability, on the Android host; nothing reads it.
    isKan = false;
}

void AndroidAdLib::OnDestroy() {
    // Only the shared bridge clears the pointer, after which Instance searches or creates again.
    if (_instance == this) _instance = nullptr;
}

void AndroidAdLib::AdShowReward(const std::string& flag, const std::string& kind) {
    // Stored before the host test, so OnReward finds the kind even when no video is requested.
    levelid = kind;
    if (!m_host) return;
    engine::Log::Info("调了激励视频，传入参数是" + flag, this);
}

// ---- the receiver -------------------------------------------------------------------------------------

void AndroidCustomAPI::OnReward(std::string argument) {
    AndroidAdLib* lib = AndroidAdLib::Instance();
    // The kind comes from the last AdShowReward, not from the argument, which is only logged.
    // "LoadMapVideo", for example, sends loadScene to the object named Album; an unknown kind
    // reaches just the final log line.
    const std::string kind = lib ? lib->levelid : std::string();
    // The reward goes by name to whoever can take it; an object that is not there is not rewarded.
    if (kind == "SetitemValidVideo") {
        if (engine::Object* game = engine::FindObject("Game")) {
            game->SendMessage("SetitemValidGuanggao");
            engine::Log::Info("获取物品随意放置激励成功!!!", this);
        }
    } else if (kind == "LoadMapVideo") {
        if (engine::Object* album = engine::FindObject("Album")) {
            album->SendMessage("loadScene");
            engine::Log::Info("获取地图载入激励成功!!!", this);
        }
    }
    engine::Log::Info("OnReward " + argument, this);
}

void AndroidCustomAPI::OnFailure(std::string argument) { engine::Log::Info(argument, this); }

void AndroidCustomAPI::OnTestCall(std::string argument) {
    (void)argument;
    engine::Log::Info("succes testing", this);
}

// The strings are the names the methods are looked up by, so renaming a method must leave its
// string alone.
void AndroidCustomAPI::bindings(engine::Bindings& b) {
    b.method("OnReward", &AndroidCustomAPI::OnReward);
    b.method("OnFailure", &AndroidCustomAPI::OnFailure);
    b.method("OnRewardCall", &AndroidCustomAPI::OnRewardCall);
    b.method("OnTestCall", &AndroidCustomAPI::OnTestCall);
}

// ---- the keeper ---------------------------------------------------------------------------------------

void KanGuangGao::Awake() {
    // A second keeper switches itself off before it can create another receiver. Its OnDestroy
    // leaves the pointer alone, as it is not the shared one.
    if (_instance && _instance != this) {
        gameObject().SetActive(false);
        return;
    }
    _instance = this;
    engine::World* world = gameObject().world();
    world->DontDestroyOnLoad(&gameObject());
    // The leading colons name the class, because the member AndroidCustomAPI hides it here. A
    // receiver already present is kept as it is.
    if (engine::FindObjectOfType<::AndroidCustomAPI>(true)) return;
    // The scene's template is copied when there is one; otherwise a bare object with just the
    // receiver component serves.
    engine::Object* receiver = AndroidCustomAPI ? engine::Instantiate(AndroidCustomAPI.get()) : nullptr;
    if (!receiver) {
        receiver = world->CreateObject(AndroidCustomAPI::c_objectName);
        receiver->AddComponent<::AndroidCustomAPI>();
    }
    // A copied template must carry the same fixed name as an object created here.
    receiver->name = AndroidCustomAPI::c_objectName;
    world->DontDestroyOnLoad(receiver);
}

void KanGuangGao::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void KanGuangGao::fields(engine::Fields& f) { f("AndroidCustomAPI", AndroidCustomAPI); }

// ---- the gallery --------------------------------------------------------------------------------------

void ViewImages::Start() { Show(); }

void ViewImages::Show() {
    // An index outside the gallery leaves the picture unchanged, which also covers an empty
    // gallery.
    if (i >= 0 && static_cast<size_t>(i) < gallery.size())
        if (engine::ui::Image* image = displayImage.get()) image->set_sprite(gallery[static_cast<size_t>(i)]);
    if (engine::ui::Button* prev = prevImg.get()) prev->gameObject().SetActive(i > 0);
    // Hidden on the last picture: with 3 pictures and i at 2, i + 1 equals the size. The second
    // test is for an empty gallery, where i at 0 gives 1 != 0 and would show the button.
    if (engine::ui::Button* next = nextImg.get())
        next->gameObject().SetActive(static_cast<size_t>(i + 1) != gallery.size() && gallery.size() > 1);
}

void ViewImages::BtnNext() {
    // Stops at the last picture instead of wrapping round; BtnPrev stops at the first in the same
    // way.
    if (static_cast<size_t>(i + 1) < gallery.size()) ++i;
    Show();
}

void ViewImages::BtnPrev() {
    if (i > 0) --i;
    Show();
}

void ViewImages::fields(engine::Fields& f) {
    f("gallery", gallery);
    f("displayImage", displayImage);
    f("nextImg", nextImg);
    f("prevImg", prevImg);
    f("i", i);
}

void ViewImages::bindings(engine::Bindings& b) {
    b.method("BtnNext", &ViewImages::BtnNext);
    b.method("BtnPrev", &ViewImages::BtnPrev);
}
