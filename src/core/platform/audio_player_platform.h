#pragma once

#include <QString>

#include <functional>
#include <memory>

// The loudspeaker as a voice-note player sees it: play a local file from its start, pause, resume, seek, the
// speed, and what the sound system reports back. Screens never talk to the sound system directly, so tests
// install a recording double (the build machines have no sound device). Destroying a player releases it
// without waiting; no report follows.
class AudioPlayerPlatform
{
public:
    // What the player reports; each may be empty.
    struct Reports
    {
        std::function<void(qint64 ms)> position;
        std::function<void(qint64 ms)> duration;
        std::function<void()> completed;
        // The file cannot be played, or there is nothing to play it on; may come from inside play() or
        // resume().
        std::function<void()> failed;
    };

    virtual ~AudioPlayerPlatform() = default;

    virtual void play(const QString &path) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void setSpeed(double rate) = 0;

    Reports reports;

    using Factory = std::function<std::unique_ptr<AudioPlayerPlatform>()>;
    // A new player from the installed factory, else the system's.
    static std::unique_ptr<AudioPlayerPlatform> create();
    // The system's player from the media library `file`; without that library, a player that reports every
    // file as one that cannot be played.
    static std::unique_ptr<AudioPlayerPlatform> fromModule(const char *file);
    // An empty factory goes back to the system's player.
    static void install(Factory factory);
};
