#pragma once

#include "core/platform/audio_recorder_platform.h"

#include <QByteArray>

#include <memory>

class QAudioSource;
class QIODevice;
class QSaveFile;
class VoiceEncoder;

// The system's microphone: 16-bit mono PCM at 44,100 Hz from the default input, encoded as it arrives. The
// file appears under its name only when the recording is stopped whole; a cancelled or failed one leaves
// nothing behind. No gain control, echo cancelling or noise suppression is applied.
class MicrophoneRecorder : public AudioRecorderPlatform
{
public:
    MicrophoneRecorder();
    ~MicrophoneRecorder() override;

    // Qt has no microphone permission to ask for here; a missing or refused input fails at start.
    bool permitted() override { return true; }
    bool start(const QString &path) override;
    QString stop() override;
    void cancel() override;
    void release() override { cancel(); }

private:
    void drain();

    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<VoiceEncoder> m_encoder;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    QByteArray m_carry; // the odd byte of a sample split between two reads
    qint64 m_samples = 0;
};
