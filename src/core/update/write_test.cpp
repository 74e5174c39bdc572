/*
 * Tests the program folder by really writing, reading and deleting a small file, and words the
 * message for a folder that cannot take the update.
 */
#include "core/update/write_test.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

bool canWriteProgramFolder(const QString &folder)
{
    QFile probe(QDir(folder).filePath(u"quilmo_wtest.tmp"_s));
    // QFile buffers writes, so the count of 2 alone proves little; flush makes the system accept
    // the bytes.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate) || probe.write("ok") != 2 || !probe.flush())
        return false;
    probe.close();
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    const bool readBack = probe.readAll() == "ok";
    probe.close();
    // The removal comes first in the condition so that the probe file is deleted even when its
    // content differed.
    return probe.remove() && readBack;
}

QString writeTestFailure(const QString &folder)
{
    // Lower case makes the match ignore case: "C:/Program Files (x86)/App" contains "program
    // files" and gets the protected-folder advice.
    const QString lower = folder.toLower();
    if (lower.contains(u"program files") || lower.contains(u"windows\\system32"))
        return u"Нет прав на запись в папку приложения.\n\n"
               "КВИЛМО-2 установлен в защищённую папку Windows. Закройте приложение, щёлкните по нему правой "
               "кнопкой и выберите «Запуск от имени администратора», затем повторите обновление.\n\n"
               "Либо перенесите приложение в обычную папку (например, C:\\QUILMO)."_s;
    return u"Не удалось подготовить папку к обновлению.\n\nПапка: "_s + folder +
           u"\n\nВозможные причины: файлы заняты другой программой, папка синхронизируется (OneDrive) или "
           "защищена антивирусом. Попробуйте закрыть другие программы и повторить."_s;
}
