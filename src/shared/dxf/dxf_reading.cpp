/*
 * Runs the DXF parser on a worker thread and turns its exceptions into fields of a plain result.
 * The caller's stop flag and a process-wide quit flag are joined into one callable that goes to
 * the parser, and the coroutine awaits the finished result.
 */
#include "shared/dxf/dxf_reading.h"

#include "shared/dxf/dxf_limits.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <new>

namespace {

// Set once the application begins to quit: every read in progress then gives up.
const DxfStop &quitting()
{
    static const DxfStop flag = [] {
        auto made = std::make_shared<std::atomic<bool>>(false);
        // Without an application object nothing is connected and the flag stays false.
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [made] { *made = true; });
        return made;
    }();
    return flag;
}

} // namespace

DxfReading DxfReading::of(const QByteArray &bytes, const DxfAbandoned &abandoned)
{
    DxfReading reading;
    try {
        reading.drawing = parseDxf(bytes, abandoned);
    } catch (const DxfBinaryException &) {
        reading.binary = true;
    } catch (const DxfReadError &error) {
        reading.error = error.text();
    } catch (const std::bad_alloc &) {
        reading.error = QString::fromUtf8(DxfLimits::kOutOfMemory);
    }
    return reading;
}

DxfAbandoned abandonedWhen(DxfStop stop)
{
    // The callable co-owns both flags, so they outlive whoever set them; a null stop leaves only
    // the quit flag to ask.
    return [stop = std::move(stop), quit = quitting()] { return *quit || (stop && *stop); };
}

QCoro::Task<DxfReading> readDxfInBackground(QByteArray bytes, DxfStop stop)
{
    const DxfAbandoned abandoned = abandonedWhen(std::move(stop));
    // Named steps: g++ 12 destroys temporaries of `co_return co_await` twice.
    QFuture<DxfReading> future =
        QtConcurrent::run([input = std::move(bytes), abandoned] { return DxfReading::of(input, abandoned); });
    DxfReading reading = co_await future;
    co_return reading;
}
