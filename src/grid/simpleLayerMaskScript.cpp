#include "grid/simpleLayerMaskScript.h"

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "grid/groundNodeDefineScript.h"

ENGINE_REGISTER_COMPONENT(simpleLayerMaskScript)

void simpleLayerMaskScript::fields(engine::Fields& f) { f("m_maskLevel", m_maskLevel); }

void simpleLayerMaskScript::Init(zoneScript* zone) {
    m_zone = zone;
    groundNodeDefineScript* anchor = GetComponent<groundNodeDefineScript>();
    if (!anchor) {
        engine::Log::Warning("script not attached to an groundNodeDefineScript instance!!!", this);
        return;
    }
    if (!zone) return;
    anchor->Register(zone);
    // An anchor that found no node has said so itself; there is no rectangle to write.
    if (anchor->index() == -1) return;
    zone->SetGridMaskLevel(anchor->index(), anchor->m_xWidth, anchor->m_yWidth, m_maskLevel);
}
