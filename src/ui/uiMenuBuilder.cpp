/*
 * Start launches Build as a routine because the rows depend on the saves, which may still be
 * loading. Build walks the records in order, drops those Passes rejects, copies the template the
 * type calls for, fills it in and keeps it in m_createdItems; ResolutionAlign then sets final
 * positions from that list. Record order matters beyond layout: resolution rows wait until the
 * next apply record takes them, and navigation links join a row to the one before it.
 * DisableResumeRows acts on rows noted during Build.
 */
#include "ui/uiMenuBuilder.h"

#include <cmath>

#include "engine/platform/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/UI.h"
#include "input/uiGamepadNavigationElement.h"
#include "input/uiGamepadNavigationGroup.h"
#include "state/saveData.h"
#include "state/stringIdScript.h"
#include "ui/frontendUIScript.h"
#include "ui/uiApply.h"
#include "ui/uiResolutionSelect.h"
#include "ui/uiSlider.h"
#include "ui/uiStringSelect.h"

ENGINE_REGISTER_COMPONENT(uiMenuBuilder)

void uiMenuBuilder::MenuItem::fields(engine::Fields& f) {
    f("m_stringId", m_stringId);
    f("m_icon", m_icon);
    f("m_type", m_type);
    f("m_demo", m_demo);
    f("m_console", m_console);
    f("m_resume", m_resume);
    f("m_initial", m_initial);
    f("m_stickers", m_stickers);
    f("m_xbox", m_xbox);
    f("m_event", m_event);
}

void uiMenuBuilder::fields(engine::Fields& f) {
    f("m_menuItemTemplate", m_menuItemTemplate);
    f("m_menuSliderTemplate", m_menuSliderTemplate);
    f("m_menuToggleTemplate", m_menuToggleTemplate);
    f("m_menuResolutionTemplate", m_menuResolutionTemplate);
    f("m_menuApplyTemplate", m_menuApplyTemplate);
    f("m_menuObject", m_menuObject);
    f("m_offset", m_offset);
    f("m_spacing", m_spacing);
    f("generateLinkedNavigation", generateLinkedNavigation);
    f("m_menuItems", m_menuItems);
    f("output", output);
}

bool uiMenuBuilder::Passes(const MenuItem& item, const conditions& c) {
    // A rule of none passes either way, show needs the condition to hold and hide needs it not to.
    // With resume true, a hide rule compares false with true and drops the item.
    auto rule = [](showType t, bool holds) { return t == showType::none || (t == showType::show) == holds; };
    // Demo, console and other-platform rows belong to builds this game never makes.
    if (item.m_demo == showType::show || item.m_console == showType::show || item.m_xbox == showType::show)
        return false;
    // The rules must all pass. m_initial is tested against the absence of albums, so show there
    // means a row for a player with none yet.
    return rule(item.m_resume, c.resume) && rule(item.m_initial, !c.albums) && rule(item.m_stickers, c.stickers);
}

void uiMenuBuilder::Start() { StartRoutine(Build()); }

namespace {
engine::ui::RectTransform* Create(const engine::Ref<engine::ui::RectTransform>& tpl, engine::Transform& parent) {
    // An unset template gives null, and Build then skips the row instead of failing.
    if (!tpl) return nullptr;
    engine::Object* copy = engine::Instantiate(&tpl->gameObject(), &parent);
    return copy ? copy->GetComponent<engine::ui::RectTransform>() : nullptr;
}
}  // namespace

engine::Routine uiMenuBuilder::Build() {
    engine::Transform& parent = transform();
    while (!saveData::SaveDataLoaded()) co_await engine::NextFrame();
    // Read after the wait so the rules see loaded saves, and read once so every item is judged by
    // the same state.
    const conditions c{saveData::CheckResume(), saveData::AlbumsExist(), saveData::HasStickers()};
    float y = m_offset.y;
    std::vector<engine::Ref<uiResolutionSelect>> pending;
    engine::Ref<uiGamepadNavigationElement> previous;
    for (const MenuItem& item : m_menuItems) {
        if (!Passes(item, c)) continue;
        engine::ui::RectTransform* row = nullptr;
        switch (item.m_type) {
            case menuType::item:
                if ((row = Create(m_menuItemTemplate, parent))) {
                    engine::ui::Image* icon = nullptr;
                    // The icon is the first image on a child object; an image on the row's own
                    // object is passed over, or the sprite would replace that one.
                    for (auto* img : row->GetComponentsInChildren<engine::ui::Image>(true))
                        if (&img->gameObject() != &row->gameObject()) {
                            icon = img;
                            break;
                        }
                    if (icon) {
                        if (item.m_icon) icon->set_sprite(item.m_icon);
                        else
                            icon->gameObject().SetActive(false);
                    }
                    if (auto* b = row->GetComponentInChildren<engine::ui::Button>(true))
                        b->onClick.persistent = item.m_event.persistent;
                }
                break;
            case menuType::volumeMusic:
            case menuType::volumeSfx:
            case menuType::volumeMaster:
                if ((row = Create(m_menuSliderTemplate, parent))) {
                    if (auto* s = row->GetComponentInChildren<uiSlider>(true)) {
                        // The slider uses this string as its preference key. It must be set before
                        // the slider's Start, which loads nothing while the key is empty.
                        s->m_type = item.m_type == menuType::volumeMusic ? "volume_music"
                                    : item.m_type == menuType::volumeSfx ? "volume_sfx"
                                                                         : "volume_master";
                        s->m_uiScript = m_menuObject;
                    }
                }
                break;
            case menuType::resolution:
                if ((row = Create(m_menuResolutionTemplate, parent))) {
                    if (auto* r = row->GetComponentInChildren<uiResolutionSelect>(true)) {
                        // The title script is looked for on the grandparent of the rows. If it is
                        // missing, SetEvents gets null and the buttons still step through sizes,
                        // without the call to Change.
                        engine::Transform* up = parent.parent();
                        r->SetEvents(up ? up->gameObject().GetComponent<frontendUIScript>() : nullptr);
                        pending.emplace_back(r);
                    }
                }
                break;
            case menuType::apply:
                if ((row = Create(m_menuApplyTemplate, parent))) {
                    if (auto* b = row->GetComponentInChildren<engine::ui::Button>(true))
                        b->onClick.persistent = item.m_event.persistent;
                    engine::Log::Info("apply events added", this);
                    // The button takes the resolution rows gathered since the previous apply
                    // record, so those records must come before it. Clearing the list afterwards
                    // keeps a later apply button from taking them too.
                    if (auto* a = row->GetComponentInChildren<uiApply>(true)) a->SetOptions(pending, {});
                    pending.clear();
                }
                break;
            default: break;
        }
        if (row) {
            row->set_anchoredPosition({m_offset.x, y});
            if (auto* label = row->GetComponentInChildren<stringIdScript>(true)) {
                label->m_stringID = item.m_stringId;
                // A label that has already started is told to set its text again, since its id has
                // just changed.
                if (label->started()) label->SetString();
            }
            row->gameObject().SetActive(true);
            m_createdItems.emplace_back(row);
            // Only rows with a show rule are noted; a row that hides when a resume exists is left
            // alone by DisableResumeRows.
            if (item.m_resume == showType::show) m_resumeRows.emplace_back(row);
            if (auto* element = row->GetComponentInChildren<uiGamepadNavigationElement>(true)) {
                // A row without a navigation element leaves previous as it was, so the link runs
                // across it to the next row that has one.
                if (generateLinkedNavigation && previous) UI::CreateVerticalNavigationLink(previous.get(), element);
                previous = element;
            }
        }
        // The step is taken even when no row was made, but the gap does not last: ResolutionAlign
        // places rows by their index among the created ones.
        y -= m_spacing;
    }
    if (auto* group = GetComponent<uiGamepadNavigationGroup>()) group->Refresh();
    int scale = 1;
    // Kept at 1 or more because it divides the screen height below, turning pixels into canvas
    // units: 1080 at scale 3 gives 360.
    if (auto* canvas = GetComponentInParent<engine::ui::Canvas>()) scale = std::max(1, canvas->scaleFactor());
    m_built = true;
    ResolutionAlign(engine::Screen::height() / scale);
}

// Compares twice the list's reach, a, with the height and narrows the step if it is larger. With
// offset 0, spacing 40 and 8 rows, a is 290; at height 360 the excess is 220, half of it over 8
// rows is 13.75, rounded up to 14, so the step becomes 26. Positions are worked out afresh from
// m_spacing, so repeated calls do not add up.
void uiMenuBuilder::ResolutionAlign(int height) {
    const int n = static_cast<int>(m_createdItems.size());
    if (n == 0) return;
    const float a = m_offset.y + 10 + m_spacing * static_cast<float>(n - 1);
    float step = m_spacing;
    if (2 * a > static_cast<float>(height))
        step = m_spacing - std::ceil((2 * a - static_cast<float>(height)) * 0.5f / static_cast<float>(n));
    for (int i = 0; i < n; ++i)
        if (m_createdItems[i]) m_createdItems[i]->set_anchoredPosition({m_offset.x, m_offset.y - i * step});
}

// Has no effect before Build has made the rows; built() tells when they are all there.
void uiMenuBuilder::DisableResumeRows() {
    for (auto& row : m_resumeRows)
        if (row)
            for (auto* b : row->GetComponentsInChildren<engine::ui::Button>(true)) b->set_interactable(false);
}
