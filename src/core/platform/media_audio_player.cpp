#include "core/platform/media_audio_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QUrl>

namespace {

// Without an output the FFmpeg backend's audio thread writes into a sink that never opened and takes the
// whole program down, so nothing is handed to it then.
bool hasOutput()
{
    return !QMediaDevices::defaultAudioOutput().isNull() && !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace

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
        else if (status == QMediaPlayer::InvalidMedia)
            fail();
    });
    QObject::connect(&m_player, &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            fail();
    });
}

void MediaAudioPlayer::play(const QString &path)
{
    if (!hasOutput()) {
        fail();
        return;
    }
    m_player.setSource(QUrl::fromLocalFile(path));
    // The FFmpeg backend starts every new source at normal speed while it still reports the rate set before,
    // and skips a request for the rate it reports: the wanted rate is reached through normal speed.
    if (m_rate != 1) {
        m_player.setPlaybackRate(1);
        m_player.setPlaybackRate(m_rate);
    }
    m_player.play();
}

void MediaAudioPlayer::resume()
{
    // The output may have gone (a headset pulled) since the note was started.
    if (!hasOutput()) {
        fail();
        return;
    }
    m_player.play();
}

void MediaAudioPlayer::setSpeed(double rate)
{
    m_rate = rate;
    if (!m_player.source().isEmpty())
        m_player.setPlaybackRate(rate);
}

void MediaAudioPlayer::fail()
{
    if (reports.failed)
        reports.failed();
}
