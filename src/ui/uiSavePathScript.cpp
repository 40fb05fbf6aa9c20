/*
 * Reads and writes one of three capture paths, picked by m_type, and lets the player change it
 * through a folder dialog. ChangePath starts Choose, which opens the dialog and waits across
 * frames for its result. m_pending shares that result with the dialog, so ChangePath can refuse a
 * second one and OnDestroy can mark the answer as unwanted.
 */
#include "ui/uiSavePathScript.h"

#include <filesystem>

#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(uiSavePathScript)

void uiSavePathScript::fields(engine::Fields& f) { f("m_type", m_type); }

void uiSavePathScript::bindings(engine::Bindings& b) {
    b.method("ChangePath", &uiSavePathScript::ChangePath);
    b.method("Reset", &uiSavePathScript::Reset);
}

std::string uiSavePathScript::CurrentPath() const {
    switch (m_type) {
        case pathType::gif: return gameStateScript::GetPathGif();
        case pathType::video: return gameStateScript::GetPathVideo();
        default: return gameStateScript::GetPathScreenshot();
    }
}

void uiSavePathScript::SetPath(const std::string& path) const {
    switch (m_type) {
        case pathType::gif: gameStateScript::SetPathGif(path); break;
        case pathType::video: gameStateScript::SetPathVideo(path); break;
        default: gameStateScript::SetPathScreenshot(path); break;
    }
}

void uiSavePathScript::Reset() { SetPath(""); }

void uiSavePathScript::ChangePath() {
    // m_pending is kept after a dialog ends, so its done flag decides whether a new one may open.
    if (m_pending && !m_pending->done) return;  // one dialog at a time
    StartRoutine(Choose());
}

void uiSavePathScript::OnDestroy() {
    // The answer may still come: nobody reads it.
    if (m_pending) m_pending->abandon = true;
}

engine::Routine uiSavePathScript::Choose() {
    co_await engine::NextFrame();
    const std::string start = CurrentPath();
    std::error_code ec;
    // A missing start folder is created first. If that fails, the routine ends with a warning and
    // no dialog opens.
    if (!start.empty() && !std::filesystem::exists(start, ec)) std::filesystem::create_directories(start, ec);
    if (ec) {
        engine::Log::Warning("path set failed : " + start + ": " + ec.message(), this);
        co_return;
    }
    engine::Cursor::set_visible(true);
    engine::FolderDialog::Request request;
    if (auto* text = GetComponentInChildren<engine::ui::Text>(true)) request.title = text->text();
    request.startFolder = start;
    request.parentWindow = engine::Screen::windowHandle();
    m_pending = engine::FolderDialog::Open(request);
    // The local copy is captured by value in the wait below, so the result stays alive for as long
    // as the wait needs it.
    const std::shared_ptr<engine::FolderDialog::Result> result = m_pending;
    // The routine stops with the row, so a row destroyed meanwhile never takes the answer.
    co_await engine::Until([result] { return result->done.load(); });
    if (!result->error.empty()) {
        engine::Log::Warning("path set failed : " + result->error, this);
        co_return;
    }
    // An answer with no folder leaves the path as it was; of several, the first is taken.
    if (!result->folders.empty()) SetPath(result->folders.front());
}
