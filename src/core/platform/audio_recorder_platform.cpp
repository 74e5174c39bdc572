#include "core/platform/audio_recorder_platform.h"

#include "core/platform/media_module.h"
#include "core/platform/sibling_module.h"

#include <QtGlobal>

namespace {

AudioRecorderPlatform::Factory &installed()
{
    static AudioRecorderPlatform::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<AudioRecorderPlatform> AudioRecorderPlatform::create()
{
    if (installed())
        return installed()();
    // The system's, from the media library; an installation without it is broken like one without Qt.
    static const auto system = reinterpret_cast<MediaModule::RecorderEntry>(
        siblingModuleEntry(MediaModule::kFile, MediaModule::kRecorderEntry));
    if (!system)
        qFatal("%s is missing beside the program's library", MediaModule::kFile);
    return std::unique_ptr<AudioRecorderPlatform>(system());
}

void AudioRecorderPlatform::install(Factory factory)
{
    installed() = std::move(factory);
}
