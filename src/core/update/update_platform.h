#pragma once

#include <QString>

// What the self-updater needs of the running process: its program file, its id, and ending it. Tests install
// a recording double so that nothing ends.
class UpdatePlatform
{
public:
    virtual ~UpdatePlatform() = default;
    virtual QString programFile() const = 0;
    virtual qint64 processId() const = 0;
    virtual void exit(int code) = 0;

    // The implementation in use: the real one unless a test installed another.
    static UpdatePlatform &current();
    // nullptr goes back to the real implementation. The caller keeps ownership.
    static void install(UpdatePlatform *platform);
};
