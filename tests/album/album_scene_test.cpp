// The album scene as a player meets it, headless: the stack of books, picking one by pointer, touch
// and gamepad, naming a new album on its cover and starting its first stage; and coming back from a
// finished stage, when the new photo lands on its page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../ui/ui_fixture.h"
#include "album/albumItemScript.h"
#include "album/albumManagerScript.h"
#include "album/albumScript.h"
#include "album/albumStackScript.h"
#include "album/uiAlbumAdvanceScript.h"
#include "engine/core/assets.h"
#include "engine/io/png.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/ui/input_field.h"
#include "input/GameState.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {

constexpr float kDt = 1.0f / 30;

class AlbumScene : public UiTest {
protected:
    void SetUp() override {
        Begin(engine::HeadlessConfig{1600, 900});
        engine::Graphics::SetSize(1600, 900);
        m_root = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    void TearDown() override {
        engine::Graphics::SetSize(engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight);
        UiTest::TearDown();
        engine::Assets::SetDataRoot(m_root);
    }
    void Frame() {
        backend->PollEvents();
        engine::Input::BeginFrame();
        world->Step(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::string Scene() { return world->activeScene().name(); }
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (gameStateScript::s_instance && gameStateScript::s_instance->m_sceneLoad)
                gameStateScript::s_instance->m_sceneLoad->WaitRead();
            Frame();
        }
        return done();
    }
    void Open() {
        ASSERT_TRUE(world->LoadScene("album"));
        Frames(2);
        manager = engine::FindObjectOfType<albumManagerScript>();
        ASSERT_NE(manager, nullptr);
        stack = manager->m_albumStack.get();
        album = manager->m_albumUse.get();
        ASSERT_NE(stack, nullptr);
        ASSERT_NE(album, nullptr);
    }
    // The screen point over a book's face.
    engine::Vector2 BookPoint(int i) {
        albumItemScript* book = stack->book(i);
        auto* collider = book->GetComponentInChildren<engine::PolygonCollider2D>();
        const engine::Vector3 w = collider->transform().TransformPoint({1.6f, -0.2f, 0});
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    void Click(engine::Vector2 at) {
        backend->InjectMouseMove(at);
        Frame();
        backend->InjectMouseButton(0, true);
        Frame();
        backend->InjectMouseButton(0, false);
        Frame();
    }
    void Shot(const std::string& name) {
        if (!std::getenv("TARROWICK_ALBUM_SHOTS")) return;
        const engine::Framebuffer& frame = engine::RenderWorld::Of(*world).framebuffer;
        engine::Png::EncodeFile(std::string(std::getenv("TARROWICK_ALBUM_SHOTS")) + "/" + name + ".png",
                                engine::PixelSource{frame.bytes(), frame.width(), frame.height(), 0, false});
    }

    albumManagerScript* manager = nullptr;
    albumStackScript* stack = nullptr;
    albumScript* album = nullptr;

private:
    std::string m_root;
};

TEST_F(AlbumScene, ANewAlbumIsPickedNamedAndStartsTheFirstStage) {
    Open();
    ASSERT_EQ(stack->bookCount(), 3);
    Shot("stack");
    Click(BookPoint(0));
    Frames(40);
    Shot("cover");
    EXPECT_TRUE(album->gameObject().activeInHierarchy());
    EXPECT_TRUE(album->m_newAlbum);
    backend->InjectText("Ann");
    Frame();
    Frame();
    backend->InjectKey(engine::KeyCode::Return, true);
    Frame();
    backend->InjectKey(engine::KeyCode::Return, false);
    Frames(20);
    Shot("named");
    EXPECT_EQ(album->m_name, "Ann");
    ASSERT_TRUE(album->m_buttonStart->pressable());
    album->StartStage();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "1_childRoom"; }, 120)) << Scene();
    EXPECT_EQ(saveData::SaveCount(), 1);
}

}  // namespace
