// Awards a sticker when its item tops a stack tall enough: the stack count handed to Stack is the
// number of items above the bottom one.
#pragma once

#include <cstdint>

#include "grid/attachmentBaseScript.h"
#include "stage/stageServices.h"

class stackCountScript : public attachmentBaseScript {
    ENGINE_COMPONENT(stackCountScript)
public:
    void Stack(int32_t _stack) override;
    void fields(engine::Fields& f) override;

    int32_t m_stackThreshold = 4;
    stageServices::stickers m_stickerUnlock = stageServices::stickers::sticker_blocks;
};
