#pragma once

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
    bool isLoading() const { return m_loading; }
    // A department's switch is on its way (from this screen or any other).
    bool isBusy() const;
    const QString &error() const { return m_error; }

private:
    QCoro::Task<> load();
    QCoro::Task<> toggle(QString dept, bool on);
    void refresh();
    QWidget *deptRow(const QString &dept, QWidget *parent);

    QStringList m_all;
    QSet<QString> m_on;
    bool m_loading = true;
    bool m_read = false; // a read has brought the departments: what is shown comes from it
    QString m_error;

    HrLoadingList *m_body = nullptr;
};
