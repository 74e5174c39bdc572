#pragma once

#include "shared/dxf/dxf_parse.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The outcome of reading a downloaded DXF, with every failure caught: the viewer and the registry print show
// or count it instead of handling exceptions across threads.
struct DxfReading
{
    std::optional<DxfDrawing> drawing;
    bool binary = false;
    QString error; // the failure's own text when there is no drawing and the file is not binary

    static DxfReading of(const QByteArray &bytes);
};

// Reads on a worker thread and resumes the caller on its own thread with the whole result.
QCoro::Task<DxfReading> readDxfInBackground(QByteArray bytes);
