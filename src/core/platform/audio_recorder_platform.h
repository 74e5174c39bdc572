#pragma once

#include <QString>

#include <functional>
#include <memory>

// The microphone as the voice recorder sees it: record into a file, stop naming the file written, cancel,
// release. Screens never talk to the sound system directly, so tests install a recording double (the build
// machines have no sound device).
class AudioRecorderPlatform
{
public:
    virtual ~AudioRecorderPlatform() = default;

    // Whether the microphone may be used at all.
    virtual bool permitted() = 0;
    // Starts recording into path; false when the input cannot be opened.
    virtual bool start(const QString &path) = 0;
    // Ends the recording; the file written, "" when none.
    virtual QString stop() = 0;
    virtual void cancel() = 0;
    virtual void release() = 0;

    using Factory = std::function<std::unique_ptr<AudioRecorderPlatform>()>;
    // A new recorder from the installed factory, else the system's.
    static std::unique_ptr<AudioRecorderPlatform> create();
    // The system's recorder from the media library `file`; without that library, a recorder whose input
    // cannot be opened.
    static std::unique_ptr<AudioRecorderPlatform> fromModule(const char *file);
    // An empty factory goes back to the system's recorder.
    static void install(Factory factory);
};
