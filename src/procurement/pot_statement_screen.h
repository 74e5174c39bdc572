#pragma once

#include "procurement/pot_detail.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The statement of one supplier's balance: its figures, the manual adjustments, the top-ups and the works
// paid from it. With the manage flag the balance is adjusted or zeroed here, and adjustments removed.
class PotStatementScreen : public QWidget
{
    Q_OBJECT

public:
    // listChanged: a change was saved; the balances list reloads.
    PotStatementScreen(QString key, QString email, bool canManage, std::function<void()> listChanged,
                       QWidget *parent = nullptr);
    ~PotStatementScreen() override;

    const QString key;
    const QString email;
    const bool canManage;

    // The statement shown; nullptr while none has read.
    const PotDetail *detail() const;

    struct TestSeam; // defined by the tests alone

private:
    // A read of the statement is out.
    bool reading() const;
    QCoro::Task<> _loadDetail();
    QCoro::Task<> _zeroOne();
    QCoro::Task<> _adjustBalance();
    QCoro::Task<> _removeAdjust(qint64 id);
    void _detailView();
    QWidget *_group(const QString &caption, const QList<PotEntry> &entries, bool inflow);
    QWidget *adjustRow(const PotAdjust &adjust);
    // After a saved change: the list, then this statement again.
    void changed();
    // What a correction came to, looked for in the statement when no answer came; then changed() or its
    // words.
    QCoro::Task<> tellChange(Api::Flight &flight, Api::Result<> sent, Api::DoneLook look);

    struct State;
    std::unique_ptr<State> d;
};
