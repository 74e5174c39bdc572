#pragma once

#include "core/records/supplier_pot.h"

#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

// "Балансы поставщиков": every supplier's prepayment balance; a card opens the balance's statement. With the
// manage flag all balances can be zeroed here, and one balance adjusted or zeroed from its statement.
class SupplierPotsScreen : public QWidget
{
    Q_OBJECT

public:
    SupplierPotsScreen(const QString &email, bool canManage, QWidget *parent = nullptr);
    ~SupplierPotsScreen() override;

    const QString email;
    const bool canManage;

    const QList<SupplierPot> &pots() const;
    // The latest load failed.
    bool isFailed() const;

    struct TestSeam; // defined by the tests alone

private:
    // Nothing shown yet, and the first read is out.
    bool reading() const;
    QCoro::Task<> _load();
    QCoro::Task<> _zeroAll();
    // Opens the statement of the balance over this screen.
    void _open(const QString &key);
    void refresh();
    QWidget *_list();
    QWidget *card(const SupplierPot &pot);

    struct State;
    std::unique_ptr<State> d;
};
