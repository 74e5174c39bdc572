/*
 * Prepares the paper registry behind a small progress dialog: downloads the DXF drawings the lines
 * refer to, turns lines and drawings into one HTML page, saves it in the private temporary folder
 * and has it opened by the program registered for it. The first show of the dialog starts run(),
 * which works batch by batch, keeps its counts in State and calls refresh() to bring the widgets
 * in line. A drawing that cannot be read costs only its sketch, while a failure to write or open
 * the page ends in fail() and leaves the dialog up with the reason.
 */
#include "shared/print/print_registry.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/platform/private_temp_folder.h"
#include "core/records/prod_api.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/dxf/dxf_reading.h"
#include "shared/export_brand.h"
#include "shared/print/print_platform.h"
#include "shared/viewer_icons.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Limit for one drawing's request; each download of a batch gets it on its own.
constexpr auto kFetchTimeout = 25s;
constexpr int kDialogWidth = 420;

} // namespace

// refresh() derives what is shown from total, read, failed and error, so code that changes one of
// them must call it for the change to be seen.
struct PrintRegistryDialog::State
{
    QList<RegistryLine> lines;
    QString actorEmail;
    QString subtitle;
    QString title;

    // Drawings dealt with so far, the failed ones included, so it reaches total even when some
    // could not be read.
    int read = 0;
    int total = 0;
    int failed = 0;
    // Empty until the registry has failed; refresh() takes any text here as the failed state.
    QString error;
    QString written;
    // Keeps a dialog that is hidden and shown again from starting a second run.
    bool started = false;

    QProgressBar *bar = nullptr;
    QLabel *status = nullptr;
    QLabel *failures = nullptr;
    QLabel *note = nullptr;
    QLabel *errorLabel = nullptr;
    QPushButton *close = nullptr;
};

PrintRegistryDialog::PrintRegistryDialog(QList<RegistryLine> lines, QString actorEmail, QString subtitle,
                                         QString title, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    d->lines = std::move(lines);
    d->actorEmail = std::move(actorEmail);
    d->subtitle = std::move(subtitle);
    d->title = std::move(title);

    setModal(true);
    setFixedWidth(kDialogWidth);
    setWindowTitle(u"Реестр"_s);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(viewerPixmap(ViewerIcon::print, Theme::kAccent, 26));
    auto *heading = new QLabel(u"ГОТОВЛЮ РЕЕСТР"_s, this);
    heading->setFont(Theme::captionFont(18));
    head->addWidget(icon);
    head->addWidget(heading, 1);
    layout->addLayout(head);

    d->bar = new QProgressBar(this);
    d->bar->setTextVisible(false);
    d->bar->setMaximumHeight(6);
    layout->addWidget(d->bar);
    d->status = plainLabel(QString(), this);
    d->status->setObjectName(u"status"_s);
    layout->addWidget(d->status);
    d->failures = plainLabel(QString(), this);
    d->failures->setObjectName(u"failures"_s);
    d->failures->setWordWrap(true);
    setTextColor(d->failures, Theme::kAccent);
    layout->addWidget(d->failures);
    d->note = new QLabel(u"Реестр откроется в браузере, окно печати появится само."_s, this);
    d->note->setWordWrap(true);
    setTextColor(d->note, Theme::kTextSecondary);
    layout->addWidget(d->note);
    d->errorLabel = plainLabel(QString(), this);
    d->errorLabel->setObjectName(u"error"_s);
    d->errorLabel->setWordWrap(true);
    layout->addWidget(d->errorLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    d->close = new QPushButton(u"Закрыть"_s, this);
    d->close->setObjectName(u"close"_s);
    buttons->addWidget(d->close);
    layout->addLayout(buttons);
    connect(d->close, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

PrintRegistryDialog::~PrintRegistryDialog() = default;

QString PrintRegistryDialog::statusText() const
{
    return d->status->text();
}
QString PrintRegistryDialog::failureText() const
{
    // isHidden() asks for the label's own flag, set by refresh(); isVisible() would also be false
    // while the dialog itself is not on screen.
    return d->failures->isHidden() ? QString() : d->failures->text();
}
QString PrintRegistryDialog::errorText() const
{
    return d->error;
}
QString PrintRegistryDialog::writtenPath() const
{
    return d->written;
}

void PrintRegistryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!d->started) {
        d->started = true;
        // The returned task is dropped and the coroutine runs on without it, so run() itself must
        // notice when the dialog has gone.
        run();
    }
}

void PrintRegistryDialog::refresh()
{
    const bool failed = !d->error.isEmpty();
    d->errorLabel->setVisible(failed);
    d->errorLabel->setText(d->error);
    d->close->setVisible(failed);
    d->bar->setVisible(!failed);
    d->status->setVisible(!failed);
    d->note->setVisible(!failed);
    d->failures->setVisible(!failed && d->failed > 0);
    // total is 0 before run() has counted and when no line has a drawing; the range 0 to 0 then
    // turns the bar into a moving busy sign.
    if (d->total > 0) {
        d->bar->setRange(0, d->total);
        d->bar->setValue(d->read);
        d->status->setText(u"Читаю чертежи для эскизов: %1 из %2"_s.arg(d->read).arg(d->total));
    } else {
        d->bar->setRange(0, 0);
        d->status->setText(u"Собираю страницу…"_s);
    }
    d->failures->setText(
        u"Не прочиталось чертежей: %1 — эти строки напечатаются без эскиза."_s.arg(d->failed));
}

// Two things can fail: the request, whose error is passed on, and the reading of the body, which
// is reported as an unreadable reply.
QCoro::Task<Api::Result<DxfDrawing>> PrintRegistryDialog::fetch(qint64 id)
{
    const Api::Reply reply = co_await Api::getUrl(QUrl(ApiClient::prodFileUrl(id)), kFetchTimeout);
    if (const Api::Result<> fetched = Api::readStatus(reply); !fetched)
        co_return Api::fail(fetched.error());
    DxfReading reading = co_await readDxfInBackground(reply.body);
    if (!reading.drawing)
        co_return Api::fail(Api::unreadable(reply));
    co_return std::move(*reading.drawing);
}

QCoro::Task<> PrintRegistryDialog::run()
{
    // The dialog may be deleted during a co_await below; self is null then, and no member may be
    // touched.
    QPointer self(this);
    const QList<QList<qint64>> batches = registryBatches(d->lines);
    for (const auto &batch : batches)
        d->total += static_cast<int>(batch.size());
    refresh();

    RegistryDrawings drawings;
    int start = 0;
    for (const QList<qint64> &batch : batches) {
        // Started together, awaited together: at most six downloads at a time.
        std::vector<QCoro::Task<Api::Result<DxfDrawing>>> fetches;
        // QCoro tasks start when they are called, so this loop sets the whole batch going.
        for (const qint64 id : batch)
            fetches.push_back(fetch(id));
        // Awaited in the order of the ids, so results[i] belongs to batch[i] whichever download
        // ends first.
        QList<Api::Result<DxfDrawing>> results;
        for (auto &task : fetches)
            results.append(co_await task);
        // A closed dialog may still exist but hidden, so both are asked, self first because
        // isVisible() needs a living object. No page is written after that.
        if (!self || !isVisible())
            co_return;
        for (int i = 0; i < batch.size(); ++i) {
            if (!results[i])
                ++d->failed;
            // A failed drawing is stored as an empty entry, and its row prints without a sketch.
            drawings.insert(batch[i], results[i] ? std::optional(std::move(*results[i])) : std::nullopt);
        }
        // With 8 drawings the batches are 6 and 2: the bar goes to 6 of 8, then to 8 of 8.
        start += static_cast<int>(batch.size());
        d->read = std::min(start, d->total);
        refresh();
        Q_EMIT progressed(d->read, d->total);
    }

    const QString path = privateTempPath(u"reestr_"_s + exportSafeName(d->title), u"html"_s);
    if (path.isEmpty()) {
        fail(u"Нет доступа к временной папке."_s);
        co_return;
    }
    // QSaveFile puts the page at its path only with commit(), so a failed write leaves no half
    // page there.
    QSaveFile file(path);
    const QByteArray html =
        buildRegistryHtml(d->lines, d->actorEmail, d->subtitle, drawings, d->title).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit()) {
        fail(file.errorString());
        co_return;
    }
    // Set once the page is complete, so it stays filled when the opening below fails.
    d->written = path;
    const bool opened = co_await PrintPlatform::instance().openFile(path);
    if (!self)
        co_return;
    if (!opened) {
        fail(u"Система не открыла файл "_s + QDir::toNativeSeparators(path));
        co_return;
    }
    // The user may have closed the dialog during the wait for the opener.
    if (isVisible())
        accept();
}

// Swaps the progress for the reason; the dialog then stays until the user closes it, so run()
// returns right after each call.
void PrintRegistryDialog::fail(const QString &reason)
{
    d->error = u"Не удалось подготовить реестр.\n"_s + reason;
    refresh();
}

QCoro::Task<> printRegistry(QWidget *context, QList<RegistryLine> lines, QString actorEmail, QString subtitle,
                            QString title)
{
    auto *dialog = new PrintRegistryDialog(std::move(lines), std::move(actorEmail), std::move(subtitle),
                                           std::move(title), context);
    // The dialog deletes itself when closed, so the pointer must not be used after the wait below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await DialogClosed(dialog);
}
