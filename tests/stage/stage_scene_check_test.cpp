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
        // Escapes spell the names as the decoded text does.
        {R"({"obj\u0065cts":[{"n\u0061me":"G\u0061me","components":[{"type":"game\u0053cript"}]}]})", true},
        {R"({"objects":[{"name":"Game\u00e9","components":[{"type":"gameScript"}]}]})", false},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}],"x":"\ud83d\ude00 \n\t\/"}]})", true},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}],"x":"\ud83d"}]})", false},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}],"x":"\q"}]})", false},
        // A name that is not a string leaves the one before; a list that is not one clears it.
        {R"({"objects":[{"name":"Game","name":3,"components":[{"type":"gameScript"}]}]})", true},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}],"components":"x"}]})", false},
        {R"({"objects":[{"name":"Game","components":[{"type":"gameScript"}]}],"objects":[]})", true},
        // Numbers the library takes, and one it refuses as too large.
        {R"({"n":[-0,1.5e-3,123456789012345678901234567890,1E+2],"objects":[{"name":"Game","components":[{"type":"gameScript"}]}]})",
         true},
        {R"({"n":1e999,"objects":[{"name":"Game","components":[{"type":"gameScript"}]}]})", false},
        {R"({"n":01,"objects":[{"name":"Game","components":[{"type":"gameScript"}]}]})", false},
        {"\xEF\xBB\xBF{\"objects\":[{\"name\":\"Game\",\"components\":[{\"type\":\"gameScript\"}]}]}", true},
        {"{\"objects\":[{\"name\":\"Game\",\"components\":[{\"type\":\"gameScript\"}],\"x\":\"\xC3\"}]}", false},
        {"{\"objects\":[{\"name\":\"Game\",\"components\":[{\"type\":\"gameScript\"}],\"x\":\"\t\"}]}", false},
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
    // Nesting far deeper than the data's, read by the library's own scan.
    std::ofstream(root + "/scenes/deep.json")
        << R"({"d":)" << std::string(500, '[') << std::string(500, ']')
        << R"(,"objects":[{"name":"Game","components":[{"type":"gameScript"}]}]})";
    EXPECT_TRUE(stageLaunch::IsStageScene("deep"));
    EXPECT_FALSE(stageLaunch::IsStageScene("missing"));
    engine::Assets::SetDataRoot(before);
    std::filesystem::remove_all(root);
}

}  // namespace
