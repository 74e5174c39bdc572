/*
 * Lays out a folder on disk from a spec: an optional table file, then drawings and other files,
 * with fixed sample contents for all but the table. Each file goes through one helper that creates
 * missing subfolders and reports failure, and the results merge into a single flag.
 */
#include "support/project_folder_builder.h"

#include "support/annotated_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

QByteArray smallDxf()
{
    // Flag 70 = 1 closes the polyline, so four vertices suffice without repeating the first.
    return QByteArrayLiteral("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
                             "0\nSECTION\n2\nENTITIES\n"
                             "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                             "10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n50\n10\n0\n20\n50\n"
                             "0\nENDSEC\n0\nEOF\n");
}

bool writeProjectFolder(const QString &path, const ProjectFolderSpec &spec)
{
    if (!QDir().mkpath(path))
        return false;
    const QDir root(path);
    bool ok = true;
    // The write stands before "&& ok", so a failure doesn't stop later files from being written.
    if (spec.table)
        ok = writeFile(root.filePath(spec.tableName), *spec.table) && ok;
    for (const auto &name : spec.dxfs)
        ok = writeFile(root.filePath(name), smallDxf()) && ok;
    const auto pdf = TestPdf::plain();
    for (const auto &name : spec.pdfs)
        ok = writeFile(root.filePath(name), pdf) && ok;
    for (const auto &name : spec.others)
        ok = writeFile(root.filePath(name), QByteArrayLiteral("x")) && ok;
    return ok;
}
