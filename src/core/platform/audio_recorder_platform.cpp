#include "core/platform/audio_recorder_platform.h"

namespace {

AudioRecorderPlatform::Factory &installed()
{
    static AudioRecorderPlatform::Factory factory;
    return factory;
}

// No encoder is wired to the sound system yet: the microphone reports that it cannot start, which the pane
// shows as its message.
class NoMicrophone : public AudioRecorderPlatform
{
public:
    bool permitted() override { return true; }
    bool start(const QString &) override { return false; }
    QString stop() override { return {}; }
    void cancel() override {}
    void release() override {}
};

} // namespace

std::unique_ptr<AudioRecorderPlatform> AudioRecorderPlatform::create()
{
    if (installed())
        return installed()();
    return std::make_unique<NoMicrophone>();
}

void AudioRecorderPlatform::install(Factory factory)
{
    installed() = std::move(factory);
}
