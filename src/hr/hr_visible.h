#pragma once

#include "hr/hr_staff_api.h"

#include <QList>
#include <QString>

// What the staff register shows of the loaded records.
struct HrRegisterFilter
{
    QString search;
    bool withoutDept = false;
    QString dept;                              // "" = every department
    QString sortKey = QStringLiteral("level"); // "fio", "dept", "tab" or "level"
};

// The records the filter keeps, in its order; a stable sort, so equal records keep the server's order.
QList<HrEmployee> hrVisible(const QList<HrEmployee> &records, const HrRegisterFilter &filter);
