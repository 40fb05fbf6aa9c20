// The screen of a device part: a plug-in whose animation the device drives.
// LATER: its animation, flicker and time reporting, with the devices; a plain plug-in with neutral
// answers until then.
#pragma once

#include "grid/attachmentBaseScript.h"

class computerDisplayScript : public attachmentBaseScript {
    ENGINE_COMPONENT(computerDisplayScript)
    // LATER: screen animations, flicker and time sync with the computers and consoles.
};
