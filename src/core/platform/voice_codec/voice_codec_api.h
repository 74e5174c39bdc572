#pragma once

#include <QtGlobal>

class QIODevice;

// The AAC encoder and M4A muxer are a module of their own, loaded at the first recording: FFmpeg's libraries
// and the hundred more they bring cost every start of the program about half its time to the first window.
// What the module hands over, by the one function it exports.
struct VoiceCodecApi
{
    // A codec writing into out, or nullptr when the encoder or the muxer cannot be set up.
    void *(*open)(QIODevice *out, int sampleRate, int bitRate);
    bool (*write)(void *codec, const qint16 *samples, qsizetype count);
    bool (*finish)(void *codec);
    void (*close)(void *codec);
};

namespace VoiceCodecModule {

inline constexpr const char *kFile = "libquilmo_voice_codec.so";
// extern "C" const VoiceCodecApi *quilmoVoiceCodecApi();
inline constexpr const char *kEntry = "quilmoVoiceCodecApi";

} // namespace VoiceCodecModule
