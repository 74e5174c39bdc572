#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_staff_api.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <optional>

class EmployeePickModel;
class QLabel;
class QLineEdit;
class QListView;

// A modal choice of one employee from a staff list the caller already holds, narrowed by a search as the
// user types. A click on a row closes it at once with that employee's id.
class EmployeePickDialog : public CardDialog
{
public:
    EmployeePickDialog(QWidget *parent, const QList<HrEmployee> &employees);

    qint64 chosen = 0;

private:
    void refill();

    EmployeePickModel *m_model;
    QLineEdit *m_search;
    QListView *m_list;
    QLabel *m_empty;
};

// Opens the picker over the window of `screen`: the chosen id, or nothing when cancelled or dismissed.
QCoro::Task<std::optional<qint64>> pickEmployeeDialog(QWidget *screen, QList<HrEmployee> employees);
