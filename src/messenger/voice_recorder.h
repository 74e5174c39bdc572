#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AudioRecorderPlatform;

// A finished recording: the whole file and its length, at most five minutes.
struct VoiceTake
{
    QByteArray bytes;
    qint64 durationMs = 0;
};

// Records one voice note at a time into a file of the user's private temporary folder and hands back its
// bytes. Ticks every 250 ms while recording; at the first tick at or after five minutes it calls onLimit
// once.
class VoiceRecorder
{
public:
    static constexpr qint64 kLimitMs = 300'000;

    // `now` gives milliseconds since the epoch (tests move it on by hand).
    explicit VoiceRecorder(std::function<qint64()> now = {});
    ~VoiceRecorder();

    // "" when recording runs (also when it already ran), else a Russian message.
    QString start(std::function<void()> onLimit, std::function<void()> onTick);
    qint64 elapsedMs() const;
    bool recording() const { return m_startMs.has_value(); }
    std::optional<VoiceTake> stop();
    void cancel();
    void dispose();

    struct TestSeam; // defined by the tests alone

private:
    void tick();

    std::unique_ptr<AudioRecorderPlatform> m_platform;
    std::function<qint64()> m_now;
    QTimer m_timer;
    std::optional<qint64> m_startMs;
    QString m_path;
    bool m_limitCalled = false;
    std::function<void()> m_onLimit;
    std::function<void()> m_onTick;
};

// "0:00", "0:01" for 1 ms, "5:00": whole seconds rounded up.
QString voiceTimeText(qint64 ms);
// "voice_20260307_140509.m4a" for the local time now.
QString voiceFileName();
