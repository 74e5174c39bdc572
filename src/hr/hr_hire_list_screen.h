#pragma once

#include "core/ui/read_state.h"

#include "core/net/load_generation.h"
#include "hr/hire_request.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class HireListModel;
class LoadStatePage;
class QCheckBox;
class QLabel;
class QListView;
class QPushButton;

// "Приём и увольнение сотрудников": every request the server gives the user, those waiting for him first,
// and the two ways to start one.
class HrHireListScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HrHireListScreen(const QString &actor, QWidget *parent = nullptr);

    const QString actor;

    struct TestSeam; // defined by the tests alone
    QString errorText() const;
    const QList<HireRequest> &shown() const;

private:
    const QList<HireRequest> &requests() const;
    QCoro::Task<> load();
    QCoro::Task<> open(qint64 id);
    QCoro::Task<> create();
    QCoro::Task<> createFire();
    QCoro::Task<> reloadAfter(QDialog *dialog);
    void refresh();
    QWidget *buildToolbar();

    ReadState<QList<HireRequest>> m_requests;
    bool m_withDone = false;
    LoadGeneration m_loads;

    QLabel *m_counter = nullptr;
    QCheckBox *m_withDoneBox = nullptr;
    LoadStatePage *m_body = nullptr;
    QListView *m_list = nullptr;
    HireListModel *m_model = nullptr;
};
