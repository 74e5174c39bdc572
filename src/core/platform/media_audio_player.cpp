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
    // A new source may come with the backend's own rate; the chosen one is set again.
    m_player.setPlaybackRate(m_rate);
    m_player.play();
}

void MediaAudioPlayer::setSpeed(double rate)
{
    m_rate = rate;
    m_player.setPlaybackRate(rate);
}
