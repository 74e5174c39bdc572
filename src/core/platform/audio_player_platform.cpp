#include "core/platform/audio_player_platform.h"

#include "core/platform/media_module.h"
#include "core/platform/sibling_module.h"

namespace {

AudioPlayerPlatform::Factory &installed()
{
    static AudioPlayerPlatform::Factory factory;
    return factory;
}

// An installation without the media library still runs: a voice note then fails to play as a broken file
// does, and the user is told so.
class PlayerWithoutModule final : public AudioPlayerPlatform
{
public:
    void play(const QString &) override { fail(); }
    void pause() override {}
    void resume() override { fail(); }
    void seek(qint64) override {}
    void setSpeed(double) override {}

private:
    void fail()
    {
        if (reports.failed)
            reports.failed();
    }
};

} // namespace

std::unique_ptr<AudioPlayerPlatform> AudioPlayerPlatform::create()
{
    if (installed())
        return installed()();
    return fromModule(MediaModule::kFile);
}

std::unique_ptr<AudioPlayerPlatform> AudioPlayerPlatform::fromModule(const char *file)
{
    const auto entry =
        reinterpret_cast<MediaModule::PlayerEntry>(siblingModuleEntry(file, MediaModule::kPlayerEntry));
    if (!entry)
        return std::make_unique<PlayerWithoutModule>();
    return std::unique_ptr<AudioPlayerPlatform>(entry());
}

void AudioPlayerPlatform::install(Factory factory)
{
    installed() = std::move(factory);
}
