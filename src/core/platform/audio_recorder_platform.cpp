#include "core/platform/audio_recorder_platform.h"

#include "core/platform/media_module.h"
#include "core/platform/sibling_module.h"

namespace {

AudioRecorderPlatform::Factory &installed()
{
    static AudioRecorderPlatform::Factory factory;
    return factory;
}

// An installation without the media library still runs: recording a voice note then fails as with a
// microphone that cannot be opened, and the user is told so.
class RecorderWithoutModule final : public AudioRecorderPlatform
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
    return fromModule(MediaModule::kFile);
}

std::unique_ptr<AudioRecorderPlatform> AudioRecorderPlatform::fromModule(const char *file)
{
    const auto entry =
        reinterpret_cast<MediaModule::RecorderEntry>(siblingModuleEntry(file, MediaModule::kRecorderEntry));
    if (!entry)
        return std::make_unique<RecorderWithoutModule>();
    return std::unique_ptr<AudioRecorderPlatform>(entry());
}

void AudioRecorderPlatform::install(Factory factory)
{
    installed() = std::move(factory);
}
