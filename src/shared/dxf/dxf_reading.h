#pragma once

#include "shared/dxf/dxf_parse.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <atomic>
#include <memory>
#include <optional>

// The outcome of reading a downloaded DXF, with every failure caught: the viewer and the registry print show
// or count it instead of handling exceptions across threads.
struct DxfReading
{
    std::optional<DxfDrawing> drawing;
    bool binary = false;
    QString error; // the failure's own text when there is no drawing and the file is not binary

    static DxfReading of(const QByteArray &bytes, const DxfAbandoned &abandoned = {});
};

// Set by the caller that no longer wants a read in progress (a viewer that closed).
using DxfStop = std::shared_ptr<std::atomic<bool>>;

// Asks whether stop is set or the application has begun to quit; safe on any thread.
DxfAbandoned abandonedWhen(DxfStop stop);

// Reads on a worker thread and resumes the caller on its own thread with the whole result. The read gives up
// soon after stop is set or the application begins to quit, so closing never waits for a long read.
QCoro::Task<DxfReading> readDxfInBackground(QByteArray bytes, DxfStop stop = {});
