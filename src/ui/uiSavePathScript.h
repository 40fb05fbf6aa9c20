// A capture-folder row: its button opens the desktop's folder dialog and the chosen folder becomes
// where screenshots, animated pictures or videos are written.
#pragma once

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/platform/folder_dialog.h"

class uiSavePathScript : public engine::Component {
    ENGINE_COMPONENT(uiSavePathScript)
public:
    enum class pathType : int32_t { image = 0, gif = 1, video = 2 };
    pathType m_type = pathType::image;

    // The folder of the row's kind now.
    std::string CurrentPath() const;
    void SetPath(const std::string& path) const;
    void ChangePath();
    void Reset();
    // The answer under way, if any (tests).
    const std::shared_ptr<engine::FolderDialog::Result>& pending() const { return m_pending; }

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void OnDestroy() override;

private:
    engine::Routine Choose();
    std::shared_ptr<engine::FolderDialog::Result> m_pending;
};

ENGINE_ENUM(uiSavePathScript::pathType, image, gif, video)
