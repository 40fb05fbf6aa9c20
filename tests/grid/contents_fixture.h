// The zone contents rooms of tests/data/grid/contents.json (a kitchen and a closet with walls; see
// tools/make-test-room) with the sticker service, a recording plug-in and the stage's special events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "grid/attachmentBaseScript.h"
#include "grid_fixture.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

namespace contents {

using S = statsScript::stickers;
using E = statsScript::specialEvents;
using itemState = itemScript::itemState;
using nodeStyle = itemScript::nodeStyle;
using action = itemScript::positionAction;

// What a recording plug-in saw, in order, with the item's state at that moment.
struct Heard {
    std::string call;
    bool value = false;
    bool collider = false;
    itemState pose = itemState::normal;
    bool inDrawer = false;
    std::shared_ptr<engine::Sprite> art;
};

// Answers the item's questions from the public fields below, which a test sets beforehand, and
// logs the notifications through Note. Plain getters such as computer() or GetAnimTime() leave no
// entry, so they do not show up in Calls().
class recordingPlugin : public attachmentBaseScript {
    ENGINE_COMPONENT(recordingPlugin)
public:
    int32_t attachmentValues() override { return values; }
    bool computer() override { return isComputer; }
    bool proximity() override { return isProximity; }
    bool canPlacedInteract() override { return interactive; }
    // What is handed out (saved) and what comes back (restored) are kept apart, so a test can tell
    // a restored list from the one it supplied.
    std::vector<int32_t> GetAttachmentValues() override { return saved; }
    void SetAttachmentValues(const std::vector<int32_t>& v) override { restored = v; }
    void ChangeValidity(bool v) override { Note("ChangeValidity", v); }
    void ChangePlaced(bool v) override { Note("ChangePlaced", v); }
    // The logged flag is not the state itself but whether the item's m_state already equals the
    // one announced, so "ChangeState(true)" means the item had switched before it told the
    // plug-in.
    void ChangeState(itemState s) override { Note("ChangeState", s == item()->m_state); }
    bool PlacedInteract(bool instant) override {
        // Logs the instant argument, not the result; the result is whatever answer holds.
        // HoverInteract has no argument, so it logs the answer instead.
        Note("PlacedInteract", instant);
        return answer;
    }
    int32_t PlacedInteractFull() override { return full; }
    bool HoverInteract() override {
        Note("HoverInteract", answer);
        return answer;
    }
    float GetAnimTime() override { return animTime; }

    // Takes the snapshot during the call, because the item's collider, pose and picture may change
    // again before the test looks. Without an item the entry falls back to no collider, the normal
    // pose, not in a drawer and no picture.
    void Note(const std::string& call, bool v) {
        itemScript* it = item();
        engine::Collider2D* c = it ? it->collider() : nullptr;
        engine::SpriteRenderer* main = it ? it->m_renderer.get() : nullptr;
        heard.push_back({call, v, c && c->enabled(), it ? it->m_state : itemState::normal, it && it->m_inDrawer,
                         main ? main->sprite() : nullptr});
    }
    // Flattens the log to text such as "ChangePlaced(true)", in call order, so a test can compare
    // a whole sequence with one list.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.call + (h.value ? "(true)" : "(false)"));
        return out;
    }

    int32_t values = 0;
    std::vector<int32_t> saved, restored;
    bool isComputer = false, isProximity = false, interactive = false, answer = false;
    int32_t full = 0;
    float animTime = 1.0f;
    std::vector<Heard> heard;
};

class ContentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data root must point at the test data before anything is loaded from it; TearDown
        // sets it back for the tests that follow in the same process.
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
        itemScript::InitMaterials({});
        world = std::make_unique<engine::World>();
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>("Summer", 3);
        saveData::store().m_index = 0;
        ASSERT_TRUE(
            world->LoadSceneFromJson(gridtest::ReadTestFile("grid/contents.json"), "contents", "grid/contents.json"));
        // The message is evaluated only when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        for (auto& z : game->m_zones) z->Init(game);
        // The rooms are taken by position, so the scene must keep the kitchen first and the closet
        // second.
        kitchen = game->m_zones[0].get();
        closet = game->m_zones[1].get();
        stats = world->CreateObject("GameState")->AddComponent<statsScript>();
        stats->MapStickers({"sticker_dab", "sticker_blocks", "sticker_plushToys", "sticker_star"});
        // The list is static and outlives a test, so leftovers from the previous one must go
        // before the watch starts to fill it.
        events().clear();
        statsScript::s_specialEventWatch = [](E e) { events().push_back(e); };
    }
    void TearDown() override {
        // The watch goes first, so that nothing raised while the world is torn down lands in the
        // shared list.
        statsScript::s_specialEventWatch = nullptr;
        world.reset();
        itemScript::s_materials.clear();
        itemScript::s_touchMode = false;
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    }
    static std::vector<E>& events() {
        static std::vector<E> e;
        return e;
    }
    bool Raised(E e) const { return std::count(events().begin(), events().end(), e) > 0; }
    // Looks in the queue of pending achievements, so it sees a sticker as long as nothing has
    // taken it off that queue.
    bool Awarded(S s) const {
        const auto& q = stats->m_pendingAchievements;
        return std::find(q.begin(), q.end(), s) != q.end();
    }

    // A live copy of an item template of tests/data/grid.
    itemScript* NewItem(const std::string& name) {
        // A missing template is a non-fatal failure here and gives null, so the caller's next use
        // of the item is what stops the test.
        engine::Object* tpl = world->LoadTemplate("grid/" + name + ".json");
        EXPECT_NE(tpl, nullptr) << name;
        engine::Object* o = tpl ? engine::Instantiate(tpl) : nullptr;
        return o ? o->GetComponent<itemScript>() : nullptr;
    }
    // A recording plug-in on a new attachment child of the item.
    recordingPlugin* Record(itemScript* item, const std::string& name = "recorder") {
        engine::Object* o = world->CreateObject(name, &item->transform());
        // The child is listed in m_attachments by its transform, in addition to being parented to
        // the item.
        item->m_attachments.emplace_back(&o->transform());
        return o->AddComponent<recordingPlugin>();
    }
    // Puts an item down on a node of a zone with the validity the zone gives it, as the stage does.
    bool PutDown(zoneScript* z, itemScript* item, int32_t node, nodeStyle style = nodeStyle::flat) {
        // The zone is asked before the item is positioned, and its verdict picks the action. An
        // invalid spot is still taken, as placedInvalid, and the item is added to the zone either
        // way; the return value tells which it was.
        const bool valid = z->IsItemValid(item, item, node, style);
        item->Position(z->GetGrid(node), valid ? action::placedValid : action::placedInvalid, true, nullptr, node,
                       z->GetMaskLevel(node, item->xWidth(), item->yWidth()), 0,
                       z->GetParent(node) ? z->GetParent(node) : &z->transform(), style, z->GetBoxSize(node));
        item->AddItems(z);
        return valid;
    }
    // Kitchen floor node (i, j), 6 by 4; left and right wall nodes (k, r), 4 by 2.
    static int32_t F(int32_t i, int32_t j) { return j * 6 + i; }
    // The walls follow the 6 * 4 = 24 floor nodes in one index range: left wall 24 to 31, right
    // wall 32 to 39. R(1, 1) is 32 + 4 + 1 = 37.
    static int32_t L(int32_t k, int32_t r) { return 24 + r * 4 + k; }
    static int32_t R(int32_t k, int32_t r) { return 32 + r * 4 + k; }

    // Owns the objects behind the raw pointers below, which dangle once TearDown resets it.
    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    zoneScript* kitchen = nullptr;
    zoneScript* closet = nullptr;
    statsScript* stats = nullptr;
};

}  // namespace contents
