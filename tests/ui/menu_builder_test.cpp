// The main-menu builder: which rows the saves allow, their spacing on short screens, and which
// resolution rows each apply button governs.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "state/saveData.h"
#include "ui/uiApply.h"
#include "ui/uiMenuBuilder.h"
#include "ui/uiResolutionSelect.h"
#include "ui_fixture.h"

namespace {

using Show = uiMenuBuilder::showType;

// Each case gives one menu record and the save's conditions to the builder's static rule check, so
// no world or scene is needed. A row passes or fails on its flag alone: the console, demo and
// other-platform rows fail even when all three conditions are true, while the same console flag
// set to hide passes when all are false.
TEST(MenuBuilderRules, ConditionsDecideWhichRowsAreBuilt) {
    struct Case {
        const char* what;
        // A pointer to member lets one table set a different flag in each case. It is applied with
        // item.*c.flag below.
        Show uiMenuBuilder::MenuItem::*flag;
        Show value;
        // Judging by the cases, the second value says an album exists and the third that stickers
        // were collected. The continue cases move the first two together, so they do not show
        // which of the two decides.
        uiMenuBuilder::conditions c;
        bool built;
    };
    using M = uiMenuBuilder::MenuItem;
    const Case cases[] = {
        {"continue shown, nothing to continue", &M::m_resume, Show::show, {false, false, false}, false},
        {"continue shown, something to continue", &M::m_resume, Show::show, {true, true, false}, true},
        {"continue hidden, something to continue", &M::m_resume, Show::hide, {true, true, false}, false},
        {"first-time row, no album", &M::m_initial, Show::show, {false, false, false}, true},
        {"first-time row, an album", &M::m_initial, Show::show, {false, true, false}, false},
        {"hidden for first-timers, an album", &M::m_initial, Show::hide, {false, true, false}, true},
        {"stickers row, none collected", &M::m_stickers, Show::show, {false, true, false}, false},
        {"stickers row, some collected", &M::m_stickers, Show::show, {false, true, true}, true},
        {"no stickers row, some collected", &M::m_stickers, Show::hide, {false, true, true}, false},
        {"console row", &M::m_console, Show::show, {true, true, true}, false},
        {"demo row", &M::m_demo, Show::show, {true, true, true}, false},
        {"console hidden", &M::m_console, Show::hide, {false, false, false}, true},
        {"other platform row", &M::m_xbox, Show::show, {true, true, true}, false},
    };
    for (const Case& c : cases) {
        // A fresh item for each case keeps the other flags at their defaults. A flag left over
        // from an earlier case could otherwise decide the result.
        M item;
        item.*c.flag = c.value;
        EXPECT_EQ(uiMenuBuilder::Passes(item, c.c), c.built) << c.what;
    }
}

// The row starts inactive but its Icon child does not, so an icon found switched off after the
// build was hidden by the builder and not by the template.
const char* const kRow =
    R"({"name": "Row", "active": false, "components": [{"type": "RectTransform"}, {"type": "Button"}],
  "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
               {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "stringIdScript"}]}]})";
const char* const kSize =
    R"({"name": "Size", "active": false, "components": [{"type": "RectTransform"}, {"type": "uiResolutionSelect"}]})";
const char* const kApplyRow =
    R"({"name": "Apply", "active": false, "components": [{"type": "RectTransform"}, {"type": "Button"}, {"type": "uiApply"}]})";

class MenuBuilder : public UiTest {
protected:
    // The items argument is the inside of a JSON array, without its brackets. The returned builder
    // belongs to the world, so the pointer is good only until the next Begin or the end of the
    // test.
    uiMenuBuilder* Build(const std::string& items, int height = 720) {
        Begin(engine::HeadlessConfig{1280, height});
        // The templates are registered under the same paths that the scene's three asset fields
        // name, and before the scene that refers to them is loaded.
        world->LoadTemplateFromJson(kRow, "templates/row.json");
        world->LoadTemplateFromJson(kSize, "templates/size.json");
        world->LoadTemplateFromJson(kApplyRow, "templates/apply.json");
        saveData::LoadMain();
        Load(std::string(R"({"objects": [{"name": "Title", "components": [{"type": "RectTransform"}],
          "children": [{"name": "Menu", "components": [{"type": "RectTransform"}, {"type": "uiMenuBuilder",
            "m_menuItemTemplate": {"asset": "templates/row.json"},
            "m_menuResolutionTemplate": {"asset": "templates/size.json"},
            "m_menuApplyTemplate": {"asset": "templates/apply.json"},
            "m_spacing": 40, "m_menuItems": [)") +
             items + "]}]}]}]}");
        // Two frames run before the builder is handed out, and the tests then read m_createdItems
        // as already filled.
        Step(2);
        return Get<uiMenuBuilder>("Title/Menu");
    }
    // Reads the column in creation order. Rows lower on the screen have more negative values.
    std::vector<float> Ys(uiMenuBuilder* b) {
        std::vector<float> ys;
        for (auto& r : b->m_createdItems) ys.push_back(r->anchoredPosition().y);
        return ys;
    }
};

// Makes n comma-separated records with the ids row0, row1 and so on, and no icon. Numbering
// restarts with each call, so joined lists repeat ids. A count of zero gives an empty string,
// which would leave a stray comma if joined to another list.
std::string Items(int n, const char* type = "item") {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string(i ? "," : "") + R"({"m_stringId": "row)" + std::to_string(i) + R"(", "m_type": ")" + type +
             "\"}";
    return s;
}

TEST_F(MenuBuilder, RowsAreSpacedAndCompressedOnShortScreens) {
    uiMenuBuilder* b = Build(Items(5));
    ASSERT_EQ(b->m_createdItems.size(), 5u);
    EXPECT_EQ(Ys(b), (std::vector<float>{0, -40, -80, -120, -160}));
    // a = 10 + 4 x 40 = 170; on 300 the step becomes 40 - ceil(40 x 0.5 / 5) = 36.
    b->ResolutionAlign(300);
    EXPECT_EQ(Ys(b), (std::vector<float>{0, -36, -72, -108, -144}));
    // Going back to 400 must give the full step of 40 again, because 170 is less than half of 400.
    // This also shows that each alignment starts from the configured spacing and not from the 36
    // left by the previous call.
    b->ResolutionAlign(400);
    EXPECT_EQ(Ys(b), (std::vector<float>{0, -40, -80, -120, -160}));
    // The label keys come from the records; a row without an icon hides its icon image.
    EXPECT_EQ(b->m_createdItems[2]->GetComponentInChildren<stringIdScript>(true)->m_stringID, "row2");
    EXPECT_FALSE(b->m_createdItems[0]->transform().Find("Icon")->gameObject().activeSelf());
}

TEST_F(MenuBuilder, EachApplyButtonGovernsTheResolutionRowsBuiltSinceThePreviousOne) {
    // The records build in this order: resolution rows at 0 and 1, an apply button at 2, a
    // resolution row at 3 and an apply button at 4. The indexes below rely on it.
    uiMenuBuilder* b = Build(Items(2, "resolution") + "," + Items(1, "apply") + "," + Items(1, "resolution") + "," +
                             Items(1, "apply") + "," + Items(1, "zoneChange"));
    // The zone-change record builds nothing but still takes its place in the column.
    ASSERT_EQ(b->m_createdItems.size(), 5u);
    auto* first = b->m_createdItems[2]->GetComponent<uiApply>();
    auto* second = b->m_createdItems[4]->GetComponent<uiApply>();
    ASSERT_EQ(first->m_resolutions.size(), 2u);
    // The second button holds one row and not three, so the list of waiting resolution rows is
    // emptied once a button has taken them.
    ASSERT_EQ(second->m_resolutions.size(), 1u);
    EXPECT_EQ(first->m_resolutions[1].get(), b->m_createdItems[1]->GetComponent<uiResolutionSelect>());
    EXPECT_EQ(second->m_resolutions[0].get(), b->m_createdItems[3]->GetComponent<uiResolutionSelect>());
    // The link runs both ways: the button lists its rows and each row has a reference to its
    // button. Row 3 was built before button 4, so its reference can only be filled in when the
    // button arrives.
    EXPECT_EQ(b->m_createdItems[3]->GetComponent<uiResolutionSelect>()->m_apply.get(), second);
}

}  // namespace
