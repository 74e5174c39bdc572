#pragma once

#include "core/platform/audio_player_platform.h"

#include <QList>
#include <QStringList>

// Stands in for the loudspeaker: every player made while this is installed records what it was asked into
// `calls` ("<n> play <path>", "<n> pause", "<n> resume", "<n> seek <ms>", "<n> speed <rate>", n counting the
// players from 0) and lets the test send its reports. Installed for the life of the object.
class RecordingAudioPlayer
{
public:
    class Double : public AudioPlayerPlatform
    {
    public:
        Double(RecordingAudioPlayer &owner, int number) : m_owner(owner), m_number(number) {}
        ~Double() override { m_owner.m_alive.removeOne(this); }
        void play(const QString &path) override
        {
            note(QStringLiteral("play ") + path);
            failIfSilent();
        }
        void pause() override { note(QStringLiteral("pause")); }
        void resume() override
        {
            note(QStringLiteral("resume"));
            failIfSilent();
        }
        void seek(qint64 ms) override { note(QStringLiteral("seek %1").arg(ms)); }
        void setSpeed(double rate) override { note(QStringLiteral("speed %1").arg(rate)); }

    private:
        // As the system's player does with no output device: the failure comes from inside the call.
        void failIfSilent()
        {
            if (m_owner.noOutput && reports.failed)
                reports.failed();
        }
        void note(const QString &call) { m_owner.calls << QStringLiteral("%1 ").arg(m_number) + call; }
        RecordingAudioPlayer &m_owner;
        int m_number;
    };

    RecordingAudioPlayer()
    {
        AudioPlayerPlatform::install([this] {
            auto player = std::make_unique<Double>(*this, m_made++);
            m_alive << player.get();
            return player;
        });
    }
    ~RecordingAudioPlayer() { AudioPlayerPlatform::install({}); }

    // Forgets the calls, gives the sound output back and numbers the next player 0 again.
    void restart()
    {
        calls.clear();
        noOutput = false;
        m_made = 0;
    }

    // The players made so far that still exist, oldest first.
    const QList<Double *> &alive() const { return m_alive; }

    QStringList calls;
    // Every play and resume fails at once, as on a machine without a sound output.
    bool noOutput = false;

private:
    QList<Double *> m_alive;
    int m_made = 0;
};
