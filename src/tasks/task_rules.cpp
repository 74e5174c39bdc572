/*
 * Decides which actions a user has on a task, and turns dates and priorities into text and colours
 * for the task screens. Each rule works from a TaskAccess and the task's status and e-mails, so
 * the card and the side panel get the same answer for the same input. Only withSessionRights reads
 * the session; the rules see its rights only as the fields it filled in.
 */
#include "tasks/task_rules.h"

#include "core/records/desk_task.h"
#include "core/session/app_session.h"
#include "core/ui/theme.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

const QColor kUrgent = Theme::kAccent;

QString trimmedLower(const QString &email)
{
    return email.trimmed().toLower();
}

// A blank actor equals a blank author or assignee here, so canSendToPlan and canDocs rule out a
// blank actor before asking.
bool isAuthorOrAssignee(const QString &actorEmail, const DeskTask &task)
{
    const QString me = trimmedLower(actorEmail);
    return me == trimmedLower(task.authorEmail) || me == trimmedLower(task.assigneeEmail);
}

// Pads to two places with zeros: 7 gives "07", 12 stays "12".
QString twoDigits(int n)
{
    return u"%1"_s.arg(n, 2, 10, QChar(u'0'));
}

} // namespace

// Works on its own copy: the two session rights overwrite whatever the caller set, the other
// fields pass through.
TaskAccess TaskAccess::withSessionRights(TaskAccess access)
{
    access.superAdmin = AppSession::superAdmin;
    access.canEditAny = AppSession::canEditAny;
    return access;
}

namespace TaskRules {

bool isReturnedToAssignee(const QString &status)
{
    return status == u"rework" || status == u"need_extra_pay";
}

bool readOnlyNow(const TaskAccess &access, const DeskTask &task)
{
    return access.readOnly || task.status == u"cancelled";
}

// Ignores access.readOnly, so the edit right outlives a read-only screen; only cancellation ends
// it.
bool canEditNow(const TaskAccess &access, const DeskTask &task)
{
    return (access.superAdmin || access.canEditAny) && task.status != u"cancelled";
}

bool iAmAssignee(const TaskAccess &access, const DeskTask &task)
{
    return !task.assigneeEmail.isEmpty() && task.assigneeEmail.toLower() == access.actorEmail.toLower();
}

// Does not look at read-only; hasActions and the card's action bar test that first.
bool takeOffered(const TaskAccess &access, const DeskTask &task)
{
    return (task.status == u"new" || isReturnedToAssignee(task.status)) && iAmAssignee(access, task);
}

bool canSendToPlan(const TaskAccess &access, const DeskTask &task)
{
    if (!access.allowToPlan)
        return false;
    if (task.status != u"in_work" && task.status != u"paid_partial" && task.status != u"need_extra_pay")
        return false;
    // A super admin need not be author or assignee, but is still bound by allowToPlan and the
    // status list above.
    if (access.superAdmin)
        return true;
    return !access.actorEmail.trimmed().isEmpty() && isAuthorOrAssignee(access.actorEmail, task);
}

bool isObserver(const TaskAccess &access, const DeskTask &task)
{
    return access.observer && !isAuthorOrAssignee(access.actorEmail, task);
}

bool hasActions(const TaskAccess &access, const DeskTask &task)
{
    return !readOnlyNow(access, task) && !isObserver(access, task) &&
           (takeOffered(access, task) || canSendToPlan(access, task));
}

bool canDocs(const TaskAccess &access, const DeskTask &task)
{
    if (access.actorEmail.trimmed().isEmpty())
        return false;
    // Asked before the read-only test, so a user with the edit right keeps the documents on a
    // read-only screen, while canEditDocs alone does not.
    if (canEditNow(access, task))
        return true;
    if (readOnlyNow(access, task))
        return false;
    return access.canEditDocs || isAuthorOrAssignee(access.actorEmail, task);
}

} // namespace TaskRules

QString dmyOf(const QDate &date)
{
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.' + QString::number(date.year());
}

QString ymdOf(const QDate &date)
{
    return QString::number(date.year()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.day());
}

QString fmtDate(qint64 ms)
{
    return ms < 1 ? QString() : dmyOf(QDateTime::fromMSecsSinceEpoch(ms).date());
}

QString fmtDateTime(qint64 ms)
{
    if (ms < 1)
        return {};
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    return dmyOf(at.date()) + u' ' + twoDigits(at.time().hour()) + u':' + twoDigits(at.time().minute());
}

bool isSrochno(const QString &prioritet)
{
    // Matches the stem anywhere in the text, so "Срочно" and "срочный" both count.
    return prioritet.toLower().contains(u"срочн"_s);
}

bool isPlanovo(const QString &prioritet)
{
    return prioritet.toLower().contains(u"планов"_s);
}

QColor prioColor(const QString &prioritet)
{
    if (isSrochno(prioritet))
        return kUrgent;
    if (isPlanovo(prioritet))
        return Theme::kSuccess;
    return Theme::kTextSecondary;
}
