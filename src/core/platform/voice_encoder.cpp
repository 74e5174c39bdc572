#include "core/platform/voice_encoder.h"

#include "core/platform/voice_codec/voice_codec_api.h"

#include <QFileInfo>
#include <QIODevice>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The module's functions, found beside the library this code is in; nothing when it cannot be loaded (voice
// notes then cannot be recorded, as when the encoder is missing).
const VoiceCodecApi *codecApi()
{
    static const VoiceCodecApi *const api = []() -> const VoiceCodecApi * {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<const void *>(&codecApi), &self) || !self.dli_fname)
            return nullptr;
        const QString folder = QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath();
        QLibrary module(folder + u'/' + QLatin1String(VoiceCodecModule::kFile));
        using Entry = const VoiceCodecApi *(*)();
        const auto entry = reinterpret_cast<Entry>(module.resolve(VoiceCodecModule::kEntry));
        return entry ? entry() : nullptr;
    }();
    return api;
}

} // namespace

struct VoiceEncoder::Impl
{
    const VoiceCodecApi *api;
    void *codec;

    ~Impl() { api->close(codec); }
};

VoiceEncoder::VoiceEncoder(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

VoiceEncoder::~VoiceEncoder() = default;

std::unique_ptr<VoiceEncoder> VoiceEncoder::open(QIODevice *out)
{
    if (!out || !out->isWritable())
        return nullptr;
    const VoiceCodecApi *api = codecApi();
    if (!api)
        return nullptr;
    void *codec = api->open(out, kSampleRate, kBitRate);
    if (!codec)
        return nullptr;
    return std::unique_ptr<VoiceEncoder>(new VoiceEncoder(std::unique_ptr<Impl>(new Impl{api, codec})));
}

bool VoiceEncoder::write(const qint16 *samples, qsizetype count)
{
    return d->api->write(d->codec, samples, count);
}

bool VoiceEncoder::finish()
{
    return d->api->finish(d->codec);
}
