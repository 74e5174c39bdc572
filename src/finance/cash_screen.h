#pragma once

#include "core/net/action.h"
#include "core/net/load_generation.h"
#include "core/records/hr_employee.h"
#include "core/ui/read_state.h"
#include "finance/cash_records.h"

#include <QWidget>

#include <QCoro/QCoroTask>

struct CashPosting;
class CashFeedModel;
class CashForm;
class LoadStatePage;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class ReadFailedLine;

// The cash desk: cash in hand, a period's income and expense, the feed of operations and month sheets and,
// for a user the server lets manage the desk, the posting form and the advance sheets.
class CashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CashScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

    QCoro::Task<> load();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *balanceBar();
    QWidget *filterBar();
    QWidget *chip(const QString &name, QLabel **caption, QLabel **value);
    void render();
    void setPeriod(const QString &from, const QString &to);
    bool periodOn() const;
    QCoro::Task<> pickBound(bool from);
    QCoro::Task<> add();
    QCoro::Task<> settlePosting(Api::Flight flight, CashPosting sent, Api::Failure failure);
    void posted(bool out, bool signFailed);
    QCoro::Task<> openSheet();
    QCoro::Task<> goSheet(qint64 sheetId, bool salary);
    QCoro::Task<> showSign(CashOp op);
    bool busy() const;
    static QStringList actions();

    // The desk as last read; state() is nothing while none has.
    const CashState &state() const;
    ReadState<CashState> m_read;
    QList<HrEmployee> m_employees;
    ReadStatus m_staff; // of the people, which m_employees holds: a failed read keeps the last good ones
    bool m_periodChanged = false; // the next state shown is of a new period: its feed starts at the top
    QString m_from;
    QString m_to;
    LoadGeneration m_loads;

    LoadStatePage *m_body;
    QLabel *m_balance;
    QLabel *m_inCaption;
    QLabel *m_in;
    QLabel *m_outCaption;
    QLabel *m_out;
    QLabel *m_resultCaption;
    QLabel *m_result;
    QPushButton *m_advances;
    QLabel *m_readOnly;
    ReadFailedLine *m_loadLine;
    QList<QPushButton *> m_quick;
    QPushButton *m_fromBox;
    QPushButton *m_toBox;
    QLabel *m_shown;
    QWidget *m_formColumn;
    CashForm *m_form;
    QStackedWidget *m_feedPages;
    QListView *m_feed;
    CashFeedModel *m_model;
};
