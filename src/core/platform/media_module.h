#pragma once

class AudioPlayerPlatform;
class AudioRecorderPlatform;

// The system's player and microphone use Qt Multimedia, which brings the sound system's libraries and a dozen
// codecs' with it: they are a library of their own that the program loads at the first voice note played or
// recorded, not at every start. Its entries hand over a new player or recorder, owned by the caller.
namespace MediaModule {

using PlayerEntry = AudioPlayerPlatform *(*)();
using RecorderEntry = AudioRecorderPlatform *(*)();
inline constexpr const char *kFile = "libquilmo_media.so";
inline constexpr const char *kPlayerEntry = "quilmoCreateAudioPlayer";
inline constexpr const char *kRecorderEntry = "quilmoCreateMicrophoneRecorder";

} // namespace MediaModule
