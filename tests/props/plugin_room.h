// Item plug-ins in the fixture room: an item made in code (one renderer, one art variant) with the
// plug-in on its attachment child, and a level clock held at a chosen time.
#pragma once

#include <memory>
#include <string>

#include "engine/render/sprite_renderer.h"
#include "fixture_room.h"
#include "props/timeOfDayScript.h"

namespace fixturetest {

class PluginRoom : public FixtureRoom {
protected:
    void SetUp() override {
        FixtureRoom::SetUp();
        engine::Object* c = world->CreateObject("LevelClock");
        clock = c->AddComponent<timeOfDayScript>();
        clock->set_enabled(false);  // paused: the time is what the test sets
    }
    void At(int32_t hour, int32_t minute) {
        clock->m_currentHour = hour;
        clock->m_currentMinute = minute;
    }

    template <class T> T* NewPlugin(const std::string& name, itemScript** itemOut = nullptr) {
        engine::Object* o = world->CreateObject(name, &zone->transform());
        auto* renderer = o->AddComponent<engine::SpriteRenderer>();
        auto* item = o->AddComponent<itemScript>();
        item->m_renderers.emplace_back(renderer);
        item->m_variants.resize(1);
        item->m_variants[0].main = base;
        renderer->set_sprite(base);
        engine::Object* p = world->CreateObject("Plugin", &o->transform());
        item->m_attachments.emplace_back(&p->transform());
        if (itemOut) *itemOut = item;
        return p->AddComponent<T>();
    }
    static std::shared_ptr<engine::Sprite> Sprite() { return std::make_shared<engine::Sprite>(); }
    engine::SpriteRenderer* Renderer(engine::Object* parent, const std::string& name) {
        return world->CreateObject(name, &parent->transform())->AddComponent<engine::SpriteRenderer>();
    }

    timeOfDayScript* clock = nullptr;
    std::shared_ptr<engine::Sprite> base = Sprite();
};

}  // namespace fixturetest
