// Which scene files count as stages: a root object named "Game" holding a gameScript, in a file that is
// JSON throughout; a key given twice counts by its last value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../temp_path.h"
#include "engine/core/assets.h"
#include "stage/stageLaunch.h"

namespace {

TEST(StageSceneCheck, FindsTheStageControllerWhereADocumentWould) {
    struct Case {
        const char* json;
        bool stage;
    };
    const Case cases[] = {
        {R"({"objects":[{"name":"Game","components":[{"type":"Camera"},{"type":"gameScript"}]}]})", true},
        {R"({"objects":[{"components":[{"type":"gameScript","m":{"type":"x"}}],"name":"Game"}]})", true},
        {R"({"objects":[{"name":"Loader","children":[{"name":"Game","components":[{"type":"gameScript"}]}]}]})", false},
        {R"({"objects":[{"name":"Game","components":[{"type":"Camera","sub":[{"type":"gameScript"}]}]}]})", false},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}]},]})", false},  // not JSON
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}]}]} x)", false},
        {R"({"objects":[{"name":"Game","name":"Other","components":[{"type":"gameScript"}]}]})", false},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}],"components":[]}]})", false},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript","type":"Camera"}]}]})", false},
        {R"({"other":[{"name":"Game","components":[{"type":"gameScript"}]}]})", false},
        {R"([{"objects":[{"name":"Game","components":[{"type":"gameScript"}]}]}])", false},
        {R"({"objects":[{"name":"Game","components":{"type":"gameScript"}}]})", false},
        {R"({"objects":[{"name":"Game"},{"name":"Other","components":[{"type":"gameScript"}]}]})", false},
    };
    const std::string root = testing_temp::MakeDir("tarrowick_stage_check");
    ASSERT_FALSE(root.empty());
    std::filesystem::create_directories(root + "/scenes");
    const std::string before = engine::Assets::DataRoot();
    engine::Assets::SetDataRoot(root);
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "scene" + std::to_string(n++);
        std::ofstream(root + "/scenes/" + name + ".json") << c.json;
        EXPECT_EQ(stageLaunch::IsStageScene(name), c.stage) << c.json;
    }
    EXPECT_FALSE(stageLaunch::IsStageScene("missing"));
    engine::Assets::SetDataRoot(before);
    std::filesystem::remove_all(root);
}

}  // namespace
