#include "core/platform/media_audio_player.h"

#include <QUrl>

MediaAudioPlayer::MediaAudioPlayer()
{
    m_player.setAudioOutput(&m_output);
    QObject::connect(&m_player, &QMediaPlayer::positionChanged, [this](qint64 ms) {
        if (reports.position)
            reports.position(ms);
    });
    QObject::connect(&m_player, &QMediaPlayer::durationChanged, [this](qint64 ms) {
        if (reports.duration)
            reports.duration(ms);
    });
    QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && reports.completed)
            reports.completed();
    });
    QObject::connect(&m_player, &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError && reports.failed)
            reports.failed();
    });
}

void MediaAudioPlayer::play(const QString &path)
{
    m_player.setSource(QUrl::fromLocalFile(path));
    // The FFmpeg backend starts every new source at normal speed while it still reports the rate set before,
    // and skips a request for the rate it reports: the wanted rate is reached through normal speed.
    if (m_rate != 1) {
        m_player.setPlaybackRate(1);
        m_player.setPlaybackRate(m_rate);
    }
    m_player.play();
}

void MediaAudioPlayer::setSpeed(double rate)
{
    m_rate = rate;
    if (!m_player.source().isEmpty())
        m_player.setPlaybackRate(rate);
}
