/*
 * Turns mono 16-bit samples into AAC inside an M4A container written to a QIODevice, and exports
 * this as a table of functions over an opaque pointer. Samples gather in `pending` until they fill
 * an encoder frame; encode() stamps the frame, send() passes it to the encoder and moves the
 * finished packets to the muxer, whose bytes reach the device through writeOut and seekOut.
 * finish() has to come after the last write, because it encodes the remainder, empties the encoder
 * and writes the trailer.
 */
#include "core/platform/voice_codec/voice_codec_api.h"

#include <QIODevice>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;

// A short write counts as an error: the muxer's offsets assume that everything it handed over was
// stored.
int writeOut(void *opaque, uint8_t *data, int size)
{
    auto *out = static_cast<QIODevice *>(opaque);
    return out->write(reinterpret_cast<const char *>(data), size) == size ? size : AVERROR(EIO);
}

// FFmpeg also asks for the output's size through this callback: AVSEEK_SIZE returns it and leaves
// the position alone. AVSEEK_FORCE is a flag added to the mode, so it is masked off before the
// comparisons.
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

// The state of one recording. The pointers start as null so that the destructor can clean up after
// setUp() has failed at any step.
struct Codec
{
    QIODevice *out = nullptr;
    int sampleRate = 0;
    int bitRate = 0;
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

    ~Codec()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format)
            avformat_free_context(format);
        // Freeing the context does not free its buffer, and FFmpeg may have replaced the one
        // passed in, so the current io->buffer goes first.
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    bool setUp()
    {
        const AVCodec *aac = avcodec_find_encoder_by_name("aac");
        // "ipod" is FFmpeg's name for its M4A muxer. The file name is only a label, since the
        // output goes through the custom io.
        if (!aac || avformat_alloc_output_context2(&format, nullptr, "ipod", "voice.m4a") < 0 || !format)
            return false;
        codec = avcodec_alloc_context3(aac);
        if (!codec)
            return false;
        codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec->sample_rate = sampleRate;
        av_channel_layout_default(&codec->ch_layout, 1);
        codec->bit_rate = bitRate;
        codec->profile = FF_PROFILE_AAC_LOW;
        // Timestamps count samples: at 44,100 Hz a pts of 44,100 is one second.
        codec->time_base = AVRational{1, sampleRate};
        // The AudioSpecificConfig goes into the file's header; without it readers cannot tell the profile or
        // the channel count.
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The fast coder keeps a five-minute take well within a few seconds of work; at this bit rate its
        // sound is not told apart from the default's for speech.
        AVDictionary *options = nullptr;
        av_dict_set(&options, "aac_coder", "fast", 0);
        // Opening the encoder also sets frame_size, which the sizes of the frame buffer and of
        // `pending` below depend on.
        const int opened = avcodec_open2(codec, aac, &options);
        av_dict_free(&options);
        if (opened < 0)
            return false;
        stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
            return false;
        // Only a proposal: avformat_write_header may choose another time base, which is why send()
        // rescales each packet's timestamps.
        stream->time_base = codec->time_base;

        auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
        if (!buffer)
            return false;
        io = avio_alloc_context(buffer, kIoBufferSize, 1, out, nullptr, writeOut, seekOut);
        if (!io) {
            // Without an io nothing owns the buffer yet, and the destructor frees it only through
            // io.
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
        // One frame may yield no packet or several, because the encoder holds audio back. EAGAIN
        // means it wants more input and EOF that it is fully drained; both end the loop as
        // success.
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
        // The encoder may still hold a reference to the previous frame's buffer; writing into it
        // directly could change audio that is not encoded yet.
        if (av_frame_make_writable(frame) < 0)
            return false;
        std::copy(samples, samples + count, reinterpret_cast<float *>(frame->data[0]));
        frame->nb_samples = count;
        frame->pts = nextPts;
        // Advances by samples, not by frames: with frames of 1,024 samples the pts runs 0, 1,024,
        // 2,048.
        nextPts += count;
        return send(frame);
    }

    // Samples beyond the last full frame stay in `pending` for the next call: with a frame size of
    // 1,024, 2,500 samples give two encoded frames and leave 452.
    bool write(const qint16 *samples, qsizetype count)
    {
        if (failed || finished)
            return false;
        const size_t frameSize = static_cast<size_t>(codec->frame_size);
        for (qsizetype i = 0; i < count; ++i) {
            // Scales to the float format's range: -32,768 becomes -1.0 and 32,767 just under 1.0.
            pending.push_back(samples[i] / 32768.0f);
            if (pending.size() < frameSize)
                continue;
            if (!encode(pending.data(), static_cast<int>(frameSize))) {
                // The failure sticks: later writes are refused and finish() returns false without
                // writing a trailer.
                failed = true;
                return false;
            }
            pending.clear();
        }
        return true;
    }

    bool finish()
    {
        if (finished)
            return false;
        // Set before the work starts, so a second call returns false even when this one fails
        // halfway.
        finished = true;
        if (failed)
            return false;
        // The encoder takes a shorter last frame.
        const bool ok = (pending.empty() || encode(pending.data(), static_cast<int>(pending.size()))) &&
                        send(nullptr) && av_write_trailer(format) >= 0;
        // Bytes can still sit in io's buffer, and a failure to write them shows in io->error, so
        // that is checked after the flush.
        avio_flush(io);
        pending.clear();
        return ok && io->error >= 0;
    }
};

void *openCodec(QIODevice *out, int sampleRate, int bitRate)
{
    // FFmpeg's progress notes (the encoder's statistics at each close) are no business of the program's
    // output; warnings and errors still come through.
    static const bool quiet = (av_log_set_level(AV_LOG_WARNING), true);
    Q_UNUSED(quiet);
    auto codec = std::make_unique<Codec>();
    codec->out = out;
    codec->sampleRate = sampleRate;
    codec->bitRate = bitRate;
    if (!codec->setUp())
        return nullptr;
    // From here the caller owns the codec and must give it back through closeCodec; a failed setup
    // is freed by the unique_ptr instead.
    return codec.release();
}

bool writeCodec(void *codec, const qint16 *samples, qsizetype count)
{
    return static_cast<Codec *>(codec)->write(samples, count);
}

bool finishCodec(void *codec)
{
    return static_cast<Codec *>(codec)->finish();
}

void closeCodec(void *codec)
{
    delete static_cast<Codec *>(codec);
}

} // namespace

extern "C" Q_DECL_EXPORT const VoiceCodecApi *quilmoVoiceCodecApi()
{
    static const VoiceCodecApi api{openCodec, writeCodec, finishCodec, closeCodec};
    return &api;
}
