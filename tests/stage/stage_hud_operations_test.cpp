// Every click a stage scene's HUD sends to the stage controller names an operation the controller
// has: a name it lacks only warns at the click, so a button (the star that ends the stage) would do nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "engine/core/bindings.h"
#include "engine/core/core.h"
#include "stage/gameScript.h"

namespace {

void CollectCalls(const nlohmann::json& node, std::set<std::string>& methods) {
    if (node.is_object()) {
        if (node.value("component", "") == "gameScript" && node.contains("method") && node["method"].is_string())
            methods.insert(node["method"].get<std::string>());
        for (const auto& [key, value] : node.items()) CollectCalls(value, methods);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectCalls(value, methods);
    }
}

TEST(StageHudOperations, EveryCallToTheControllerInEveryStageSceneFindsItsOperation) {
    engine::World world;
    engine::Object* o = world.CreateObject("Game");
    o->SetActive(false);
    auto* game = o->AddComponent<gameScript>();
    const engine::Bindings& ops = engine::Bindings::Of(*game);
    const std::regex stage(R"(^[1-8]_\w+\.json$)");
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TARROWICK_SOURCE_DIR) + "/data/scenes")) {
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, stage)) continue;
        ++scenes;
        std::ifstream in(entry.path());
        std::set<std::string> methods;
        CollectCalls(nlohmann::json::parse(in), methods);
        EXPECT_TRUE(methods.count("Complete")) << name << ": the star calls nothing on the controller";
        for (const std::string& m : methods)
            EXPECT_TRUE(ops.findMethod(m) || ops.findRoutine(m))
                << name << " calls '" << m << "', which the controller lacks";
    }
    EXPECT_GT(scenes, 0);
}

}  // namespace
