#pragma once

#include "core/net/result.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>

class AudioPlayerPlatform;
class QLabel;
class QToolButton;

namespace voice_player_detail {
class PlayButton;
class SeekStrip;
} // namespace voice_player_detail

// The player inside a voice message's bubble. One voice note plays at a time in the whole program: starting
// another pauses this one, which then resumes where it stopped. The speed is shared by all players; each file
// is downloaded once per run into the private temporary folder.
class VoiceMessagePlayer : public QWidget
{
    Q_OBJECT

public:
    VoiceMessagePlayer(QString url, QString cacheKey, qint64 voiceMs, QWidget *parent = nullptr);
    ~VoiceMessagePlayer() override;

    const QString url;
    const QString cacheKey; // "c<chat id>_f<file id>"
    const qint64 voiceMs;

    static double rate();

    bool loading() const { return m_loading; }
    bool started() const { return m_started; }
    qint64 position() const { return m_positionMs; }
    QString timeText() const;

    struct TestSeam; // defined by the tests alone

private:
    // Cache key → local copy of the voice file, for the life of the process.
    static QHash<QString, QString> &voiceCache();
    static VoiceMessagePlayer *activePlayer();
    // "1×", "1,5×" or "2×".
    static QString rateText();
    QCoro::Task<> toggle();
    void seekTo(double fraction);
    void nextRate();
    qint64 total() const;
    void ensurePlayer();
    void stopFromOther();
    // The voice file on this machine: the cached copy, or one downloaded now; the failure as read or kept.
    QCoro::Task<Api::Result<QString>> localFile();
    // Back to the idle look, with the toast of a note that cannot be played and the reason when one is known.
    void failed(const QString &reason = {});
    void refresh();

    std::unique_ptr<AudioPlayerPlatform> m_audio;
    bool m_loading = false;
    bool m_playing = false;
    bool m_started = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;

    voice_player_detail::PlayButton *m_button = nullptr;
    voice_player_detail::SeekStrip *m_strip = nullptr;
    QLabel *m_time = nullptr;
    QToolButton *m_rate = nullptr;
};
