// Sound ids that redirect their surface lose the suffix and the white space around what is left.
#include <gtest/gtest.h>

#include <string>

#include "grid/itemScript.h"

namespace {

TEST(ItemSound, RedirectedIdIsTrimmedOfEveryKindOfWhiteSpace) {
    struct Case {
        const char* id;
        const char* expected;
    };
    const Case cases[] = {
        {" Plate_Drop _tile", "Plate_Drop"},
        {"\tPlate_Drop\n_tile", "Plate_Drop"},
        {"\vPlate_Drop\f_tile", "Plate_Drop"},
        {"\r\f_tile", ""},
    };
    for (const Case& c : cases) {
        std::string surface = "carpet";
        EXPECT_EQ(itemScript::audioID::EvaulateSurface(c.id, surface), c.expected) << c.id;
        EXPECT_EQ(surface, "tile");
    }
}

}  // namespace
