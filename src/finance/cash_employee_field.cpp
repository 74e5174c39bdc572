#include "finance/cash_employee_field.h"

#include "core/ui/theme.h"
#include "hr/employee_pick_dialog.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CashEmployeeField::CashEmployeeField(const QString &prompt, QWidget *parent)
    : QPushButton(parent), m_prompt(prompt)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    connect(this, &QPushButton::clicked, this, [this] { pick(); });
    refresh();
}

void CashEmployeeField::setId(qint64 id)
{
    m_id = id;
    refresh();
}

void CashEmployeeField::setEmployees(const QList<HrEmployee> &employees)
{
    m_employees = employees;
    refresh();
}

QString CashEmployeeField::fioOf(const QList<HrEmployee> &employees, qint64 id)
{
    for (const auto &employee : employees) {
        if (employee.id == id)
            return employee.fio;
    }
    return {};
}

QCoro::Task<> CashEmployeeField::pick()
{
    QPointer self(this);
    const auto picked = co_await pickEmployeeDialog(this, m_employees);
    if (!self || !picked)
        co_return;
    setId(*picked);
    Q_EMIT chosen();
}

void CashEmployeeField::refresh()
{
    const QString name = fio();
    setText(name.isEmpty() ? m_prompt : name);
    setStyleSheet(
        u"QPushButton { text-align: left; padding: 10px 12px; border-radius: 10px; border: 1px solid %1;"
        " color: %2; }"_s.arg(Theme::css(m_id > 0 ? Theme::kAccent : Theme::kBorder),
                              Theme::css(name.isEmpty() ? Theme::kTextSecondary : Theme::kText)));
}
