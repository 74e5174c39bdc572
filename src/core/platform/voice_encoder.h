#pragma once

#include <QtGlobal>

#include <memory>

class QIODevice;

// Encodes 16-bit mono PCM at 44,100 Hz as it arrives into an M4A file: AAC-LC at 64,000 bit/s with the
// decoder configuration in the file's header, which every player needs to read the stream. The output must be
// seekable: the muxer writes the index at the end and then goes back to fix up the sizes.
class VoiceEncoder
{
public:
    static constexpr int kSampleRate = 44'100;
    static constexpr int kBitRate = 64'000;

    // Nothing when the encoder or the muxer cannot be set up over out. out stays owned by the caller and must
    // outlive the encoder.
    static std::unique_ptr<VoiceEncoder> open(QIODevice *out);
    ~VoiceEncoder();

    // Feeds samples; false once encoding or writing has failed (later calls then do nothing).
    bool write(const qint16 *samples, qsizetype count);
    // Encodes what is buffered, drains the encoder and writes the index; false when any of it failed. Nothing
    // may be written afterwards.
    bool finish();

private:
    struct Impl;
    explicit VoiceEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
