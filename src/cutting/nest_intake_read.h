#pragma once

#include "cutting/nest_records.h"
#include "cutting/nest_zip.h"
#include "shared/dxf/dxf_reading.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

// Reading an order's drawings: finding them in a folder, and turning paths or archive entries into
// ParsedFile records on background workers, one worker per call with its input copied in whole.

// The DXF files under folder, subfolders included, symbolic links not followed and unreadable subfolders
// passed over; sorted by code unit. None when the folder does not exist.
QStringList _findDxf(const QString &folder);

// Reads a file whole; throws DxfParseException when it is above NestZip::kMaxDrawingBytes or unreadable.
QByteArray readDrawingFile(const QString &path);

// One record per path, in order: thickness and quantity from the file's own name, contours from its drawing.
// `abandoned` ends each read still to come or under way with "Чтение чертежа прервано.".
QList<ParsedFile> parseDxfBatch(const QStringList &paths,
                                const std::function<QByteArray(const QString &)> &read,
                                const DxfAbandoned &abandoned = {});
// The same for archive entries: the key is the entry's path, the name its last component. An entry flagged
// too large is not read.
QList<ParsedFile> parseDxfEntries(const QStringList &names, const QList<QByteArray> &bytes,
                                  const QList<bool> &tooLarge = {}, const DxfAbandoned &abandoned = {});

// Awaitable on the user-interface thread; a failure of the worker as a whole is rethrown there. The reads
// give up soon after stop is set (the screen closed) or the application begins to quit.
QCoro::Task<ZipDxf> _extractZipAsync(QString path);
QCoro::Task<QList<ParsedFile>> _parseAsync(QStringList paths, DxfStop stop = {});
QCoro::Task<QList<ParsedFile>> _parseBytesAsync(QStringList names, QList<QByteArray> bytes,
                                                QList<bool> tooLarge = {}, DxfStop stop = {});

// The text a failure shows in a part's row.
QString failureText(const std::exception_ptr &failure);
