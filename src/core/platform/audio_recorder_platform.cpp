#include "core/platform/audio_recorder_platform.h"

#include "core/platform/microphone_recorder.h"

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
    return std::make_unique<MicrophoneRecorder>();
}

void AudioRecorderPlatform::install(Factory factory)
{
    installed() = std::move(factory);
}
