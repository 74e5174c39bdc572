#pragma once

#include "core/records/hr_employee.h"
#include "finance/cash_records.h"
#include "finance/cash_sheet_page.h"

#include <QHash>

class QPushButton;

// One month's advance sheet: what was paid out under it, to whom, who took the money and signed; a user the
// server lets manage it pays further advances from here.
class CashSheetScreen : public CashSheetPage
{
    Q_OBJECT

public:
    CashSheetScreen(const QString &actor, qint64 sheetId, QWidget *parent = nullptr);

    QCoro::Task<> load() override;

private:
    void render() override;
    QWidget *rowCard(const CashOp &row);
    QString title() const;
    QCoro::Task<> pay();

    bool m_named = false; // the sheet's month is known
    QString m_month;      // "март 2026"
    QList<CashOp> m_rows;
    QHash<QString, QString> m_names;
    Api::Read<double> m_total;
    bool m_canManage = false;
    bool m_loading = true;
    bool m_busy = false;
    QString m_message;
    QList<HrEmployee> m_employees;

    QLabel *m_totalLabel;
    QLabel *m_count;
    QPushButton *m_pay;
};
