#include "core/update/updater.h"

#include "core/net/release_download.h"
#include "core/platform/detached_process.h"
#include "core/update/finishing_role.h"
#include "core/update/package_unpack.h"
#include "core/update/staging_folder.h"
#include "core/update/update_platform.h"
#include "core/update/write_test.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;

namespace Updater {
namespace {

constexpr auto kDamaged = "Архив обновления пустой или повреждён.";
constexpr auto kExitDelay = std::chrono::milliseconds(600);

struct Prepared
{
    QString error; // "" when the staging folder is ready
};

// Off the user-interface thread: the copy of the installation with the package written over it.
Prepared prepare(const QByteArray &package, const QString &programFolder, const QString &staging,
                 const QString &executableName)
{
    if (!StagingFolder::copyFrom(programFolder, staging))
        return {writeTestFailure(programFolder)};
    const UnpackResult unpacked = unpackPackage(package, staging);
    // A damaged entry could be the executable cut short: nothing of such a package is installed.
    if (unpacked.tooLarge)
        return {u"Обновление слишком большое: распакованное больше "_s +
                QString::number(kMaxUnpackedBytes >> 30) + u" ГБ."_s};
    if (unpacked.noSpace())
        return {u"Недостаточно места на диске для обновления: нужно "_s +
                QString::number(unpacked.neededBytes >> 20) + u" МБ, свободно "_s +
                QString::number(unpacked.freeBytes >> 20) + u" МБ."_s};
    if (unpacked.damaged || unpacked.written.isEmpty())
        return {QString::fromUtf8(kDamaged)};
    if (!unpacked.failedPath.isEmpty())
        return {writeTestFailure(programFolder)};
    if (!unpacked.written.contains(executableName))
        return {u"В обновлении не найден "_s + executableName + u". Архив собран неверно."_s};
    if (!StagingFolder::finish(staging, programFolder, executableName))
        return {writeTestFailure(programFolder)};
    return {};
}

} // namespace

QCoro::Task<QString> downloadAndApply(ProgressCallback progress, StatusCallback status)
{
    UpdatePlatform &platform = UpdatePlatform::current();
    const QFileInfo program(platform.programFile());
    const QString programFolder = program.absolutePath();
    const QString executableName = program.fileName();
    const auto report = [&status](const QString &text) {
        if (status)
            status(text);
    };

    const QString staging = StagingFolder::pathFor(programFolder, QDateTime::currentMSecsSinceEpoch());
    if (!canWriteProgramFolder(programFolder) || !StagingFolder::create(staging)) {
        StagingFolder::remove(staging);
        co_return writeTestFailure(programFolder);
    }

    report(u"Скачиваю обновление…"_s);
    const ApiClient::ReleaseProgress onPiece = [&progress](qint64 received, qint64 total) {
        if (progress)
            progress(total > 0 ? std::optional<double>(double(received) / double(total)) : std::nullopt);
    };
    ReleasePackage package = co_await ApiClient::downloadRelease(onPiece);
    if (!package.ok()) {
        StagingFolder::remove(staging);
        co_return package.error;
    }

    report(u"Распаковываю…"_s);
    if (progress)
        progress(std::nullopt);
    QFuture<Prepared> work =
        QtConcurrent::run([bytes = std::move(package.bytes), programFolder, staging, executableName] {
            return prepare(bytes, programFolder, staging, executableName);
        });
    const Prepared prepared = co_await work;
    if (!prepared.error.isEmpty()) {
        StagingFolder::remove(staging);
        co_return prepared.error;
    }

    report(u"Подготовка к установке…"_s);
    const QStringList arguments = FinishingRole::arguments(platform.processId(), staging, programFolder);
    report(u"Перезапуск…"_s);
    if (!DetachedProcess::current().start(program.absoluteFilePath(), arguments)) {
        StagingFolder::remove(staging);
        co_return u"Не удалось запустить установку обновления."_s;
    }
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(kExitDelay);
    co_await wait;
    platform.exit(0);
    co_return QString();
}

} // namespace Updater
