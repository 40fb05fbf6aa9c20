// The replay's capture stand-ins: both report their file to the stage controller one frame later.
#include "stage/capture.h"

#include "engine/core/time.h"
#include "stage/encodeScreenScript.h"
#include "stage/gameScript.h"
#include "stage/videoRecordScript.h"

ENGINE_REGISTER_COMPONENT(capture)
ENGINE_REGISTER_COMPONENT(videoRecordScript)
ENGINE_REGISTER_COMPONENT(encodeScreenScript)

namespace {
void ReportNoFile() {
    if (gameScript* game = gameScript::Find()) game->EncodeFinish({});
}
}  // namespace

void capture::Encode(int32_t frameRate) {
    m_frameRate = frameRate;
    m_encoding = true;
    m_encodeFrame = engine::Time::frameCount;
}

void capture::Update() {
    if (!m_encoding || engine::Time::frameCount == m_encodeFrame) return;
    m_encoding = false;
    ReportNoFile();
}

void videoRecordScript::StopRecording() {
    if (!m_recording) return;
    m_recording = false;
    m_stopFrame = engine::Time::frameCount;
}

void videoRecordScript::Update() {
    if (m_stopFrame < 0 || engine::Time::frameCount == m_stopFrame) return;
    m_stopFrame = -1;
    ReportNoFile();
}
