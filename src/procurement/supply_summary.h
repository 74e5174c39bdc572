#pragma once

#include "shared/money.h"

#include <QString>
#include <QWidget>

class QLabel;

// The figures of the summary bar above the invoice grid.
struct SummaryFigures
{
    bool hasDocs = true;
    int visible = 0;   // rows the search lets through
    int loaded = 0;    // rows loaded
    int taskCount = 0; // what the answer says the list holds
    MoneyTotal toPay;  // over the visible rows
    MoneyTotal total;
    bool mixed = false; // some visible row is in a currency other than roubles
    int selCount = 0;
    MoneyTotal selSum;
};

// One figure: a small grey caption above a bold value.
struct SummaryItem
{
    QString caption;
    QString value;
    bool highlighted = false;
};

// The figures in the order they stand; the "РАЗНЫЕ ВАЛЮТЫ" badge follows the sums when `mixed`.
QList<SummaryItem> summaryItems(const SummaryFigures &figures);

class SupplySummaryBar : public QWidget
{
    Q_OBJECT

public:
    explicit SupplySummaryBar(QWidget *parent = nullptr);
    void present(const SummaryFigures &figures);

protected:
    void paintEvent(QPaintEvent *event) override;
};
