#pragma once

#include <QList>
#include <QSet>
#include <QString>

// What the time-sheet demo shares with the review demo: the sheets' heads and their route.
namespace Demo {

struct TabSheetHead
{
    qint64 id = 0;
    QString dept;
    int year = 0;
    int month = 0;
    QString status;
    QString readyBy;
};

// Every sheet made so far, in the order they were made (empty before installHrTab).
QList<TabSheetHead> tabSheets();
void tabSetStatus(qint64 id, const QString &status);
// Whether the login may sign a sheet standing at this status.
bool tabMaySign(const QString &login, const QString &status);
// Whether the login keeps the time sheet of the department (and so may plan its vacations).
bool tabKeeps(const QString &actor, const QString &dept);
// The departments whose sheet is not accepted without a shift plan.
QSet<QString> &planRequiredDepts();

} // namespace Demo
