#include "core/ui/font_folder.h"

#include <QDir>

QString fontFolder(const QString &programFolder)
{
    // An installed folder never reads the source tree it was built from, even where that tree still exists.
    const QString installed = programFolder + u'/' + QStringLiteral(QUILMO_FONTS_FOLDER);
    if (!QDir(installed).entryList({QStringLiteral("*.ttf")}, QDir::Files).isEmpty())
        return installed;
    return QStringLiteral(QUILMO_FONTS_DIR);
}
