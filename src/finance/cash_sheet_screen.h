#pragma once

#include "core/records/hr_employee.h"
#include "core/ui/read_state.h"
#include "finance/cash_api.h"
#include "finance/cash_records.h"
#include "finance/cash_sheet_page.h"

#include <QHash>

class QPushButton;
class ReadFailedLine;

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
    void rebuildCards();
    QWidget *rowCard(const CashOp &row);
    QString title() const;
    QCoro::Task<> pay();
    bool isPayout(const Api::ActionKey &key) const;
    // A payout on this sheet under way, from this screen or one closed since.
    bool paying() const;

    // The payouts of a sheet that has read; none before.
    const QList<CashOp> &rows() const;

    ReadState<CashSheetRead> m_read;
    QString m_message;
    // The people to pay, as last read: kept over a read that failed.
    std::optional<QList<HrEmployee>> m_employees;

    QLabel *m_totalLabel;
    QLabel *m_count;
    QPushButton *m_pay;
    ReadFailedLine *m_staffFailed;
};
