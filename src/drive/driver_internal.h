// The driver's own parts: the frame runner with its pointer and keys, and the stage solver.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "drive/records.h"
#include "engine/math/vector.h"
#include "stage/gameScript.h"

namespace engine {
class App;
class Component;
class World;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace drive {

// Where the run stuck: the step, said to the player in plain words.
struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs frames and plays the pointer and keys into the next one.
class Hands {
public:
    Hands(engine::App& app, engine::World& world) : m_app(app), m_world(world) {}
    engine::World& world() { return m_world; }
    void Frame();
    void Frames(int n);
    // Frames until done, at most limit; throws Stuck naming the step when it never comes.
    void Until(const char* step, int limit, const std::function<bool()>& done);
    std::string Scene();
    // Screen pixels, origin bottom-left.
    void MoveScreen(engine::Vector2 p);
    void ClickScreen(engine::Vector2 p);
    void Key(int keyCode);
    void Type(const std::string& text);
    // The centre of a UI rect on the screen, through its canvas's camera when it has one.
    static bool ScreenCentre(const engine::ui::RectTransform& rect, engine::Vector2& at);
    double gameSeconds() const { return m_seconds; }
    long frames() const { return m_frames; }

private:
    engine::App& m_app;
    engine::World& m_world;
    double m_seconds = 0;
    long m_frames = 0;
};

// Solves the stage on screen: every room in turn, its hinged doors opened, its boxes emptied onto the
// authored places of their items, what starts out of place carried to its place, what was packed in
// another room's box carried there, until the stage offers its star. Throws Stuck on the way.
class StageSolver {
public:
    StageSolver(Hands& hands, gameScript& game);
    void Solve();
    int itemsPlaced() const { return m_placed; }

private:
    void MoveTo(engine::Vector2 world);
    void Click(engine::Vector2 world);
    static engine::Vector2 Centre(const engine::Component& c);
    itemScript* Held() const;
    uint8_t LastAction() const;
    RecordChoice FindRecord(itemScript* item);
    bool Seek(engine::Vector2 around, int32_t node, int rings, engine::Vector2& at);
    bool SeekStack(itemScript& base, engine::Vector2& at);
    bool SeekHanger(int32_t node, engine::Vector2& pointer);
    bool PlaceHeldOnItsPlace();
    void Park();
    bool AimAt(const engine::Component& c, gameScript::selectionType type, engine::Vector2& at);
    bool ClickOn(const engine::Component& c, gameScript::selectionType type);
    void ClickButton(const engine::ui::RectTransform& rect);
    void ChangeRoom(int32_t expected);
    void GoTo(int32_t target);
    std::vector<boxScript*> OpenBoxes();
    void OpenIfShut(boxScript& box);
    itemScript* TakeFrom(boxScript& box);
    void Lift(itemScript* item);
    bool HasRecordHere(const itemScript* item) const;
    int32_t RoomOf(const itemScript* item) const;
    itemScript* RoomItem(const std::string& type) const;
    void UnpackRoom();
    void OpenClosets();
    [[noreturn]] void Fail(const std::string& what) const;

    Hands& m_hands;
    gameScript& m_game;
    zoneScript* m_room = nullptr;
    std::map<const zoneScript*, std::vector<bool>> m_recordUsed;
    std::map<const zoneScript*, std::vector<itemScript*>> m_placedAt;  // per room, the item on each record
    std::vector<itemScript*> m_parked, m_elsewhere;
    int m_placed = 0;
};

}  // namespace drive
