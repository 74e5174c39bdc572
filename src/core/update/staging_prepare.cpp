/*
 * Fills an already created staging folder in a fixed order: copy the installation, unpack the
 * package over it, check the outcome, set the modes. The first failing step ends the work with its
 * message, and deleting the folder is left to the caller.
 */
#include "core/update/staging_prepare.h"

#include "core/update/package_unpack.h"
#include "core/update/staging_folder.h"
#include "core/update/write_test.h"

using namespace Qt::StringLiterals;

QString prepareStaging(const QByteArray &package, const QString &programFolder, const QString &staging,
                       const QString &executableName)
{
    if (!StagingFolder::copyFrom(programFolder, staging))
        return writeTestFailure(programFolder);
    const UnpackResult unpacked = unpackPackage(package, staging);
    // A damaged entry could be the executable cut short: nothing of such a package is installed.
    if (unpacked.tooLarge)
        return u"Обновление слишком большое: распакованное больше "_s +
               QString::number(kMaxUnpackedBytes >> 30) + u" ГБ."_s;
    // The shift by 20 turns bytes into whole binary megabytes, rounded down: 1,572,864 bytes show
    // as 1.
    if (unpacked.noSpace())
        return u"Недостаточно места на диске для обновления: нужно "_s +
               QString::number(unpacked.neededBytes >> 20) + u" МБ, свободно "_s +
               QString::number(unpacked.freeBytes >> 20) + u" МБ."_s;
    if (unpacked.damaged || unpacked.written.isEmpty())
        return u"Архив обновления пустой или повреждён."_s;
    if (!unpacked.failedPath.isEmpty())
        return writeTestFailure(programFolder);
    // The copied installation may already hold an executable of this name, so only the set of
    // written files shows that the package brought one.
    if (!unpacked.written.contains(executableName))
        return u"В обновлении не найден "_s + executableName + u". Архив собран неверно."_s;
    if (!StagingFolder::finish(staging, programFolder, executableName))
        return writeTestFailure(programFolder);
    return {};
}
