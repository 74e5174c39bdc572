#include "core/platform/audio_player_platform.h"

#include "core/platform/media_module.h"
#include "core/platform/sibling_module.h"

#include <QtGlobal>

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
    // The system's, from the media library; an installation without it is broken like one without Qt.
    static const auto system = reinterpret_cast<MediaModule::PlayerEntry>(
        siblingModuleEntry(MediaModule::kFile, MediaModule::kPlayerEntry));
    if (!system)
        qFatal("%s is missing beside the program's library", MediaModule::kFile);
    return std::unique_ptr<AudioPlayerPlatform>(system());
}

void AudioPlayerPlatform::install(Factory factory)
{
    installed() = std::move(factory);
}
