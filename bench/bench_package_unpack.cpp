/*
 * Prepares a small installation on disk and a package in memory, then times the whole staging
 * path: naming the folder, creating it, copying the installation into it and unpacking the package
 * over the copy. The copy has to come before the unpacking, or the old files would land on top of
 * the new ones.
 */
#include "bench_report.h"
#include "core/update/package_unpack.h"
#include "core/update/staging_folder.h"
#include "support/zip_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Unpacking a release package of 200 MB (an installation of 400 files of half a megabyte, libraries in
// folders) into a copy of an installation of the same size: the target is under 3 s.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int kFiles = 400;
    constexpr qsizetype kFileSize = 512 * 1024;
    QList<ZipEntry> entries;
    QTemporaryDir dir;
    const QString installed = dir.filePath(u"quilmo"_s);
    QDir().mkpath(installed + u"/lib"_s);
    for (int i = 0; i < kFiles; ++i) {
        QByteArray data(kFileSize, Qt::Uninitialized);
        // Random bytes barely compress, so the content stays at full size. The fill works in
        // 4-byte words, 131,072 per file, so kFileSize must be a multiple of 4.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        const QByteArray name = (i % 2 ? "lib/" : "") + QByteArray("file") + QByteArray::number(i) + ".bin";
        QFile old(installed + u'/' + QString::fromLatin1(name));
        old.open(QIODevice::WriteOnly);
        // Only the first 1,024 bytes go to disk; the package entry keeps the full half megabyte.
        old.write(data.left(1024));
        entries.append({name, data, S_IFREG | 0644});
    }
    entries.append({"quilmo", QByteArray(kFileSize, 'x'), S_IFREG | 0755});
    const QByteArray package = zipArchive(entries);

    QElapsedTimer timer;
    timer.start();
    const QString staging = StagingFolder::pathFor(installed, 1);
    StagingFolder::create(staging);
    StagingFolder::copyFrom(installed, staging);
    const UnpackResult result = unpackPackage(package, staging);
    // Taken before the printing and the removal of the folder, so neither counts.
    const qint64 elapsed = timer.elapsed();
    QTextStream(stdout) << "package " << package.size() / (1024 * 1024) << " MB, " << result.written.size()
                        << " files" << Qt::endl;
    StagingFolder::remove(staging);
    if (result.damaged) {
        benchCannotMeasure("unpack 200 MB package", "the package came out damaged");
        return 1;
    }
    return benchFigure("unpack 200 MB package", double(elapsed), "ms", 3000) ? 0 : 1;
}
