/*
 * Finds the release files in one folder and reads the version number; whatever is missing leaves
 * its own field empty without stopping the search for the others.
 */
#include "admin/release_folder.h"

#include "core/net/api_json.h"
#include "core/platform/bounded_file_read.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// "version.json" is a few bytes; anything far larger is not the release build's file.
constexpr qint64 kVersionFileLimit = 64 * 1024;
} // namespace

ReleaseFolder scanReleaseFolder(const QString &folder)
{
    ReleaseFolder found;
    const QDir dir(folder);
    // An empty path is tested first because QDir would take it for the current directory.
    if (folder.isEmpty() || !dir.exists())
        return found;
    found.exists = true;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        // Only the compared name is lowered, so "App_Setup.EXE" matches while the stored path
        // keeps its case.
        const QString name = file.fileName().toLower();
        if (name.endsWith(u".zip"))
            found.package = file.absoluteFilePath();
        else if (name.endsWith(u".exe") && name.contains(u"setup"))
            found.setup = file.absoluteFilePath();
    }
    const BoundedFile versionFile = readFileWithin(dir.filePath(u"version.json"_s), kVersionFileLimit);
    if (versionFile.status == BoundedFile::Status::ok) {
        const QJsonDocument document = QJsonDocument::fromJson(versionFile.bytes);
        // Broken JSON gives a null document, which is no object, so the version stays empty.
        if (document.isObject())
            found.version = Api::asText(document.object().value(u"version")).trimmed();
    }
    return found;
}
