#include "production/project_launch_screen.h"

#include "core/platform/file_dialogs.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/theme.h"
#include "production/launch/launch_actions.h"
#include "production/launch/production_launch_api.h"
#include "production/launch/project_import.h"
#include "production/launch/project_launch_summary.h"

#include <QPointer>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

// The import of a project folder: choose it, read it in the background, preview it, then send its table,
// its drawings five at a time and the close of the import.

QCoro::Task<> ProjectLaunchScreen::pickFolder()
{
    QString path;
    try {
        path = FileDialogs::current().chooseFolder(this, u"Выберите ПАПКУ проекта"_s);
    } catch (const std::exception &failure) {
        err(u"Не удалось открыть выбор папки: "_s + QString::fromLocal8Bit(failure.what()));
        co_return;
    }
    if (path.isEmpty())
        co_return;
    // Named first: a temporary inside a co_await expression is not safe with this compiler.
    const ProjectLoader loader = [path]() { return parseFolderInBackground(path); };
    co_await parseAndPreview(loader);
}

QCoro::Task<> ProjectLaunchScreen::parseAndPreview(ProjectLoader loader)
{
    QPointer self(this);
    setReading(true);
    std::optional<ProdParsedProject> parsed;
    QString failure;
    try {
        parsed = co_await loader();
    } catch (const ProjectImportException &e) {
        failure = e.message;
    } catch (const ProjectImportUnexpected &e) {
        failure = u"Не удалось разобрать проект.\n"_s + e.message;
    } catch (const std::exception &e) {
        failure = u"Не удалось разобрать проект.\n"_s + QString::fromLocal8Bit(e.what());
    }
    if (!self)
        co_return;
    if (!parsed) {
        setReading(false);
        err(failure);
        co_return;
    }
    prodFillBlankAreas(*parsed);
    setReading(false);
    const ProdParsedProject shown = *parsed;
    const std::optional<ProjectImportDeadlines> deadlines =
        co_await ProjectImportPreviewDialog::ask(this, shown);
    if (!self || !deadlines)
        co_return;
    co_await upload(std::move(*parsed), *deadlines);
}

// Once the table is in, the drawings and the close of the import go out whatever becomes of the screen: only
// what would be shown on it waits for it.
QCoro::Task<> ProjectLaunchScreen::upload(ProdParsedProject project, ProjectImportDeadlines deadlines)
{
    QPointer self(this);
    const QString actor = actorEmail;
    const Api::JsonBody body = prodImportBody(actor, project, deadlines);
    // Built outside the coroutine's awaits.
    const Api::ActionKey key = LaunchActions::importKey(project.num);
    const auto found = std::make_shared<qint64>(0);
    const Api::DoneLook look = LaunchActions::importedLook(project.num, found);
    const ActionTold told = checking();
    const auto imported = std::make_shared<std::optional<qint64>>();
    const ActionSend send = [this, key, body, imported](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        showSending(key, u"Отправляю таблицу…"_s);
        const Api::Result<qint64> answer = co_await ApiClient::prodImport(flight, body);
        if (answer)
            *imported = *answer;
        co_return answer.map([](qint64) {});
    };
    // Without an answer the table is looked for while the screen stays: the files need the project's id.
    const Api::Result<> loaded = co_await runAction(this, key, send, look, told);
    if (!loaded) {
        if (self && !loaded.error().words.isEmpty())
            err(loaded.error().words);
        co_return;
    }
    const qint64 projectId = *imported ? **imported : *found;
    if (self)
        showSending(key, u"Отправляю таблицу…"_s);
    const QList<ProdParsedDxf> dxfs = project.dxfs;
    const QList<ProdParsedDxf> pdfs = project.pdfs;
    const QString dxfLabel = u"Чертежи"_s;
    const QString pdfLabel = u"PDF"_s;
    const ProdSendCounts dxfCounts = co_await sendFiles(self, actor, dxfs, projectId, dxfLabel);
    const ProdSendCounts pdfCounts = co_await sendFiles(self, actor, pdfs, projectId, pdfLabel);
    ProdImportClose close = ProdImportClose::NotDone;
    const Api::ActionKey finishKey = LaunchActions::finishKey(projectId);
    if (std::optional<Api::Flight> closing = co_await takeFlight(self, finishKey)) {
        const Api::Result<> closed = co_await ApiClient::prodFinish(*closing, projectId);
        if (closed) {
            close = ProdImportClose::Done;
        } else {
            // No read shows an import closed: one left without an answer is said as possibly done, and the
            // register remembers it may be.
            const Api::DoneLook none;
            const Api::Outcome outcome = co_await closing->settle(self, closed.error(), none);
            if (outcome == Api::Outcome::Unknown)
                close = ProdImportClose::Unknown;
        }
    }
    if (!self)
        co_return;
    // The batch is over: what the overlay counted goes with it.
    m_busyText.clear();
    m_progress.reset();
    co_await load();
    if (!self)
        co_return;
    // Several figures to read and compare with the folder: the summary stays until it is closed.
    snack(prodImportSummary(project, dxfCounts, pdfCounts, close),
          close == ProdImportClose::Done ? Theme::kBorder : Theme::kAccent, MessageTime::kUntilClosed);
}

// Reaches the screen only through a guarded pointer: the batch runs on after the screen is gone.
QCoro::Task<ProdSendCounts> ProjectLaunchScreen::sendFiles(QPointer<ProjectLaunchScreen> self, QString actor,
                                                           QList<ProdParsedDxf> drawings, qint64 projectId,
                                                           QString label)
{
    if (drawings.isEmpty())
        co_return ProdSendCounts{};
    auto progress = [self, label](int done, int total) {
        if (!self)
            return;
        self->m_busyText = label + u": "_s + QString::number(done) + u" из "_s + QString::number(total);
        self->m_progress = double(done) / total;
        self->rebuild();
    };
    co_return co_await prodSendFiles(self, actor, projectId, drawings, progress);
}
