/*
 * Puts files into a task's discussion, either picked in a file dialog or taken from a screenshot
 * the user confirms. Both ways check the size first and end in the same upload coroutine, which
 * reports its own errors, so the callers only add the success toast. The screen may be destroyed
 * while a coroutine waits, so a QPointer to it is tested before the widget is used again. The
 * result is true only when the file was posted.
 */
#include "tasks/task_chat_files.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/records/task_api.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/upload_figure_line.h"
#include "messenger/chat_attachments.h"
#include "shared/outside_click.h"
#include "shared/task_icons.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDialogWidth = 620;
constexpr int kDialogHeight = 640;
constexpr int kImageBoxHeight = 460;

} // namespace

// Takes the flight for this task and file name, uploads, then settles the outcome. The strings and
// bytes are passed by value so that they live in the coroutine's frame across the awaits, where a
// reference could dangle.
QCoro::Task<bool> postTaskChatFile(QWidget *context, qint64 taskId, QString actorEmail, QString fileName,
                                   QByteArray bytes, QPointer<UploadFigureLine> figure)
{
    QPointer<QWidget> guard(context);
    // Built outside the coroutine's awaited calls (GCC 12).
    const Api::ActionKey key{u"task.chat-file"_s, ApiClient::taskFileRecord(taskId, fileName)};
    // Nothing is sent without a flight, and this function shows no toast in that case. The flight
    // stays in the frame because both the upload and the settling use it.
    std::optional<Api::Flight> flight = co_await takeRecordFlight(context, key);
    if (!flight || !guard)
        co_return false;
    // Read before the request goes out, so the whole upload falls after the moment given to the
    // lookup below.
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    const Api::Progress progress = trackUpload(figure, fileName, bytes.size());
    const Api::Result<> result =
        co_await ApiClient::taskChatFile(*flight, taskId, actorEmail, fileName, bytes, {}, progress);
    // Runs on failure as well as success. The figure has its own QPointer because it can disappear
    // separately from the context widget.
    if (figure)
        figure->finish();
    const Api::DoneLook look = ApiClient::taskChatFileHolds(taskId, actorEmail, fileName, sentAt);
    // The settled outcome, not the raw upload result, decides both the toast and the return value.
    const Api::Result<> ran = co_await settleAction(guard, *flight, result, look);
    if (guard && saysSomething(ran))
        QToast::err(context, ran.error().words);
    // Does not depend on the guard: a file that was posted counts as posted even if the screen has
    // gone.
    co_return ran.has_value();
}

QCoro::Task<bool> pickAndUploadChatFile(QWidget *context, qint64 taskId, QString actorEmail,
                                        QPointer<UploadFigureLine> figure)
{
    QPointer<QWidget> guard(context);
    // The guard is tested after this call too, since the widget may be gone by the time the dialog
    // returns.
    const QString path = FileDialogs::current().openFile(context, u"Прикрепить файл"_s, QString());
    if (path.isEmpty() || !guard)
        co_return false;
    const BoundedFile file = readFileWithin(path, kTaskChatFileLimit);
    if (file.status == BoundedFile::Status::tooLarge) {
        QToast::err(context, u"Файл слишком большой (максимум 25 МБ)."_s);
        co_return false;
    }
    if (file.status != BoundedFile::Status::ok) {
        QToast::err(context, u"Не удалось прочитать файл."_s);
        co_return false;
    }
    // Only the last part of the path is sent: "/home/a/report.pdf" becomes "report.pdf".
    const QString name = QFileInfo(path).fileName();
    const bool posted = co_await postTaskChatFile(context, taskId, actorEmail, name, file.bytes, figure);
    if (guard && posted)
        QToast::ok(context, u"Файл загружен"_s);
    co_return posted;
}

QCoro::Task<bool> pasteScreenshotToTaskChat(QWidget *context, qint64 taskId, QString actorEmail,
                                            QByteArray image, QString fileName,
                                            QPointer<UploadFigureLine> figure)
{
    QPointer<QWidget> guard(context);
    // Tested before the dialog opens, so nobody confirms an image that cannot be sent. An image of
    // exactly the limit passes.
    if (image.size() > kTaskChatFileLimit) {
        QToast::err(context, u"Скриншот больше 25 МБ — не поместится."_s);
        co_return false;
    }
    auto *dialog = new ScreenshotDialog(image, fileName, context ? context->window() : nullptr);
    // The dialog deletes itself once closed, so the pointer must not be used after the await
    // below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openClosingOnOutsideClick(dialog, context);
    const int answer = co_await DialogClosed(dialog);
    // Any answer other than Accepted sends nothing, and neither does an accepted one whose screen
    // has gone.
    if (answer != QDialog::Accepted || !guard)
        co_return false;
    const bool posted = co_await postTaskChatFile(context, taskId, actorEmail, fileName, image, figure);
    if (guard && posted)
        QToast::ok(context, u"Скриншот отправлен"_s);
    co_return posted;
}

// Shows the picture with its name and size and asks whether to send it. It uploads nothing itself;
// the caller acts on the dialog's result code.
ScreenshotDialog::ScreenshotDialog(const QByteArray &image, const QString &fileName, QWidget *parent)
    : CardDialog(parent)
{
    setWindowTitle(u"Скриншот"_s);
    setModal(true);
    setMaximumSize(kDialogWidth, kDialogHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(taskPixmap(TaskIcon::image, Theme::kAccent, 20));
    head->addWidget(icon);
    head->addWidget(
        styledLabel(u"Отправить скриншот в обсуждение?"_s, Theme::kText, 16, true, this, u"title"_s), 1);
    column->addLayout(head);

    auto *box = new QLabel(this);
    box->setObjectName(u"image"_s);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(
        u"QLabel#image { border: 1px solid %1; border-radius: 8px; }"_s.arg(Theme::css(Theme::kBorder)));
    // Keeps the box visible when there is no picture, or only a very small one, to fill it.
    box->setMinimumHeight(120);
    QPixmap picture;
    // Bytes that cannot be decoded leave the pixmap null: the box stays empty, and the send button
    // still works.
    picture.loadFromData(image);
    const QSize fit(kDialogWidth - 60, kImageBoxHeight);
    // Pictures are only ever shrunk. The limit is 620 - 60 = 560 by 460: 300x200 is shown as it
    // is, while 1920x1080 becomes 560x315. boundedTo takes the smaller value per side, so an
    // unchanged size means both sides fit.
    if (!picture.isNull())
        box->setPixmap(picture.size().boundedTo(fit) == picture.size()
                           ? picture
                           : picture.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(box, 1);

    // The size is that of the bytes to be sent, not of the scaled preview.
    column->addWidget(styledLabel(fileName + u"  ·  "_s + fmtFileSize(image.size()), Theme::kTextSecondary,
                                  12, false, this, u"meta"_s));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(u"Отмена"_s, this);
    auto *send = new QPushButton(u"Отправить"_s, this);
    send->setObjectName(u"send"_s);
    // Enter sends the screenshot, as this is the dialog's default button.
    send->setDefault(true);
    send->setStyleSheet(
        u"QPushButton#send { background: %1; color: white; border-radius: 6px; padding: 6px 14px; }"_s.arg(
            Theme::css(Theme::kAccent)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    column->addLayout(buttons);
}
