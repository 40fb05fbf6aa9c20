#include "stage/capture.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/io/exportFile.h"
#include "engine/render/camera.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(capture)

engine::Framebuffer capture::CaptureFrame() const {
    const engine::Camera* stageCamera = GetComponent<engine::Camera>();
    engine::World* world = gameObject().world();
    if (!stageCamera || !world) return {};
    struct Shot {
        std::shared_ptr<engine::RenderTarget> target;
        engine::Object* camera = nullptr;
        ~Shot() {
            if (camera) engine::DestroyImmediate(camera);
            if (target) engine::RenderTarget::ReleaseTemporary(target);
        }
    } shot;
    // Only the kept block is rendered, at the same scale: 1024 pixels over 2 x 5.12 units, so the
    // 800-pixel target is the shot's centred block (lower-left corner at 112, 112).
    shot.target = engine::RenderTarget::GetTemporary(kFrameSize, kFrameSize);
    shot.camera = world->CreateObject("captureCamera");
    auto* cam = shot.camera->AddComponent<engine::Camera>();
    cam->set_enabled(false);
    cam->CopyFrom(*stageCamera);
    cam->set_orthographicSize(kCaptureSize * static_cast<float>(kFrameSize) / 1024.0f);
    cam->set_targetTexture(shot.target);
    cam->Render();
    return shot.target->image();
}

void capture::OnRenderObject() {
    // The frame's state is final here: the step the stage just replayed is what the camera shows.
    if (!m_captureNextFrame || m_encoding) return;
    m_captureNextFrame = false;
    engine::Framebuffer frame = CaptureFrame();
    if (frame.empty()) {
        engine::Log::Warning("capture : the stage has no camera", this);
        return;
    }
    if (!m_writer) {
        m_settings.width = m_settings.height = kFrameSize;
        m_writer = std::make_unique<engine::GifWriter>(m_settings);
    }
    if (m_writer->Add(frame)) ++m_framesCaptured;
}

void capture::Encode(float _framerate) {
    m_framerate = _framerate;
    engine::Log::Info("Starting encode with " + std::to_string(std::min(m_framesCaptured, m_settings.maxFrames)) +
                      " frames");
    m_encoding = true;
    m_captureNextFrame = false;
    if (m_writer) m_writer->Finish(m_framerate);
}

void capture::Update() {
    if (!m_encoding) return;
    if (!m_writer) {
        // Nothing was captured: no file, and the stage still hears the end.
        Complete({});
        return;
    }
    if (!m_writer->done()) return;
    std::vector<uint8_t> bytes = m_writer->TakeBytes();
    const std::string failure = m_writer->error();
    m_writer.reset();
    if (!failure.empty()) engine::Log::Warning("screenshot failed : " + failure, this);
    std::string path;
    if (!bytes.empty()) {
        engine::Log::Info("Encode Complete, writing " + std::to_string(bytes.size()) + " bytes");
        try {
            const std::string folder = m_folder.empty() ? gameStateScript::GetPathGif() : m_folder;
            if (auto written = engine::exports::ExportBytes(folder, ".gif", bytes)) path = *written;
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("screenshot failed : ") + e.what(), this);
        }
    }
    Complete(path);
}

void capture::Complete(const std::string& path) {
    m_encoding = false;
    m_finished = true;
    m_path = path;
    gameScript* game = GetComponent<gameScript>();
    if (!game) game = gameScript::Find();
    if (game) game->EncodeFinish(path);
}

// The worker stops between two frames and is joined before the frames go.
void capture::OnDestroy() { m_writer.reset(); }
void capture::OnApplicationQuit() { m_writer.reset(); }
