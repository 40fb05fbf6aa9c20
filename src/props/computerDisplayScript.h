// The screen of a device part: a plug-in whose animation the device drives. Its animation, flicker
// and time reporting come with the devices; until then it is a plain plug-in with neutral answers.
#pragma once

#include "grid/attachmentBaseScript.h"

class computerDisplayScript : public attachmentBaseScript {
    ENGINE_COMPONENT(computerDisplayScript)
    // LATER: screen animations, flicker and time sync with the computers and consoles.
};
