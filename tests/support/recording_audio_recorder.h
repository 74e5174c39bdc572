#pragma once

#include "core/platform/audio_recorder_platform.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

// Stands in for the microphone: records what the recorder asked and, on stop, writes `take` into the file it
// was started with (nothing when take is empty). Installed for the life of the object.
class RecordingAudioRecorder
{
public:
    struct State
    {
        bool permitted = true;
        bool startWorks = true;
        QByteArray take = "m4a-bytes";
        QStringList calls; // "start <path>", "stop", "cancel", "release"
        QString path;
    };

    RecordingAudioRecorder()
    {
        AudioRecorderPlatform::install([this] { return std::make_unique<Double>(state); });
    }
    ~RecordingAudioRecorder() { AudioRecorderPlatform::install({}); }

    State state;

private:
    class Double : public AudioRecorderPlatform
    {
    public:
        explicit Double(State &state) : m_state(state) {}
        bool permitted() override { return m_state.permitted; }
        bool start(const QString &path) override
        {
            m_state.calls << QStringLiteral("start ") + path;
            m_state.path = path;
            if (m_state.startWorks) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
            }
            return m_state.startWorks;
        }
        QString stop() override
        {
            m_state.calls << QStringLiteral("stop");
            QFile file(m_state.path);
            if (file.open(QIODevice::WriteOnly))
                file.write(m_state.take);
            return m_state.path;
        }
        void cancel() override { m_state.calls << QStringLiteral("cancel"); }
        void release() override { m_state.calls << QStringLiteral("release"); }

    private:
        State &m_state;
    };
};
