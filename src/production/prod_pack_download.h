#pragma once

#include "core/records/prod_item.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

// Downloading a block's drawings into a folder: the names the files and the folder get, and the run itself.

// The folder for a pack title: the characters file names forbid and control characters made "_", trimmed;
// "Без названия" when nothing but dots (or nothing) is left, so that the folder is always a new one inside
// the folder the user picked.
QString prodPackFolderName(const QString &title);
// The name a drawing is saved under: the last component of the server's name, cleaned like the folder name;
// "file_<id>.pdf" or ".dxf" when nothing but dots (or nothing) is left.
QString prodPackFileName(const ProdFileRef &file, bool pdf);
// The names for a pack in order: a name already given in this run gets " (2)", " (3)" before its extension,
// so two drawings of one name do not end as one file.
QStringList prodPackFileNames(const QList<ProdFileRef> &files, bool pdf);

struct ProdPackResult
{
    int saved = 0;
    int failed = 0;
};

// Fetches the files with up to five downloads in flight and writes each whole into folder (replacing a file
// of that name). progress(processed) follows every file. The run finishes even when its screen has gone; the
// caller decides whether to show anything.
QCoro::Task<ProdPackResult> prodDownloadPack(QList<ProdFileRef> files, QString folder, bool pdf,
                                             std::function<void(int processed)> progress);

// The most downloads one run keeps in flight.
inline constexpr int kProdPackWorkers = 5;
