#pragma once

#include <QColor>
#include <QDate>
#include <QString>

struct DeskTask;

// Who acts on a task and what the opening screen allows: the inputs of every action rule of the task card
// and the side panel. The rights default to those of the logged-in user.
struct TaskAccess
{
    QString actorEmail;
    bool readOnly = false;
    bool allowToPlan = false;
    bool observer = false; // only the card has observers
    bool canEditDocs = false;
    bool superAdmin = false;
    bool canEditAny = false;

    // The rights of the session's user filled in.
    static TaskAccess withSessionRights(TaskAccess access);
};

// The action rules of one task, shared by the card and the side panel.
namespace TaskRules {

bool isReturnedToAssignee(const QString &status);
// Nothing may be changed: the screen says so, or the task is cancelled.
bool readOnlyNow(const TaskAccess &access, const DeskTask &task);
// The user's right to edit any task, on a task that is not cancelled.
bool canEditNow(const TaskAccess &access, const DeskTask &task);
// Compared lower-cased but not trimmed: a stored e-mail with stray blanks offers no take.
bool iAmAssignee(const TaskAccess &access, const DeskTask &task);
bool takeOffered(const TaskAccess &access, const DeskTask &task);
bool canSendToPlan(const TaskAccess &access, const DeskTask &task);
bool isObserver(const TaskAccess &access, const DeskTask &task);
bool hasActions(const TaskAccess &access, const DeskTask &task);
// The closing documents may be edited (and their dialog opened) from the card.
bool canDocs(const TaskAccess &access, const DeskTask &task);

} // namespace TaskRules

// Dates of the task screens.
QString dmyOf(const QDate &date); // DD.MM.YYYY
QString ymdOf(const QDate &date); // YYYY-MM-DD
// Epoch milliseconds as a local DD.MM.YYYY, "" below 1.
QString fmtDate(qint64 ms);
// Epoch milliseconds as a local DD.MM.YYYY HH:MM, "" below 1.
QString fmtDateTime(qint64 ms);

bool isSrochno(const QString &prioritet);
bool isPlanovo(const QString &prioritet);
// Red for urgent, green for planned, grey otherwise; urgent wins.
QColor prioColor(const QString &prioritet);
