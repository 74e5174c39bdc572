#pragma once

#include "core/update/update_platform.h"

#include <QList>

// Stands in for the running process: a program file in a test's scratch installation, and exits recorded
// instead of taken.
class RecordingUpdatePlatform : public UpdatePlatform
{
public:
    QString file;
    qint64 pid = 4242;
    QList<int> exits;

    explicit RecordingUpdatePlatform(const QString &programFile) : file(programFile)
    {
        UpdatePlatform::install(this);
    }
    ~RecordingUpdatePlatform() override { UpdatePlatform::install(nullptr); }

    QString programFile() const override { return file; }
    qint64 processId() const override { return pid; }
    void exit(int code) override { exits.append(code); }
};
