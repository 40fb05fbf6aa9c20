// Photo mode's borders and filters: the option grids, the choices, the intensity slider and keys,
// the screen transition's fade and the reset when photo mode closes.
#include <algorithm>

#include "album/photoModeData.h"
#include "album/photoModeScript.h"
#include "album/uiSliderGeneric.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/camera.h"
#include "engine/render/postprocess.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "stage/gameScript.h"
#include "ui/gameUIScript.h"

namespace {

// A null material is skipped, which is the case whenever no "grad" overlay was found and
// m_filterMat stayed null.
void SetAmount(engine::Material* m, float v) {
    if (m) m->SetFloat("_Amount", v);
}

// The strength goes into the brightness with alpha fixed at 1, so 0.5 gives an opaque mid grey and
// not a half transparent white.
void SetMesh(engine::SpriteRenderer* mesh, float grey) {
    if (mesh) mesh->set_color({grey, grey, grey, 1});
}

}  // namespace

// Prepares the scene objects that SetSelect, SetSlide and ApplyFilterLerp later drive. It clears
// no earlier option buttons, so a second call would add another set on top of the first.
void photoModeScript::BuildOptionGrids() {
    gameScript* g = game();
    // 1. The pixel mesh lies over the whole view, not under the screen: it rides on the stage camera,
    // so a pan keeps it over the picture.
    if (engine::SpriteRenderer* mesh = m_pixelMesh.get()) {
        mesh->transform().SetParent(g ? &g->transform() : nullptr, false);
        mesh->transform().set_localPosition({0, 0, 1});
        // Stays off until SetSelect picks a filter whose meshStrength is above 0.
        mesh->set_enabled(false);
    }
    // The filters are volumes: the stage camera runs them once it has a post-processing layer (a stage
    // without lighting profiles has none yet).
    if (g && !g->GetComponent<engine::PostProcessLayer>() && g->GetComponent<engine::Camera>())
        g->gameObject().AddComponent<engine::PostProcessLayer>();
    // 2.
    if (uiSliderGeneric* slider = m_sliderFilter.get()) {
        slider->SetSlide(0, this);
        slider->Enable(false);
    }
    // 3. Three columns, 60 pixels apart.
    if (photoModeData* data = m_data.get()) {
        // Shared by both lists: iconOf hides their different entry types, and id is what each
        // button hands back to SetSelect (0 border, 1 filter). A missing panel or template leaves
        // that grid empty.
        auto grid = [&](engine::Object* panel, int32_t id, size_t count, auto iconOf) {
            engine::Object* tpl = m_tabOptionTemplate.get();
            if (!panel || !tpl) return;
            for (size_t i = 0; i < count; ++i) {
                engine::Object* o = engine::Instantiate(tpl, &panel->transform());
                o->SetActive(true);
                // Entry 4 lands in column 1, row 1, so its button sits at {69, -116}.
                const float col = static_cast<float>(i % 3), row = static_cast<float>(i / 3);
                if (auto* rect = o->GetComponent<engine::ui::RectTransform>())
                    rect->set_anchoredPosition({9 + 60 * col, -56 - 60 * row});
                if (auto* image = o->GetComponent<engine::ui::Image>()) image->set_sprite(iconOf(i));
                if (auto* button = o->GetComponent<engine::ui::Button>()) {
                    // Copied per button, because the loop counter is gone by the time a click
                    // arrives.
                    const int32_t index = static_cast<int32_t>(i);
                    button->onClick.AddListener([this, id, index](const engine::Arg&) { SetSelect(id, index); });
                }
            }
        };
        grid(m_tabBorders.get(), 0, data->m_borders.size(), [&](size_t i) { return data->m_borders[i].icon; });
        grid(m_tabFilters.get(), 1, data->m_filters.size(), [&](size_t i) { return data->m_filters[i].icon; });
    }
    // 4. An own copy of the gradient overlay's material, so "_Amount" touches only this stage's.
    if (!m_grad && g)
        for (engine::ui::QuadRenderer* quad : g->GetComponentsInChildren<engine::ui::QuadRenderer>(true))
            if (quad->gameObject().name == "grad") {
                m_grad = quad;
                break;
            }
    // A borrowed pointer into the overlay's material, usable only as long as that quad exists.
    m_filterMat = m_grad ? &m_grad->ownMaterial() : nullptr;
}

// Moves only the marker and changes no choice. Its offsets differ from the buttons' by {8, 5}, so
// index 4 puts it at {77, -111}, over the button at {69, -116}. The index isn't checked here; the
// other overload does that before calling.
void photoModeScript::SetSelect(int32_t index) {
    if (engine::ui::RectTransform* marker = m_tabSelect.get())
        marker->set_anchoredPosition(
            {17 + 60 * static_cast<float>(index % 3), -51 - 60 * static_cast<float>(index / 3)});
}

void photoModeScript::SetSelect(int32_t id, int32_t index) {
    if (gameUIScript* ui = m_uiScript.get()) ui->Change();
    photoModeData* data = m_data.get();
    // Missing data counts as an empty list, so every border or filter index is refused below and
    // the branches can use data without a null check.
    const size_t count = !data ? 0 : id == 0 ? data->m_borders.size() : id == 1 ? data->m_filters.size() : 0;
    // A choice outside the list (a stale button, a list stepper without a list) is refused.
    if ((id == 0 || id == 1) && (index < 0 || static_cast<size_t>(index) >= count)) {
        engine::Log::Warning("SetSelect : no " + std::string(id == 0 ? "border " : "filter ") + std::to_string(index),
                             this);
        // The earlier choice, its effects and the marker stay as they were.
        return;
    }
    if (id == 1) {
        const photoModeData::photoModeFilter& f = data->m_filters[static_cast<size_t>(index)];
        if (engine::PostProcessVolume* v = m_filter.get()) v->set_profile(f.profile);
        m_filterHideGradient = f.hideGradient;
        // An amount of 0 takes the gradient away and 1 shows it in full, so a filter that keeps
        // the gradient also undoes what the one before it hid.
        SetAmount(m_filterMat, f.hideGradient ? 0.0f : 1.0f);
        m_filterMeshStrength = f.meshStrength;
        if (engine::SpriteRenderer* mesh = m_pixelMesh.get()) {
            mesh->set_enabled(f.meshStrength > 0);
            if (f.meshStrength > 0) SetMesh(mesh, f.meshStrength);
        }
        if (engine::PostProcessVolume* v = m_filter.get()) v->set_weight(1);
        if (uiSliderGeneric* slider = m_sliderFilter.get()) {
            // Entry 0 has no intensity to adjust, so its slider rests at 0 and disabled; the
            // others start at full strength.
            slider->SetSlide(index > 0 ? 1.0f : 0.0f);
            slider->Enable(index > 0);
        }
        m_currentFilter = index;
        SetSelect(index);
    } else if (id == 0) {
        if (engine::Object* shown = m_activeBorder.get()) engine::Destroy(shown);
        // Cleared at once, since an entry with an empty path or a template that doesn't load puts
        // nothing in its place.
        m_activeBorder = {};
        const std::string& path = data->m_borders[static_cast<size_t>(index)].templatePath;
        if (!path.empty() && m_border)
            if (engine::Object* tpl = gameObject().world()->LoadTemplate(path)) {
                engine::Object* o = engine::Instantiate(tpl, &m_border->transform());
                o->SetActive(true);
                m_activeBorder = o;
            }
        // Recorded even when no border object was made, so an entry without a template still
        // counts as the current choice.
        m_currentBorder = index;
        SetSelect(index);
    }
}

// Spreads one slider value over the filter's parts. At 0.5 the weight becomes 0.505, a hidden
// gradient returns to an amount of 0.5, and a mesh strength of 0.8 is drawn at 0.4.
void photoModeScript::SetSlide(float value, bool increase) {
    // The weight never drops to 0: the volume would stop and the profile's look would jump.
    if (engine::PostProcessVolume* v = m_filter.get()) v->set_weight(engine::Lerp(0.01f, 1, value));
    // Runs against the weight: the gradient comes back as the filter weakens, and at 1 it matches
    // what SetSelect set.
    if (m_filterHideGradient) SetAmount(m_filterMat, 1 - value);
    if (m_filterMeshStrength > 0) SetMesh(m_pixelMesh.get(), m_filterMeshStrength * value);
    if (gameUIScript* ui = m_uiScript.get()) ui->Slide(increase);
}

// Scales the look by t without touching the slider, so the chosen intensity survives the
// transition. With the slider at 0.8 and t at 0.5, the weight is 0.4 and a hidden gradient's
// amount 0.6.
void photoModeScript::ApplyFilterLerp(float t) {
    const float value = m_sliderFilter ? m_sliderFilter->value() : 1.0f;
    if (engine::PostProcessVolume* v = m_filter.get()) v->set_weight(value * t);
    if (m_filterHideGradient) SetAmount(m_filterMat, 1 - value * t);
    if (m_filterMeshStrength > 0) {
        SetMesh(m_pixelMesh.get(), m_filterMeshStrength * t);
        // A strength of 0 is still opaque black in the mesh's colour, so the mesh is switched off
        // as well.
        if (t <= 0)
            if (engine::SpriteRenderer* mesh = m_pixelMesh.get()) mesh->set_enabled(false);
    }
}

void photoModeScript::FilterKeysStep() {
    uiSliderGeneric* slider = m_sliderFilter.get();
    if (!slider) return;
    // One step per call at most, and an increase wins when both directions are pressed.
    if (in().IsPressed(InputAction::Filter_IntensityInc, false) || in().IsPressed(InputAction::Menu_Slider_Right, true))
        slider->Increase();
    else if (in().IsPressed(InputAction::Filter_IntensityDec, false))
        slider->Decrease();
    else if (in().IsPressed(InputAction::Menu_Slider_Left, true))
        slider->Decrease();
}

void photoModeScript::ResetEffects() {
    if (engine::Object* shown = m_activeBorder.get()) engine::Destroy(shown);
    m_activeBorder = {};
    // Set directly and not through SetSelect, which would also call Change() on the UI script.
    m_currentBorder = m_currentFilter = 0;
    if (engine::PostProcessVolume* v = m_filter.get()) {
        // Dropping the profile is what removes the look, so the weight can go back to full for the
        // next filter.
        v->set_profile(nullptr);
        v->set_weight(1);
    }
    m_filterHideGradient = false;
    SetAmount(m_filterMat, 1);
    // With this at 0 and the gradient flag cleared, SetSlide and ApplyFilterLerp leave the mesh
    // and the gradient alone until another filter is chosen.
    m_filterMeshStrength = 0;
    if (engine::SpriteRenderer* mesh = m_pixelMesh.get()) mesh->set_enabled(false);
    if (uiSliderGeneric* slider = m_sliderFilter.get()) {
        slider->SetSlide(1);
        slider->Enable(false);
    }
}
