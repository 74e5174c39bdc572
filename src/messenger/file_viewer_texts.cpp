/*
 * Puts a server's status, a byte count and a file's extension into the form the viewer shows or
 * prints with. The functions share no state and depend on their arguments alone.
 */
#include "messenger/file_viewer_texts.h"

#include "messenger/chat_attachments.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace fileviewer {

QString httpErrorText(int status)
{
    switch (status) {
    case 404:
        return u"Файл не найден на сервере (404). Скорее всего, он был удалён при очистке памяти сервера — "
               u"приложите его заново."_s;
    case 500:
        return u"Сервер не смог отдать файл (500). Сообщите разработчику."_s;
    default:
        return u"Сервер ответил кодом %1."_s.arg(status);
    }
}

QString megabytesText(qint64 bytes)
{
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = 1024 * 1024;
    if (bytes < kKb)
        return u"%1 Б"_s.arg(bytes);
    // Divided as double to keep the tenth: 3565158 bytes give "3,4 МБ".
    if (bytes >= kMb)
        return QString::number(double(bytes) / kMb, 'f', 1).replace(u'.', u',') + u" МБ"_s;
    // Rounded to whole units, halves upwards: 1536 bytes are 1.5 and give "2 КБ".
    return u"%1 КБ"_s.arg(std::llround(double(bytes) / kKb));
}

QString printExt(const QString &fileExt, const QString &fileName)
{
    if (!fileExt.isEmpty())
        return normExt(fileExt);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : normExt(fileName.mid(dot + 1));
}

} // namespace fileviewer
