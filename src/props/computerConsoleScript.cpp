#include "props/computerConsoleScript.h"

ENGINE_REGISTER_COMPONENT(computerConsoleScript)

void computerConsoleScript::fields(engine::Fields& f) {
    computerScript::fields(f);
    f("m_televisionId", m_televisionId);
    f("m_itemController", m_itemController);
    f("m_itemControllerVariant", m_itemControllerVariant);
}
