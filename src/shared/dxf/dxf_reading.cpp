#include "shared/dxf/dxf_reading.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <new>

using namespace Qt::StringLiterals;

DxfReading DxfReading::of(const QByteArray &bytes)
{
    DxfReading reading;
    try {
        reading.drawing = parseDxf(bytes);
    } catch (const DxfBinaryException &) {
        reading.binary = true;
    } catch (const DxfReadError &error) {
        reading.error = error.text();
    } catch (const std::bad_alloc &) {
        reading.error = u"Не хватило памяти, чтобы прочитать чертёж."_s;
    }
    return reading;
}

QCoro::Task<DxfReading> readDxfInBackground(QByteArray bytes)
{
    // Named steps: g++ 12 destroys temporaries of `co_return co_await` twice.
    QFuture<DxfReading> future =
        QtConcurrent::run([input = std::move(bytes)] { return DxfReading::of(input); });
    DxfReading reading = co_await future;
    co_return reading;
}
