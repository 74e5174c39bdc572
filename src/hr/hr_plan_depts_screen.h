#pragma once

#include "core/ui/read_state.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

class HrLoadingList;

// "Участки со сменным планированием": the departments whose shift workers must have a shift plan before the
// sheet is accepted, and whose hours beyond the plan are paid ×1.5. One change is sent at a time; the
// server's answer holds the whole set of marks.
class HrPlanDeptsScreen : public QWidget
{
    Q_OBJECT

public:
    HrPlanDeptsScreen(const QString &email, bool canEdit, QWidget *parent = nullptr);

    const QString email;
    const bool canEdit;

    const QStringList &all() const { return m_all; }
    const QSet<QString> &on() const { return m_on; }
    // A department's switch is on its way (from this screen or any other).
    bool isBusy() const;
    // The words of the last switch that failed, else of a first read that failed.
    QString error() const;

    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> load();
    QCoro::Task<> toggle(QString dept, bool on);
    void refresh();
    QWidget *deptRow(const QString &dept, QWidget *parent);

    ReadStatus m_read; // of the departments and their marks, held by m_all and m_on
    QStringList m_all;
    QSet<QString> m_on;
    QString m_error; // of the last switch

    HrLoadingList *m_body = nullptr;
};
