/*
 * Writes a document into the private temporary folder under a fresh name and has the system open
 * it, returning the text of the first step that failed.
 */
#include "shared/print/private_document.h"

#include "core/platform/private_temp_folder.h"
#include "core/platform/whole_file_write.h"
#include "shared/print/late_open_failure.h"
#include "shared/print/print_platform.h"

#include <QDateTime>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Two documents within one millisecond still get two files.
qint64 uniqueStamp()
{
    static qint64 last = 0;
    // A clock set back does not repeat a stamp either: with last at 1000 and the clock at 900, the
    // next is 1001.
    last = qMax(QDateTime::currentMSecsSinceEpoch(), last + 1);
    return last;
}

} // namespace

QCoro::Task<std::optional<QString>> openPrivateDocument(QString stem, QString suffix, QByteArray bytes)
{
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        co_return u"Не удалось создать временную папку."_s;
    const QString path = QDir(folder).filePath(stem + QString::number(uniqueStamp()) + suffix);
    if (const auto failed = writeWholeFile(path, bytes))
        co_return *failed;
    if (!co_await PrintPlatform::instance().openFile(path))
        co_return openFailedText(path);
    co_return std::nullopt;
}
