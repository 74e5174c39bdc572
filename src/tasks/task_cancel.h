#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class QWidget;
struct DeskTask;

// Ending or reviving a supply task from a list. Each flow asks the user, calls the server once, shows the
// outcome on `context` while it is still open and answers whether the task changed, so the caller reloads.

// Whether the session user may be offered to cancel the task: never for an archived one; a super
// administrator always; otherwise only its assignee, compared by trimmed lower-cased e-mail.
bool canCancelTaskNow(const DeskTask &task);
// Only a super administrator takes a task out of cancellation.
bool canUncancelTaskNow(const DeskTask &task);

// The Russian sentence of a cancel or restore result code.
QString cancelErrorText(const QString &code);

// `number` below 1: the task has no number and the texts carry none.
QCoro::Task<bool> cancelTaskWithConfirm(QWidget *context, QString actorEmail, qint64 taskId, QString title,
                                        qint64 number);
QCoro::Task<bool> uncancelTaskWithConfirm(QWidget *context, QString actorEmail, qint64 taskId, qint64 number);
// mentionPayments: the question adds that payments, receipts and documents go with the task.
QCoro::Task<bool> deleteTaskWithConfirm(QWidget *context, QString actorEmail, qint64 taskId, QString title,
                                        qint64 number, bool mentionPayments = true);
