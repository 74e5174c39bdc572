#pragma once

#include "core/platform/audio_player_platform.h"

#include <QAudioOutput>
#include <QMediaPlayer>

// The system's player: QMediaPlayer on the default output. With no output device it plays nothing and
// reports the failure at once; an error or unreadable media of the player is reported the same way.
class MediaAudioPlayer : public AudioPlayerPlatform
{
public:
    MediaAudioPlayer();

    void play(const QString &path) override;
    void pause() override { m_player.pause(); }
    void resume() override;
    void seek(qint64 ms) override { m_player.setPosition(ms); }
    void setSpeed(double rate) override;

private:
    void fail();

    QAudioOutput m_output;
    QMediaPlayer m_player;
    double m_rate = 1;
};
