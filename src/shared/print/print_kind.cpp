/*
 * Sorts files into kinds of printing by extension, after bringing it to one form, so ".PDF" and
 * "pdf" give the same kind.
 */
#include "shared/print/print_kind.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Removes every dot, not just the leading one: "tar.gz" would become "targz".
QString normalizedPrintExt(const QString &ext)
{
    return ext.toLower().remove(u'.').trimmed();
}

PrintKind printKindOf(const QString &ext)
{
    static const QStringList images{u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"webp"_s, u"bmp"_s};
    static const QStringList texts{u"txt"_s, u"log"_s, u"csv"_s};
    static const QStringList office{u"docx"_s, u"doc"_s, u"xlsx"_s, u"xls"_s};
    const QString normal = normalizedPrintExt(ext);
    if (normal == u"pdf")
        return PrintKind::pdf;
    if (images.contains(normal))
        return PrintKind::image;
    if (texts.contains(normal))
        return PrintKind::text;
    if (office.contains(normal))
        return PrintKind::office;
    // An empty or unlisted extension ends here.
    return PrintKind::none;
}
