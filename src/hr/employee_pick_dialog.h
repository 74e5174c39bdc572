#pragma once

#include "hr/hr_employee.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The employees a picker offers for a search text: nobody fired, sorted by name ignoring case, and only those
// whose name, position, department or personnel number holds the trimmed text (case ignored).
QList<HrEmployee> pickableEmployees(const QList<HrEmployee> &employees, const QString &search);
// The grey line under a name: "Таб. № …", position and department, the empty ones left out.
QString pickEmployeeSubtitle(const HrEmployee &employee);

// A modal choice of one employee over the window of `screen`: the chosen id, or nothing when cancelled.
QCoro::Task<std::optional<qint64>> pickEmployeeDialog(QWidget *screen, QList<HrEmployee> employees);
