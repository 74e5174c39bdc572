#pragma once

#include "core/records/hr_employee.h"
#include "core/ui/read_state.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QVBoxLayout;

// The departments and a user's ticks among them, read together: one without the other ticks nothing.
struct TabDepts
{
    QList<HrDept> all;  // every department
    QStringList ticked; // those whose time sheet the user keeps
};

// What the time-sheet departments block shows for the user it is drawn for.
struct TabDeptsView
{
    ReadState<TabDepts> read; // of the user drawn for: reading until that user's pair has read
    bool enabled = false;     // the ticks may be changed
    QString failedText;       // said instead of the ticks when the pair could not be read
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
