/*
 * Forwards samples to a codec in a separately loaded module, reached through its table of
 * functions. open() loads the module, asks it for a codec over the output and keeps both in Impl;
 * write() and finish() go straight to that codec, and destroying the encoder closes it.
 */
#include "core/platform/voice_encoder.h"

#include "core/platform/sibling_module.h"
#include "core/platform/voice_codec/voice_codec_api.h"

#include <QIODevice>

namespace {

// The module's functions; nothing when it cannot be loaded (voice notes then cannot be recorded, as when the
// encoder is missing).
const VoiceCodecApi *codecApi()
{
    // Looked up once: a failed load is remembered as null and not tried again while the program
    // runs.
    static const VoiceCodecApi *const api = []() -> const VoiceCodecApi * {
        using Entry = const VoiceCodecApi *(*)();
        const auto entry =
            reinterpret_cast<Entry>(siblingModuleEntry(VoiceCodecModule::kFile, VoiceCodecModule::kEntry));
        return entry ? entry() : nullptr;
    }();
    return api;
}

} // namespace

// Built only after the table and the codec were both found non-null, so the destructor needs no
// check.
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
