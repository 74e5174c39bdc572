#pragma once

#include "core/net/load_generation.h"
#include "core/records/hr_employee.h"
#include "finance/cash_records.h"

#include <QHash>
#include <QWidget>

#include <QCoro/QCoroTask>

class LoadStatePage;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ScreenTitleBar;

// One month's advance sheet: what was paid out under it, to whom, who took the money and signed; a user the
// server lets manage it pays further advances from here.
class CashSheetScreen : public QWidget
{
    Q_OBJECT

public:
    CashSheetScreen(const QString &actor, qint64 sheetId, QWidget *parent = nullptr);

    QCoro::Task<> load();

private:
    void render();
    QWidget *rowCard(const CashOp &row);
    QString title() const;
    QCoro::Task<> pay();

    const QString m_actor;
    const qint64 m_sheetId;
    bool m_named = false; // the sheet's month is known
    QString m_month;      // "март 2026"
    QList<CashOp> m_rows;
    QHash<QString, QString> m_names;
    double m_total = 0;
    bool m_canManage = false;
    bool m_loading = true;
    bool m_busy = false;
    QString m_message;
    QList<HrEmployee> m_employees;
    LoadGeneration m_loads;

    ScreenTitleBar *m_titleBar;
    LoadStatePage *m_body;
    QLabel *m_totalLabel;
    QLabel *m_count;
    QPushButton *m_pay;
    QLabel *m_messageLabel;
    QVBoxLayout *m_cards;
};
