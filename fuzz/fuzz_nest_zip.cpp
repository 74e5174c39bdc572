#include "cutting/nest_zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

// The order archive's intake reads from a path: each input is written to one file of this process first.
// Whatever the bytes, the intake answers entries in step or its own failure, never a drawing past its limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("fuzz_nest_zip_%1.zip").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();
    try {
        const ZipDxf zip = _extractZip(path);
        if (zip.names.size() != zip.bytes.size() || zip.names.size() != zip.tooLarge.size())
            std::abort();
        for (qsizetype i = 0; i < zip.names.size(); ++i) {
            if (zip.bytes[i].size() > NestZip::kMaxDrawingBytes ||
                (zip.tooLarge[i] && !zip.bytes[i].isEmpty()))
                std::abort();
            if (!zip.names[i].toLower().endsWith(QStringLiteral(".dxf")))
                std::abort();
        }
    } catch (const ZipFailure &) {
    }
    return 0;
}
