/*
 * Finds DXF files and turns them, or the entries of an archive, into ParsedFile records on worker
 * threads. The async functions wrap the plain batch functions in runOnWorker, which carries a
 * result or an exception back to the awaiting coroutine. Batch functions send each drawing through
 * parseOne, where a failure becomes the text of that one record and the rest of the batch goes on.
 */
#include "cutting/nest_intake_read.h"

#include "cutting/nest_dxf_parse.h"
#include "cutting/nest_file_names.h"
#include "shared/dxf/dxf_limits.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <new>

using namespace Qt::StringLiterals;

namespace {

const QString &tooLargeText()
{
    static const QString text = u"Чертёж слишком велик: файл больше 256 МБ."_s;
    return text;
}

QString lastComponent(const QString &path)
{
    // Both separators count, so "a/b\c.dxf" gives "c.dxf". Without a separator the index is -1 and
    // the whole string is returned.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

ParsedFile parseOne(const QString &key, const QString &name, const std::function<QByteArray()> &read,
                    const DxfAbandoned &abandoned)
{
    const NameInfo info = parseFileName(name);
    // Thickness and quantity are set before the drawing is read, so a record keeps them even when
    // reading fails.
    ParsedFile file{key, name, std::nullopt, std::nullopt, info.thickness, info.quantity};
    try {
        // Asked before read(), so an abandoned batch runs through its remaining drawings without
        // opening them.
        if (abandoned && abandoned())
            throw DxfParseException(QString::fromUtf8(DxfLimits::kAbandoned));
        // read() is called inside the try block; a file that cannot be opened or is too large
        // therefore ends up as this record's error.
        DxfGeometry geometry = nestParseDxf(read(), abandoned);
        if (geometry.isEmpty())
            file.error = u"В файле нет контуров для резки"_s;
        // A drawing without contours gets the error text and still keeps its empty geometry.
        file.geometry = std::move(geometry);
    } catch (...) {
        file.error = failureText(std::current_exception());
    }
    return file;
}

// A worker's answer: its value, or what it threw, carried back to the awaiting thread.
template <typename T> struct Caught
{
    T value;
    std::exception_ptr failure;
};

template <typename T, typename F> QCoro::Task<T> runOnWorker(F work)
{
    // Named steps: g++ 12 destroys temporaries of a `co_await` expression twice.
    QFuture<Caught<T>> future = QtConcurrent::run([work = std::move(work)]() -> Caught<T> {
        // Caught here because QtConcurrent would pass on an exception not derived from QException
        // as QUnhandledException, and handlers by type, such as the one for ZipFailure, would no
        // longer match.
        try {
            return {work(), nullptr};
        } catch (...) {
            // T must be default constructible. The blank value is never handed out, since failure
            // is tested first.
            return {T{}, std::current_exception()};
        }
    });
    Caught<T> caught = co_await future;
    if (caught.failure)
        std::rethrow_exception(caught.failure);
    co_return std::move(caught.value);
}

} // namespace

// Needs a non-null pointer, as rethrowing a null one is undefined. The handlers go from special to
// general: std::bad_alloc derives from std::exception and would otherwise show its what() text.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DxfParseException &error) {
        return error.message;
    } catch (const std::bad_alloc &) {
        return QString::fromUtf8(DxfLimits::kOutOfMemory);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"Не удалось прочитать чертёж."_s;
    }
}

QStringList _findDxf(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QStringList paths;
    // Without FollowSymlinks and with NoSymLinks, links are neither entered nor taken; the iterator passes
    // over a subfolder it cannot read.
    QDirIterator it(folder,
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System |
                        QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The filter also lists folders, so isFile() is what keeps out a folder named like
        // "x.dxf". Lower-casing lets ".DXF" through.
        if (info.isFile() && !info.isSymLink() && path.toLower().endsWith(u".dxf"_s))
            paths.append(path);
    }
    // Directory order is not defined, so sorting makes rows and batches come out the same on each
    // run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

QByteArray readDrawingFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DxfParseException(u"Не удалось открыть файл."_s);
    // Refuses an oversized file before any memory is spent on its contents.
    if (file.size() > NestZip::kMaxDrawingBytes)
        throw DxfParseException(tooLargeText());
    // Read with a bound: the file may grow after its size was asked.
    QByteArray bytes = file.read(NestZip::kMaxDrawingBytes + 1);
    // The read asks for one byte more than the limit: a file of exactly the limit passes, and a
    // longer one shows itself by that extra byte.
    if (bytes.size() > NestZip::kMaxDrawingBytes)
        throw DxfParseException(tooLargeText());
    // read() returns what it got, or an empty array on failure, so only the error state tells a
    // failed read from a short or empty file.
    if (file.error() != QFileDevice::NoError)
        throw DxfParseException(u"Не удалось прочитать файл."_s);
    return bytes;
}

QList<ParsedFile> parseDxfBatch(const QStringList &paths,
                                const std::function<QByteArray(const QString &)> &read,
                                const DxfAbandoned &abandoned)
{
    QList<ParsedFile> files;
    files.reserve(paths.size());
    for (const QString &path : paths)
        files.append(parseOne(
            path, lastComponent(path), [&] { return read(path); }, abandoned));
    return files;
}

QList<ParsedFile> parseDxfEntries(const QStringList &names, const QList<QByteArray> &bytes,
                                  const QList<bool> &tooLarge, const DxfAbandoned &abandoned)
{
    QList<ParsedFile> files;
    // Lists of unequal length are cut to the shorter one, so neither index can run past its end.
    const qsizetype count = std::min(names.size(), bytes.size());
    files.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // A missing flag counts as not too large, which is what makes the empty default list work.
        const bool skip = i < tooLarge.size() && tooLarge[i];
        files.append(parseOne(
            names[i], lastComponent(names[i]),
            [&] {
                // Thrown from the read step so that parseOne records it like any other failure and
                // the entry keeps its row.
                if (skip)
                    throw DxfParseException(tooLargeText());
                return bytes[i];
            },
            abandoned));
    }
    return files;
}

// The path is taken by value because the coroutine's frame must own it across the suspension; a
// reference could dangle by then.
QCoro::Task<ZipDxf> _extractZipAsync(QString path)
{
    // Named steps: g++ 12 destroys temporaries of a `co_await` expression twice.
    QCoro::Task<ZipDxf> unpacking = runOnWorker<ZipDxf>([path] { return _extractZip(path); });
    ZipDxf zip = co_await std::move(unpacking);
    co_return zip;
}

QCoro::Task<QList<ParsedFile>> _parseAsync(QStringList paths, DxfStop stop)
{
    QCoro::Task<QList<ParsedFile>> reading =
        runOnWorker<QList<ParsedFile>>([paths, abandoned = abandonedWhen(std::move(stop))] {
            return parseDxfBatch(paths, readDrawingFile, abandoned);
        });
    QList<ParsedFile> files = co_await std::move(reading);
    co_return files;
}

QCoro::Task<QList<ParsedFile>> _parseBytesAsync(QStringList names, QList<QByteArray> bytes,
                                                QList<bool> tooLarge, DxfStop stop)
{
    QCoro::Task<QList<ParsedFile>> reading =
        runOnWorker<QList<ParsedFile>>([names, bytes, tooLarge, abandoned = abandonedWhen(std::move(stop))] {
            // All three lists are captured by value, so the worker does not depend on the caller's
            // slices.
            return parseDxfEntries(names, bytes, tooLarge, abandoned);
        });
    QList<ParsedFile> files = co_await std::move(reading);
    co_return files;
}
