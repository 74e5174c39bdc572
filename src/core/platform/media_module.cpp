/*
 * Exports two plain-named factory functions, each handing a new object to the caller, who must
 * delete it.
 */
#include "core/platform/media_module.h"

#include "core/platform/media_audio_player.h"
#include "core/platform/microphone_recorder.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT AudioPlayerPlatform *quilmoCreateAudioPlayer()
{
    // A symbol looked up by name carries no type, so a signature that drifts from the alias must
    // stop the build.
    static_assert(std::is_same_v<decltype(&quilmoCreateAudioPlayer), MediaModule::PlayerEntry>);
    return new MediaAudioPlayer;
}

extern "C" Q_DECL_EXPORT AudioRecorderPlatform *quilmoCreateMicrophoneRecorder()
{
    static_assert(std::is_same_v<decltype(&quilmoCreateMicrophoneRecorder), MediaModule::RecorderEntry>);
    return new MicrophoneRecorder;
}
