/*
 * Runs a build function on a thread-pool worker and resumes the awaiting coroutine with its bytes
 * or an exception. The worker turns a failure into an Outcome, and the coroutine throws it anew on
 * its own side.
 */
#include "shared/pdf/pdf_build.h"

#include "shared/pdf/pdf_kit.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <stdexcept>

namespace {

struct Outcome
{
    QByteArray bytes;
    bool kitFailed = false;
    QString error; // empty on success
};

} // namespace

QCoro::Task<QByteArray> runPdfBuild(std::function<QByteArray()> build)
{
    // Exceptions do not cross the worker's future as themselves: they travel as an outcome.
    QFuture<Outcome> future = QtConcurrent::run([build = std::move(build)] {
        Outcome outcome;
        try {
            outcome.bytes = build();
        } catch (const CutPdfException &error) {
            // Caught ahead of its base std::exception, or the flag that restores the type would
            // stay unset.
            outcome.kitFailed = true;
            outcome.error = error.message;
        } catch (const std::exception &error) {
            outcome.error = QString::fromUtf8(error.what());
        } catch (...) {
            outcome.error = QStringLiteral("неизвестная ошибка");
        }
        return outcome;
    });
    Outcome outcome = co_await future;
    // Tested before the text, so a CutPdfException with an empty message is still thrown.
    if (outcome.kitFailed)
        throw CutPdfException(outcome.error);
    if (!outcome.error.isEmpty())
        throw std::runtime_error(outcome.error.toStdString());
    co_return outcome.bytes;
}
