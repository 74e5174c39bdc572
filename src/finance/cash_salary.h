#pragma once

#include "finance/cash_api.h"
#include "finance/cash_records.h"
#include "finance/cash_sheet_page.h"

#include "core/ui/read_state.h"

class QPushButton;

// A month's salary payout: one card per employee with what is to pay, paid and left; the cashier pays
// against a hand signature, closes and reopens lines, opens each line's breakdown and may return the
// month's time sheets.
class CashSalaryScreen : public CashSheetPage
{
    Q_OBJECT

public:
    CashSalaryScreen(const QString &actor, qint64 sheetId, QWidget *parent = nullptr);

    QCoro::Task<> load() override;

private:
    void render() override;
    QWidget *card(const CashSalaryRow &row);
    QString monthYear() const;
    QString title() const;
    bool busy() const { return m_running > 0; }
    // Requests of actions run one at a time, but the breakdown may run beside them: busy counts them.
    void begin();
    void end();
    QCoro::Task<> pay(CashSalaryRow row);
    QCoro::Task<> close(CashSalaryRow row);
    QCoro::Task<> rejectAll();
    // Returns the month's sheets; `returned` takes the answer (a question about wiping payouts included).
    QCoro::Task<Api::Result<>> returnSalary(int year, int month, QString reason, bool wipePaid,
                                            std::optional<CashSalaryReturned> &returned);
    QCoro::Task<> openDetail(CashSalaryRow row);

    // The sheet's month and lines; only while the sheet has read.
    const CashSheet &sheet() const { return m_read->sheet; }
    const QList<CashSalaryRow> &rows() const;

    ReadState<CashSalaryRead> m_read;
    int m_running = 0;

    QLabel *m_toPay;
    QLabel *m_paid;
    QLabel *m_left;
    QPushButton *m_reject;
    QLabel *m_closed;
    QLabel *m_done;
    QList<QPushButton *> m_actions;
};
