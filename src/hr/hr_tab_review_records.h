#pragma once

#include "hr/hr_tab_records.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One handed-in sheet waiting for a signature, with the pay the server saved for it.
struct HrTabPendingRow
{
    HrTabSheet sheet;
    int payCount = 0;
    double paySum = 0;
    bool canSign = false;
    QStringList waitDepts;

    static HrTabPendingRow fromJson(const QJsonObject &json);
};

// The review list and whether the user only looks at it.
struct HrTabPending
{
    QList<HrTabPendingRow> items;
    bool viewOnly = false;
};

// One person's line of a sheet's pay calculation, as far as the review shows it.
struct HrTabPayLine
{
    QString fio;
    QString payMode;
    double rate = 0;
    double normHours = 0;
    double nightHours = 0;
    double nightLeaveHours = 0;
    double paidHours = 0;
    double amount = 0;
    double premium = 0;
    double deduction = 0;
    double advance = 0;
    double cardPaid = 0;
    double vacDays = 0;
    double tripHours = 0;
    double compDays = 0;
    double carryIn = 0;

    static HrTabPayLine fromJson(const QJsonObject &json);

    bool isHourly() const { return payMode == u"hour"; }
};
