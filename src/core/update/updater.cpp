/*
 * Runs the self-update as one coroutine: test the program folder, create the staging folder,
 * download, prepare the staging on a worker thread, start the program again and exit. Each failure
 * return removes the staging folder first. On success the folder stays, because its path is handed
 * to the started process.
 */
#include "core/update/updater.h"

#include "core/net/release_download.h"
#include "core/platform/detached_process.h"
#include "core/update/finishing_role.h"
#include "core/update/staging_folder.h"
#include "core/update/staging_prepare.h"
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

constexpr auto kExitDelay = std::chrono::milliseconds(600);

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
    // The staging folder is created only after the write test passes; removing it when it was
    // never made does nothing.
    if (!canWriteProgramFolder(programFolder) || !StagingFolder::create(staging)) {
        StagingFolder::remove(staging);
        co_return writeTestFailure(programFolder);
    }

    report(u"Скачиваю обновление…"_s);
    const ApiClient::ReleaseProgress onPiece = [&progress](qint64 received, qint64 total) {
        // 3 of 12 bytes reports 0.25; a total of zero or less reports no fraction, which also
        // avoids the division.
        if (progress)
            progress(total > 0 ? std::optional<double>(double(received) / double(total)) : std::nullopt);
    };
    Api::Result<QByteArray> package = co_await ApiClient::downloadRelease(onPiece);
    if (!package) {
        StagingFolder::remove(staging);
        co_return package.error().words;
    }

    report(u"Распаковываю…"_s);
    if (progress)
        progress(std::nullopt);
    // The worker owns its inputs: the strings are copied and the package bytes moved in, so the
    // archive is not duplicated and package must not be read afterwards.
    QFuture<QString> work =
        QtConcurrent::run([bytes = std::move(*package), programFolder, staging, executableName] {
            return prepareStaging(bytes, programFolder, staging, executableName);
        });
    const QString failure = co_await work;
    if (!failure.isEmpty()) {
        StagingFolder::remove(staging);
        co_return failure;
    }

    report(u"Подготовка к установке…"_s);
    const QStringList arguments = FinishingRole::arguments(platform.processId(), staging, programFolder);
    report(u"Перезапуск…"_s);
    if (!DetachedProcess::current().start(program.absoluteFilePath(), arguments)) {
        StagingFolder::remove(staging);
        co_return u"Не удалось запустить установку обновления."_s;
    }
    // The event loop keeps running during this wait, so the last status can still be painted.
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(kExitDelay);
    co_await wait;
    // QCoreApplication::exit only tells the event loop to stop, so control returns here and the
    // coroutine completes.
    platform.exit(0);
    co_return QString();
}

} // namespace Updater
