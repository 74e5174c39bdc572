#pragma once

#include "core/ui/card_dialog.h"
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

// The most one file may weigh in the tasks' area ("25 МБ"): a file, dropped file or screenshot in the task
// chat, and each file attached to a new task.
inline constexpr qint64 kTaskChatFileLimit = 26'214'400;

class UploadFigureLine;

// Posts one file into the task chat; true when the server holds it. Out once per file name, from whichever
// screen; a file whose answer did not come is looked for in the chat before anything is said. A failure is a
// toast on context; the caller says a success in its own words.
QCoro::Task<bool> postTaskChatFile(QWidget *context, qint64 taskId, QString actorEmail, QString fileName,
                                   QByteArray bytes, QPointer<UploadFigureLine> figure = {});

// Picks one file and posts it into the task chat; true when it went up. Every message is a toast on
// context; figure, when given, tells how much of a large file has gone.
QCoro::Task<bool> pickAndUploadChatFile(QWidget *context, qint64 taskId, QString actorEmail,
                                        QPointer<UploadFigureLine> figure = {});

// Asks whether to post the screenshot, then posts it; true when it went up.
QCoro::Task<bool> pasteScreenshotToTaskChat(QWidget *context, qint64 taskId, QString actorEmail,
                                            QByteArray image, QString fileName,
                                            QPointer<UploadFigureLine> figure = {});

// "Отправить скриншот в обсуждение?" with the picture, its name and size; accepted by "Отправить".
class ScreenshotDialog : public CardDialog
{
    Q_OBJECT

public:
    ScreenshotDialog(const QByteArray &image, const QString &fileName, QWidget *parent);
};
