// The advert offers of a stage: the button beside an invalid held item, its rewards and the
// items-anywhere rule each stage starts with. On this platform no advert can be shown, so the
// button's request goes nowhere and no reward arrives.
#include <algorithm>

#include "engine/io/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "state/AndroidAdLib.h"
#include "state/gameStateScript.h"

void gameScript::SetitemValidNow() {
    InputUI();
    if (AndroidAdLib* lib = AndroidAdLib::Instance()) lib->AdShowReward("//广告设置物品随意放置", "SetitemValidVideo");
}

void gameScript::SetitemValidGuanggao() {
    if (itemScript* held = m_selection.item.get()) held->openNowGuangGao = true;
}

void gameScript::setSceneAnyWhere() {
    for (size_t k = 0; k < m_isStage.size(); ++k) {
        if (!m_isStage[k]) continue;
        if (engine::PlayerPrefs::GetInt("endnum" + std::to_string(k + 1), 0) == 1) {
            gameStateScript::SetAccessSetting(gameStateScript::accessSetting::itemsanywhere, 1);
            SetItemsValidAnywhere();
        } else {
            setItemsAnyWhereFalse();
        }
    }
}

void gameScript::setItemsAnyWhereFalse() {
    gameStateScript::SetAccessSetting(gameStateScript::accessSetting::itemsanywhere, 0);
    if (gameScript* first = gameScript::Find()) first->m_itemsValidAnywhere = false;
}

void gameScript::AdvertButtonStep() {
    WarnBannerStep();
    engine::Object* button = m_placeAnywhereButton.get();
    if (!button) return;
    const bool overlay = m_validationOverlay && m_validationOverlay->enabled();
    itemScript* held = m_selection.item.get();
    if (!overlay || !held) {
        button->SetActive(false);
        return;
    }
    // A valid held item leaves the button where and as it was.
    if (held->isValid()) return;
    button->SetActive(true);
    engine::Collider2D* collider = held->collider();
    engine::Camera* cam = GetComponent<engine::Camera>();
    engine::ui::Canvas* canvas = m_canvas.get();
    auto* rect = button->GetComponent<engine::ui::RectTransform>();
    auto* canvasRect = canvas ? canvas->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!collider || !cam || !rect || !canvasRect) return;
    // Bounds answer whether or not the collider is enabled.
    const engine::Bounds b = collider->bounds();
    auto local = [&](float x) {
        const engine::Vector3 s = cam->WorldToScreenPoint({x, b.center.y, 0});
        engine::Vector2 p;
        engine::ui::RectTransform::ScreenPointToLocalPointInRectangle(*canvasRect, {s.x, s.y}, nullptr, p);
        return p;
    };
    const auto area = canvasRect->rect();
    engine::Vector2 at = local(b.center.x + b.extents.x);
    if (at.x + 46 < area.width / 2) {
        rect->set_pivot({0, 0.5f});
        at.x += 6;
    } else {
        at = local(b.center.x - b.extents.x);
        rect->set_pivot({1, 0.5f});
        at.x -= 6;
    }
    const float limit = (area.height - rect->rect().height) / 2 - 2;
    at.y = std::clamp(at.y, -limit, limit);
    rect->set_anchoredPosition(at);
}

// The room banner: what to do in the active room, written only when it changes. Its fixed texts are not
// in the language tables, so our scenes keep it hidden.
void gameScript::WarnBannerStep() {
    engine::Object* textObject = WarnText.get();
    const zoneScript* z = zone();
    if (!textObject || !z) return;
    size_t valid = 0, items = 0;
    for (const auto& item : z->m_items)
        if (item) {
            ++items;
            valid += item->isValid() ? 1 : 0;
        }
    const bool done = valid == items;
    const std::string text = done ? "此区域的物品已完成，请前往其它房间查看" : "请把闪烁的物品放到合适的位置!";
    auto* label = textObject->GetComponent<engine::ui::Text>();
    if (!label || label->text() == text) return;
    label->set_text(text);
    if (engine::Object* back = WarnImage.get())
        if (auto* image = back->GetComponent<engine::ui::Image>())
            image->set_color(done ? engine::Color{80 / 255.0f, 1, 133 / 255.0f, 1}
                                  : engine::Color{1, 132 / 255.0f, 132 / 255.0f, 1});
}
