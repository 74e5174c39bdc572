#pragma once

#include "cutting/nest_records.h"
#include "shared/dxf/dxf_parse.h"

#include <QByteArray>

// The cutting contours of one ASCII DXF part drawing, in millimetres, joined by stitchContours. Pure; runs on
// any thread. Throws DxfParseException: "Файл не похож на DXF" when the text holds no group pair at all, or a
// "Чертёж слишком велик: …" text when the drawing outgrows the limits shared with the viewer's reader. Time
// is linear in the size of the bytes.
// `abandoned` is asked now and then on the reading thread: true ends the read with "Чтение чертежа
// прервано.".
DxfGeometry nestParseDxf(const QByteArray &bytes, const DxfAbandoned &abandoned = {});
