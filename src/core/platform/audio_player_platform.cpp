#include "core/platform/audio_player_platform.h"

#include "core/platform/media_audio_player.h"

namespace {

AudioPlayerPlatform::Factory &installed()
{
    static AudioPlayerPlatform::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<AudioPlayerPlatform> AudioPlayerPlatform::create()
{
    if (installed())
        return installed()();
    return std::make_unique<MediaAudioPlayer>();
}

void AudioPlayerPlatform::install(Factory factory)
{
    installed() = std::move(factory);
}
