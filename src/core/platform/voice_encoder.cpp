#include "core/platform/voice_encoder.h"

#include <QIODevice>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;

int writeOut(void *opaque, uint8_t *data, int size)
{
    auto *out = static_cast<QIODevice *>(opaque);
    return out->write(reinterpret_cast<const char *>(data), size) == size ? size : AVERROR(EIO);
}

int64_t seekOut(void *opaque, int64_t offset, int whence)
{
    auto *out = static_cast<QIODevice *>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return out->size();
    const qint64 target = whence == SEEK_CUR   ? out->pos() + offset
                          : whence == SEEK_END ? out->size() + offset
                                               : offset;
    return out->seek(target) ? target : AVERROR(EIO);
}

} // namespace

struct VoiceEncoder::Impl
{
    QIODevice *out = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVIOContext *io = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    std::vector<float> pending; // samples short of a whole encoder frame
    int64_t nextPts = 0;
    bool failed = false;
    bool finished = false;

    ~Impl()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format)
            avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    bool setUp()
    {
        const AVCodec *aac = avcodec_find_encoder_by_name("aac");
        if (!aac || avformat_alloc_output_context2(&format, nullptr, "ipod", "voice.m4a") < 0 || !format)
            return false;
        codec = avcodec_alloc_context3(aac);
        if (!codec)
            return false;
        codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec->sample_rate = kSampleRate;
        av_channel_layout_default(&codec->ch_layout, 1);
        codec->bit_rate = kBitRate;
        codec->profile = FF_PROFILE_AAC_LOW;
        codec->time_base = AVRational{1, kSampleRate};
        // The AudioSpecificConfig goes into the file's header; without it readers cannot tell the profile or
        // the channel count.
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The fast coder keeps a five-minute take well within a few seconds of work; at this bit rate its
        // sound is not told apart from the default's for speech.
        AVDictionary *options = nullptr;
        av_dict_set(&options, "aac_coder", "fast", 0);
        const int opened = avcodec_open2(codec, aac, &options);
        av_dict_free(&options);
        if (opened < 0)
            return false;
        stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
            return false;
        stream->time_base = codec->time_base;

        auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
        if (!buffer)
            return false;
        io = avio_alloc_context(buffer, kIoBufferSize, 1, out, nullptr, writeOut, seekOut);
        if (!io) {
            av_free(buffer);
            return false;
        }
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_write_header(format, nullptr) < 0)
            return false;

        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !packet)
            return false;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        frame->nb_samples = codec->frame_size;
        if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
            av_frame_get_buffer(frame, 0) < 0)
            return false;
        pending.reserve(static_cast<size_t>(codec->frame_size));
        return true;
    }

    // Hands one frame (or the end, for nullptr) to the encoder and writes every packet it gives back.
    bool send(const AVFrame *input)
    {
        if (avcodec_send_frame(codec, input) < 0)
            return false;
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }

    bool encode(const float *samples, int count)
    {
        if (av_frame_make_writable(frame) < 0)
            return false;
        std::copy(samples, samples + count, reinterpret_cast<float *>(frame->data[0]));
        frame->nb_samples = count;
        frame->pts = nextPts;
        nextPts += count;
        return send(frame);
    }
};

VoiceEncoder::VoiceEncoder(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

VoiceEncoder::~VoiceEncoder() = default;

std::unique_ptr<VoiceEncoder> VoiceEncoder::open(QIODevice *out)
{
    if (!out || !out->isWritable())
        return nullptr;
    // FFmpeg's progress notes (the encoder's statistics at each close) are no business of the program's
    // output; warnings and errors still come through.
    static const bool quiet = (av_log_set_level(AV_LOG_WARNING), true);
    Q_UNUSED(quiet);
    auto impl = std::make_unique<Impl>();
    impl->out = out;
    if (!impl->setUp())
        return nullptr;
    return std::unique_ptr<VoiceEncoder>(new VoiceEncoder(std::move(impl)));
}

bool VoiceEncoder::write(const qint16 *samples, qsizetype count)
{
    if (d->failed || d->finished)
        return false;
    const size_t frameSize = static_cast<size_t>(d->codec->frame_size);
    for (qsizetype i = 0; i < count; ++i) {
        d->pending.push_back(samples[i] / 32768.0f);
        if (d->pending.size() < frameSize)
            continue;
        if (!d->encode(d->pending.data(), static_cast<int>(frameSize))) {
            d->failed = true;
            return false;
        }
        d->pending.clear();
    }
    return true;
}

bool VoiceEncoder::finish()
{
    if (d->finished)
        return false;
    d->finished = true;
    if (d->failed)
        return false;
    // The encoder takes a shorter last frame.
    const bool ok =
        (d->pending.empty() || d->encode(d->pending.data(), static_cast<int>(d->pending.size()))) &&
        d->send(nullptr) && av_write_trailer(d->format) >= 0;
    avio_flush(d->io);
    d->pending.clear();
    return ok && d->io->error >= 0;
}
