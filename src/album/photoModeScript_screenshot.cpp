// Photo mode's screenshot: the frame without the controls or the cursor, as a PNG under the next
// export name of the screenshot folder, the flash and the note with the file's path.
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "album/photoModeScript.h"
#include "engine/core/log.h"
#include "engine/io/exportFile.h"
#include "engine/io/png.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "input/uiCursor.h"
#include "stage/stageServices.h"
#include "state/gameStateScript.h"
#include "state/stringIdScript.h"
#include "ui/gameUIScript.h"

namespace {

// The framebuffer at the presenter's whole factor, as the player sees it, without the window's margins.
std::vector<uint8_t> EncodeFrame() {
    const engine::Framebuffer& fb = engine::Graphics::framebuffer();
    const int fw = fb.width(), fh = fb.height();
    if (fw <= 0 || fh <= 0) throw std::runtime_error("the screen holds no image");
    int factor = 1;
    if (engine::Screen::backend() != nullptr)
        factor = std::max(1, std::min(engine::Screen::width() / fw, engine::Screen::height() / fh));
    const auto* src = reinterpret_cast<const uint8_t*>(fb.data());
    if (factor == 1) {
        engine::PixelSource s{src, fw, fh, fw * 4, false};
        return engine::Png::Encode(s, false);
    }
    const int w = fw * factor, h = fh * factor;
    std::vector<uint8_t> big(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = fb.row(y / factor);
        auto* out = reinterpret_cast<uint32_t*>(big.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4);
        for (int x = 0; x < w; ++x) out[x] = row[x / factor];
    }
    engine::PixelSource s{big.data(), w, h, w * 4, false};
    return engine::Png::Encode(s, false);
}

}  // namespace

std::string photoModeScript::ScreenshotFolder() const {
    return m_screenshotFolder.empty() ? gameStateScript::GetPathScreenshot() : m_screenshotFolder;
}

void photoModeScript::TakeScreenshot() {
    engine::Log::Info("TakeScreenshot", this);
    // One at a time: a second press before the frame is drawn would save the same frame twice.
    if (m_screenshotRunning) return;
    StartRoutine(ScreenshotRoutine());
}

engine::Routine photoModeScript::ScreenshotRoutine() {
    m_screenshotRunning = true;
    const bool shown = m_menuVisible;
    // 1. The frame is drawn without the controls and the cursor.
    if (shown) {
        if (engine::ui::CanvasGroup* hud = m_hud.get()) hud->set_alpha(0);
        if (uiCursor* cursor = stageServices::GetCursor()) cursor->ShowCursor(false);
    }
    // 2.
    co_await engine::EndOfFrame();
    try {
        // 3. and 4.
        const std::vector<uint8_t> png = EncodeFrame();
        // Throws when the folder cannot be made or the file written; none when every name is taken.
        const std::optional<std::string> path = engine::exports::ExportBytes(ScreenshotFolder(), ".png", png);
        if (path) {
            engine::Log::Info("going to save screenshot as : " + *path, this);
            // The note only for a file that is there.
            std::error_code ec;
            if (std::filesystem::is_regular_file(*path, ec)) ScreenshotText(*path);
        }
        // 5.
        m_flashAlpha = 1;  // the flash starts over
        if (gameUIScript* ui = m_uiScript.get()) ui->Screenshot();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("screenshot failed : ") + e.what(), this);
    }
    // 7.
    if (shown) {
        if (engine::ui::CanvasGroup* hud = m_hud.get()) hud->set_alpha(1);
        RefreshCursor();
    }
    m_screenshotRunning = false;
}

void photoModeScript::ScreenshotText(const std::string& filepath) {
    engine::ui::Text* text = m_screenshotText.get();
    engine::ui::RectTransform* holder = m_screenshotTextHolder.get();
    if (text) {
        if (auto font = gameStateScript::GetFont(stringIdScript::fontStyle::small)) text->set_font(font);
        const std::string full = gameStateScript::GetString("photo_save_computer") + " " + filepath;
        const float width = text->rectTransform() ? text->rectTransform()->rect().width : 0;
        text->set_text(WrapNote(full, width, [text](const std::string& piece) {
            text->set_text(piece);
            return text->preferredWidth();
        }));
    }
    if (holder) {
        holder->gameObject().SetActive(true);
        holder->set_anchoredPosition({0, 0});
    }
    m_screenshotTextTimer = 5;
}

void photoModeScript::NoteStep(float dt) {
    // The flash fades out over a quarter second.
    if (engine::ui::Graphic* flash = m_flash.get()) {
        const bool was = m_flashAlpha > 0;
        m_flashAlpha = std::max(0.0f, m_flashAlpha - dt * 4);
        if (was || flash->color().a != 0) {
            engine::Color c = flash->color();
            c.a = m_flashAlpha;
            flash->set_color(c);
        }
    }
    if (m_screenshotTextTimer <= 0) return;
    m_screenshotTextTimer -= dt;
    engine::ui::RectTransform* holder = m_screenshotTextHolder.get();
    if (!holder) return;
    if (m_screenshotTextTimer <= 0) {
        holder->gameObject().SetActive(false);
    } else if (m_screenshotTextTimer < 1) {
        const float t = m_screenshotTextTimer;
        holder->set_anchoredPosition(
            {holder->anchoredPosition().x, engine::Round((1 - t * t) * holder->rect().height)});
    }
}
