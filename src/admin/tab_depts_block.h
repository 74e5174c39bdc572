#pragma once

#include "core/records/hr_employee.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QVBoxLayout;

// What the time-sheet departments block shows for the user it is drawn for.
struct TabDeptsView
{
    bool loading = false;  // the user's departments are still being read
    QList<HrDept> depts;   // every department
    QStringList userDepts; // those whose time sheet the user keeps
    bool enabled = false;  // the ticks may be changed
    QString error;         // the departments could not be read: said instead of the ticks
};

// The departments whose time sheet a user keeps, one tick each, inside the rights panel under "Табель:
// ведение".
class TabDeptsBlock : public QFrame
{
    Q_OBJECT

public:
    explicit TabDeptsBlock(QWidget *parent);
    void show(const TabDeptsView &view);

signals:
    void deptToggled(const QString &name, bool on);

private:
    QVBoxLayout *m_body;
};

// A department's label: its name, then "  ·  " and its head count when it has people.
QString tabDeptLabel(const HrDept &dept);
